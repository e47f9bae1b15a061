#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/characters/EnemyType.h"

class EmojiController;

// An enemy on its root object: idles, may run to its spot once the level has started, warns
// and attacks once when the level director says so, can be turned on another target by mind
// control, and dies as a ragdoll. A hulk enemy changes model, charges and smashes instead.
class EnemyController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EnemyController>& t);

  // What Update reads of every enemy every frame, first: beside the behaviour's own flags.
  EnemyType type = EnemyType::Attacker;
  bool runToPosition = false;
  bool hulkMode = false;      // on arrival play "enemyHulk" while the hulk model is hidden
  bool hulkAttacker = false;  // a charging kind (Hulk) attacks only when set
  bool once = false;          // made its one attack
  bool onceEmotion = false;   // showed the bubble for the hero's death
  bool onceWarning = false;   // showed the warning bubble
  bool confused = false;
  bool dead = false;
  std::string defaultAnimation;                   // idle state
  engine::Ref<engine::Transform> firePoint;       // where the flash and the bullet appear
  engine::Ref<engine::Transform> target;          // shot at, charged at, smashed
  engine::Ref<engine::Transform> moveToPosition;  // the spot it runs to
  engine::Ref<engine::Transform> confusedTarget;  // the aim under mind control
  engine::Ref<engine::SceneObject> bullet;        // template, carries BulletController
  engine::Ref<engine::SceneObject> flash;         // template
  engine::Ref<engine::SceneObject> hulkFX;        // template
  engine::Ref<engine::SceneObject> hulkParticle;  // template
  std::vector<engine::Ref<engine::SceneObject>> emotions, deadTrig, exclamation;  // carried, never read
  engine::Ref<engine::SceneObject> hulk;         // hulk model, inactive until the change
  engine::Ref<engine::SceneObject> normalEnemy;  // ordinary model
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::Collider>> ragdoll;
  // The object whose direct children are the ragdoll's pieces: the root, or a hulk enemy's model.
  engine::Ref<engine::SceneObject> ragdollModel;
  std::vector<std::string> shoot{"terrorist_shoot", "terrorist_shoot2"};
  engine::Ref<engine::SceneObject> _emojis;  // bubble template

  static constexpr float kArriveDistance = 1.0f;  // inclusive
  static constexpr float kRunSpeed = 2.0f;
  static constexpr float kChargeSpeed = 6.0f;
  static constexpr float kChargeSeconds = 1.0f;
  static constexpr float kSmashRadius = 5.0f;
  static constexpr float kSmashForce = 5.0f;
  static constexpr float kSmashUpward = 1.5f;
  static constexpr float kSmashHeight = 0.25f;
  static constexpr float kEffectSeconds = 5.0f;
  static constexpr float kShockRadius = 10.0f;
  static constexpr float kKnock = 10.0f;  // along world +x

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Lets the enemy run to moveToPosition once the level has started.
  void MoveNow();
  // Shoots once at target.
  void FireGun();
  // Kills the enemy; a second call does nothing. Reached by the message "Dead".
  void Dead();
  // Dead(), recording what killed it in the run log.
  void DeadBy(std::string_view cause);
  // Kills the enemy and blows its body away from `pos`, also when already dead.
  void Shock(engine::Vec3 pos);
  // Mind control: aims at confusedTarget from now on.
  void ConfusedTarget();
  // Changes into the hulk model.
  void HulkMode();
  // The ground smash: kills the hero within 5 units.
  void InstantiateHulkAttack();

 private:
  // A charging kind attacks only when it is a `hulkAttacker`.
  bool Charges() const;
  void RagdollActive(bool active);
  EmojiController* Emoji();
  void HulkAttack();
  bool Play(std::string_view state);
};
