/*
 * Plays one mood bubble from its appearance to its removal. A show operation picks a picture by
 * index, PopupEmoji scales the bubble part up, and the end of that tween starts the HideBubble
 * routine, which waits, shrinks the part and destroys the whole object. A caller loads the
 * template once, copies it with NewBubble and calls one show operation on the copy.
 */
#include "game/characters/EmojiController.h"

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/SceneContract.h"

using namespace engine;

void EmojiController::Describe(TypeBuilder<EmojiController>& t) {
  t.Field("emojiContainer", &EmojiController::emojiContainer)
      .Doc("the bubble part scaled in and out")
      .Field("listEmojis", &EmojiController::listEmojis)
      .Doc("mood pictures, in the order the show operations number them")
      .Field("emojiImage", &EmojiController::emojiImage)
      .Doc("the image that shows the chosen mood picture");
  t.Op("ShowHappy", &EmojiController::ShowHappy)
      .Op(std::string(contract::op::ShowThinking), &EmojiController::ShowThinking)
      .Op("ShowConfused", &EmojiController::ShowConfused)
      .Op("ShowWtf", &EmojiController::ShowWtf)
      .Op("ShowCry", &EmojiController::ShowCry)
      .Op("ShowDead", &EmojiController::ShowDead);
}

void EmojiController::ShowHappy() { Show(kHappy); }
void EmojiController::ShowThinking() { Show(kThinking); }
void EmojiController::ShowConfused() { Show(kConfused); }
void EmojiController::ShowWtf() { Show(kWtf); }
void EmojiController::ShowCry() { Show(kCry); }

void EmojiController::ShowDead() {
  Transform& self = transform();
  // The drop is taken from the current position, so a bubble made at height 3 shows at 2.5.
  self.SetPosition(self.position() - kUp * kDeadDrop);
  Show(kDead);
}

void EmojiController::Show(int index) {
  // The highest index in use is 7, so the list needs eight pictures to serve every mood; moods
  // past its end show nothing.
  if (!emojiImage || index >= static_cast<int>(listEmojis.size())) return;
  emojiImage->SetSprite(listEmojis[static_cast<size_t>(index)]);
  PopupEmoji();
}

void EmojiController::PopupEmoji() {
  if (!emojiContainer) return;
  // Flattened at once, so that nothing shows during the random delay before the tween begins.
  emojiContainer->transform().SetLocalScale({0, 0, 1});
  Ref<EmojiController> self(this);
  Tweens::Of(world())
      .Scale(*emojiContainer, Vec3(kPopScale), kPopSeconds)
      .SetEase(Ease::OutBounce)
      .SetDelay(world().random().Range(0.0f, kMaxPopDelay))
      .OnComplete([self] {
        if (self) self->StartRoutine(self->HideBubble());
      });
}

Routine EmojiController::HideBubble() {
  co_await WaitSeconds(kHoldSeconds);
  if (!emojiContainer) co_return;
  // The lambda holds its own Ref to the object, because this routine has already ended when the
  // shrinking completes.
  Ref<SceneObject> bubble(&gameObject());
  Tweens::Of(world()).Scale(*emojiContainer, Vec3(0), kShrinkSeconds).SetEase(Ease::OutBack).OnComplete([bubble] {
    if (bubble) bubble->world().Destroy(*bubble);
  });
}

Ref<SceneObject> LoadBubbleTemplate(World& world) {
  return Ref<SceneObject>(world.LoadTemplate(contract::resource::Exclamations));
}

EmojiController* NewBubble(World& world, const Ref<SceneObject>& bubbleTemplate, Vec3 at) {
  if (!bubbleTemplate) return nullptr;
  return world.Instantiate(*bubbleTemplate, at, Quat{1, 0, 0, 0}).GetComponent<EmojiController>();
}
