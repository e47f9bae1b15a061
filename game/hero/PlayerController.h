#pragma once
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/services/LineRenderer.h"
#include "engine/services/Material.h"
#include "engine/services/SkinnedMeshRenderer.h"
#include "engine/services/VirtualCameraRig.h"

class Eventos;
struct PowerRow;
enum class SpawnPoint;

// The hero: runs the level's waypoints, opens each time stop, plays the chosen option's
// actions, changes form and dies. One per level scene.
class PlayerController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<PlayerController>& t);

  // The live hero; reads as empty once it is destroyed or its scene unloaded.
  static engine::Ref<PlayerController> i;

  engine::Ref<engine::SceneObject> headBomb;  // template
  engine::Ref<engine::SceneObject> head;
  engine::Ref<engine::SceneObject> body;
  engine::Ref<engine::SceneObject> grap;        // template
  engine::Ref<engine::SceneObject> punch;       // template
  engine::Ref<engine::SceneObject> aim;         // template
  engine::Ref<engine::SceneObject> superPunch;  // template
  engine::Ref<engine::SceneObject> laser;       // template
  engine::Ref<engine::SceneObject> hammer;      // template
  engine::Ref<engine::SceneObject> shield;      // template
  engine::Ref<engine::Transform> leftPunch;
  engine::Ref<engine::Transform> rightPunch;
  engine::Ref<engine::Transform> headHulk;                // origin of the hulk punch probe
  std::vector<engine::Ref<engine::SceneObject>> enemies;  // target queue, consumed from the front
  engine::Ref<engine::VirtualCameraRig> vcam;
  std::vector<engine::Material> skins;
  bool dead = false;      // never cleared
  bool timeStop = false;  // from a stop's trigger until its option is selected
  bool canRun = true;
  int idPath = 0;  // waypoint being approached
  int idGrap = 0;  // traversal point being approached
  std::vector<engine::Ref<engine::Transform>> path;
  float speed = 0;
  int enemyDeleted = 0;
  engine::Ref<engine::SceneObject> hero;    // normal-form model
  engine::Ref<engine::SceneObject> hulk;    // hulk-form model
  engine::Ref<engine::SceneObject> hulkFX;  // template
  std::vector<engine::Ref<engine::SceneObject>> grapPoints;
  engine::Ref<engine::LineRenderer> line;
  engine::Ref<engine::Animator> anim;  // controller of the active model
  std::vector<engine::Ref<engine::Collider>> ragdoll;
  engine::Ref<engine::SceneObject> gp;  // current grapple hook
  bool grapTime = false;                // traversal active
  bool win = false;                     // never cleared
  bool grappling = false;               // rope rather than wings
  bool hulkMode = false;
  bool h_attack = false;  // a hulk stomp has happened; never cleared

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Colliders below the hero (not its own "Player" one) and their bodies with gravity, on or off.
  void RagdollActive(bool active);
  // Kills the hero; calling it again repeats the same steps.
  void Dead();
  // Dead(), recording what killed the hero in the run log (the first death only).
  void DeadBy(std::string_view cause);

  // The action sequence of a selected option; started by the level director as its routine.
  engine::Routine AnimChanger(engine::Ref<Eventos> e);
  // Lets the hero run again after `seg` seconds.
  engine::Routine ResumeRun(float seg);
  // Plays the record and then kills the hero or lets the enemies attack; never resumes.
  engine::Routine StopGame(engine::Ref<Eventos> e);
  engine::Routine DeadInSeconds(float s);
  // Warns the enemies after `s` seconds and lets them attack 1 s later.
  engine::Routine EnemyAttack(float s);
  // Stops the camera following the hero 1 s after death.
  engine::Routine Unfollow();
  // Ends the shield protection after 2 s, whatever the tag is by then.
  engine::Routine InmunityOff();
  // Lets the enemies attack for exactly one frame, 1.5 s from now.
  engine::Routine EnemyConsused();
  // Toggles normal and hulk form, with the transformation effect.
  void SwitchHulk();
  // Puts skin `index` on the head and the body.
  void ChangueSkin(int index);
  // By-name form of StopGame: the record is named by its asset name ("file/key") among the
  // level director's records, since a by-name call carries no asset.
  void StopGameByName(const std::string& record);

  // Power spawning, reached from the models' animation events (PowerInstancer).
  // The spawn a row of the power table describes.
  void SpawnPower(const PowerRow& row);
  // Hulk stomp: fells enemies and frees props within 10 units of the left fist.
  void InstantiateAttack();
  // Head bomb: drops the first `enemyDeleted` targets and throws the bomb from the right fist.
  void HeadAttack();
  // Rope arm: a hook to the nearest pulley and a rope traversal of the nearest route.
  void InstantiateGrap();
  // Wings: a flying traversal of the nearest route.
  void InstantiateWing();
  // Shield protection: "Inmunity" for 2 s.
  void InstantiateInmunity();
  // The spawns of the rocket punch, the laser, the thrown shield and the hammer.
  void InstantiatePunch();
  void InstantiateLaser();
  void InstantiateShield();
  void InstantiateHammer();
  // Drops the first hostage of the target queue.
  void DestroylstInocents();
  void InstantiateSuperPunch();
  void InstantiateMindControl();
  void InstantiateHulkAttack();

 private:
  // Traversal step of the late step; false when a missing point stops the frame's step.
  bool Traverse(float dt);
  void FollowPath(float dt);
  void EndOfPath();
  bool StateTagged(std::string_view tag) const;
  void Request(std::string_view state);
  static bool Touches(const engine::SceneObject* other);
  // Drops a gone first target and faces the next one; false when no target is left.
  bool LookEnemy();
  // The spawn of the power table's row for `operation`.
  void SpawnPower(std::string_view operation);
  engine::Transform* SpawnPointOf(SpawnPoint at) const;
  // The children of the nearest "GrapPoint" become the traversal points; false without one.
  bool FindClosePoints();
};
