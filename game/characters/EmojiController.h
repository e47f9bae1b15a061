#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

// A mood bubble above a character: pops in, holds, shrinks away and removes itself, all in
// game time (2.3 to 2.5 s). Each copy of the "Exclamations" template shows one mood once.
class EmojiController : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<EmojiController>& t);

  engine::Ref<engine::SceneObject> emojiContainer;      // the part scaled in and out
  std::vector<engine::Ref<engine::Sprite>> listEmojis;  // mood pictures, by the show operations' indices
  engine::Ref<engine::Image> emojiImage;

  // Picture index shown by each operation.
  static constexpr int kWtf = 0, kCry = 1, kDead = 3, kHappy = 4, kThinking = 6, kConfused = 7;
  static constexpr float kPopScale = 0.65f;
  static constexpr float kPopSeconds = 0.8f;
  static constexpr float kMaxPopDelay = 0.2f;
  static constexpr float kHoldSeconds = 1.0f;
  static constexpr float kShrinkSeconds = 0.5f;
  static constexpr float kDeadDrop = 0.5f;  // a death bubble sits this much lower

  void ShowHappy();
  void ShowThinking();
  void ShowConfused();
  void ShowWtf();
  void ShowCry();
  void ShowDead();

 private:
  void Show(int index);
  void PopupEmoji();
  engine::Routine HideBubble();
};

// The bubble template, the resource "Exclamations"; empty when the build lacks it.
engine::Ref<engine::SceneObject> LoadBubbleTemplate(engine::World& world);
// A copy of the bubble template at `at`, unrotated and unparented (it stays where it was
// made); null when there is no template.
EmojiController* NewBubble(engine::World& world, const engine::Ref<engine::SceneObject>& bubbleTemplate,
                           engine::Vec3 at);
