// The exact strings through which behaviours and level data meet: tags, object and resource
// names, animation states, triggers, state tags, messages and by-name operations. Compared
// case-sensitively, letter for letter ("Inocent", "Inmunity", "PoleaPoint" are the spelling).
#pragma once
#include <string_view>

namespace contract {

using Name = std::string_view;

// Tags carried by scene objects.
namespace tag {
inline constexpr Name Player = "Player";      // hero in normal form: vulnerable
inline constexpr Name Power = "Power";        // power effects; the hero in hulk form
inline constexpr Name Inmunity = "Inmunity";  // the hero for 2 s after the shield power
inline constexpr Name Bullet = "Bullet";
inline constexpr Name DeadProp = "DeadProp";
inline constexpr Name Props = "Props";
inline constexpr Name Enemy = "Enemy";
inline constexpr Name EnemyHead = "EnemyHead";
inline constexpr Name Hulk = "Hulk";
inline constexpr Name Inocent = "Inocent";
inline constexpr Name Wall = "Wall";
inline constexpr Name Ground = "Ground";
inline constexpr Name Container = "Container";
// Path and grapple markers.
inline constexpr Name TimeStop = "TimeStop";
inline constexpr Name Jump = "Jump";  // the waypoint; the hero state "jump" is a different string
inline constexpr Name Path = "Path";
inline constexpr Name PoleaPoint = "PoleaPoint";
inline constexpr Name GrapPoint = "GrapPoint";
// Every tag above: level data may use no other.
inline constexpr Name kAll[] = {Player,  Power, Inmunity, Bullet,    DeadProp, Props, Enemy, EnemyHead,  Hulk,
                                Inocent, Wall,  Ground,   Container, TimeStop, Jump,  Path,  PoleaPoint, GrapPoint};
}  // namespace tag

// Scene objects and children looked up by name.
namespace object {
inline constexpr Name Tutorial1 = "Tutorial 1";
inline constexpr Name Tutorial2 = "Tutorial 2";
inline constexpr Name Void = "void";
inline constexpr Name Color = "color";  // child of a progress marker holding its image
}  // namespace object

// Templates loaded by resource name.
namespace resource {
inline constexpr Name Exclamations = "Exclamations";
inline constexpr Name UILeftTop = "UILeftTop";
}  // namespace resource

// Animation states played by name on layer 0.
namespace state {
// hero
inline constexpr Name Run = "Run";
inline constexpr Name HulkRun = "h_run";
inline constexpr Name Jump = "jump";
inline constexpr Name Land = "land";
inline constexpr Name Land2 = "land 2";
inline constexpr Name Dance[7] = {"dance1", "dance2", "dance3", "dance4", "dance5", "dance6", "dance7"};
inline constexpr Name HulkAttacking = "hulkattacking";
// enemies
inline constexpr Name EnemyRun = "run_2";
inline constexpr Name EnemyHulk = "enemyHulk";
inline constexpr Name Shoot = "terrorist_shoot";
inline constexpr Name Shoot2 = "terrorist_shoot2";
inline constexpr Name Roar = "roar";
inline constexpr Name HulkBodyAttack = "h_attack";
// hostages
inline constexpr Name Yes = "yes";
inline constexpr Name Follow = "run_2";
inline constexpr Name Reacting = "reacting";
inline constexpr Name Cry = "cry";
inline constexpr Name Sad = "sad";
// shade panel
inline constexpr Name Open = "open";
inline constexpr Name Close = "close";
}  // namespace state

namespace trigger {
inline constexpr Name Punch = "punch";  // hulk hero near a wall or an enemy
inline constexpr Name Pass = "pass";    // progress marker, for a passed and a failed stop alike
}  // namespace trigger

// State tags read from the hero's current state.
namespace stateTag {
inline constexpr Name Wait = "wait";
inline constexpr Name Jump = "jump";
inline constexpr Name Hulk = "hulk";
inline constexpr Name HulkAttack = "hulkattack";
}  // namespace stateTag

// Messages sent by name.
namespace message {
inline constexpr Name Dead = "Dead";
inline constexpr Name AutoDestroy = "AutoDestroy";
}  // namespace message

// Operations that level data (button bindings, animation events) calls by name.
namespace op {
// Gameplay
inline constexpr Name StartGame = "StartGame";
inline constexpr Name Pause = "Pause";
inline constexpr Name Options = "Options";
inline constexpr Name EndTime = "EndTime";
inline constexpr Name NextScene = "NextScene";
inline constexpr Name FeedStart = "FeedStart";
inline constexpr Name Restart = "Restart";
inline constexpr Name EnemyAttack = "EnemyAttack";
// PowerInstancer
inline constexpr Name Punch = "Punch";
inline constexpr Name SuperPunch = "SuperPunch";
inline constexpr Name Laser = "Laser";
inline constexpr Name Dust = "Dust";
inline constexpr Name IdPathIncrement = "IdPathIncrement";
inline constexpr Name Hulk = "Hulk";
inline constexpr Name MassiveAttack = "MassiveAttack";
inline constexpr Name HulkAttack = "HulkAttack";
inline constexpr Name Hammer = "Hammer";
inline constexpr Name HammerON = "HammerON";
inline constexpr Name ShieldAttack = "ShieldAttack";
inline constexpr Name Shield = "Shield";
inline constexpr Name ShieldON = "ShieldON";
inline constexpr Name MindControl = "MindControl";
inline constexpr Name HeadBomb = "HeadBomb";
inline constexpr Name HeadHide = "HeadHide";
inline constexpr Name Grap = "Grap";
inline constexpr Name Wing = "Wing";
inline constexpr Name EnemyHulk = "EnemyHulk";
inline constexpr Name EnemyHulkAttack = "EnemyHulkAttack";
// PlayerController
inline constexpr Name StopGame = "StopGame";
inline constexpr Name ChangueSkin = "ChangueSkin";
inline constexpr Name InstantiateWing = "InstantiateWing";
inline constexpr Name DestroylstInocents = "DestroylstInocents";
// others
inline constexpr Name MoveNow = "MoveNow";            // EnemyController
inline constexpr Name PlayAnim = "PlayAnim";          // InocentController
inline constexpr Name ShowThinking = "ShowThinking";  // EmojiController
inline constexpr Name Init = "Init";                  // Demolish
inline constexpr Name Assign = "Assign";              // HandTutorial
inline constexpr Name WriteText = "WriteText";        // TextAnim
inline constexpr Name PlaySound = "PlaySound";        // SoundPass
inline constexpr Name AnimPlay = "AnimPlay";          // Vcam
}  // namespace op

// Persistent entries of the key-value store.
namespace key {
inline constexpr Name Cash = "cash";
inline constexpr Name LevelCount = "levelCount";
inline constexpr Name LatestSceneIDPlayed = "latestSceneIDPlayed";
inline constexpr Name ChinaUnlock = "chinaUnlock";
inline constexpr Name SessionNumber = "_sessionNumber";
inline constexpr Name StopPlayTimeStr = "stopPlayTimeStr";
}  // namespace key

// Analytics design event ids used by more than one behaviour.
namespace analytics {
inline constexpr Name GameLaunched = "GameLaunched";
}  // namespace analytics

// Build order: the boot scene, the first level, and where the level loop wraps to.
namespace scene {
inline constexpr int Boot = 0;
inline constexpr int FirstLevel = 1;
inline constexpr int WrapTo = 2;
}  // namespace scene

}  // namespace contract
