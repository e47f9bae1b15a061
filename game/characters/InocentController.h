#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

class EmojiController;

// A bound hostage: freed when the hero comes close, then follows him; dances at the win, cries
// when the hero dies after freeing her, and falls as a ragdoll when killed.
class InocentController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<InocentController>& t);

  std::string defaultAnimation;                                // the bound idle state
  engine::Ref<engine::SceneObject> helpme;                     // call-for-help sign
  engine::Ref<engine::SceneObject> rope;                       // where the release effect plays
  engine::Ref<engine::SceneObject> feedFX;                     // template; each copy lives 1 s
  std::vector<engine::Ref<engine::SceneObject>> lstGratitude;  // thank-you bubbles
  std::vector<engine::Ref<engine::SceneObject>> lstDead;       // death bubbles
  engine::Ref<engine::Animator> anim;
  std::vector<engine::Ref<engine::Collider>> ragdoll;
  bool dead = false;    // set 1 s after Dead(); stops the late update
  bool save = false;    // freed
  bool win = false;     // the win dance has been chosen
  bool canRun = false;  // following the hero, from 1 s after the release
  bool lose = false;    // the hero died after the release: can no longer be freed
  engine::Ref<engine::Transform> hero;
  float saveDistance = 0;                    // release distance, strict
  float speed = 0;                           // following speed
  engine::Ref<engine::SceneObject> _emojis;  // the "Exclamations" template

  static constexpr float kNearHero = 2.0f;  // no closer than this while following
  static constexpr float kTurnRate = 7.0f;
  static constexpr float kEmojiHeight = 2.5f;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Kills the hostage; every call repeats all of its effects.
  void Dead();
  // Dead(), recording what killed her in the run log.
  void DeadBy(std::string_view cause);
  // Release effects: effect at the rope, rope and sign hidden, a thank-you bubble.
  void DisableHelp();
  void PlayAnim(const std::string& _anim);

 private:
  // Colliders of direct children on or off, with their bodies' gravity.
  void RagdollActive(bool active);
  void ShowBubble(engine::Ref<engine::SceneObject> bubble);
  EmojiController* Emoji();
  engine::Routine StartMove();
  engine::Routine IsDead();
  engine::Routine HideBubble(engine::Ref<engine::SceneObject> bubble);
  // The "Dead" message: the same death, recorded as caused by the message.
  void DeadByMessage();
  void Record(std::string_view state);
};
