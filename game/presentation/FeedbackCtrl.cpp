/*
 * Start picks a word, fades both parts in and runs the same Chain on them with opposite sides, so
 * they cross. Each movement starts when the one before it completes: 0.2 + 0.8 + 0.3 = 1.3 s,
 * which fits within the banner's 2 s life.
 */
#include "game/presentation/FeedbackCtrl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

void FeedbackCtrl::Describe(engine::TypeBuilder<FeedbackCtrl>& t) {
  t.Field("background", &FeedbackCtrl::background).Doc("the banner's background image").Required();
  t.Field("textFeedback", &FeedbackCtrl::textFeedback).Doc("the banner's text").Required();
}

// side -1: in to -near, drift to +near, out to +far; side +1 mirrors it.
void FeedbackCtrl::Chain(engine::SceneObject& target, float side) {
  engine::Tweens& tweens = engine::Tweens::Of(target.world());
  // The completions run later, when the target may have been removed, so they capture a Ref and
  // test it before use.
  engine::Ref<engine::SceneObject> self = &target;
  tweens.LocalX(target, side * kNear, kIn).OnComplete([self, side] {
    if (!self) return;
    engine::Tweens::Of(self->world())
        .LocalX(*self, -side * kNear, kDrift)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([self, side] {
          if (!self) return;
          // The slide out and the fade last equally long, so the part is transparent as it
          // arrives.
          engine::Tweens::Of(self->world()).LocalX(*self, -side * kFar, kOut);
          engine::TweenAlpha(*self, 0, kOut);
        });
  });
}

void FeedbackCtrl::Start() {
  // With seven words the index runs from 0 to 6, the upper bound being exclusive.
  const int pick = world().random().Range(0, static_cast<int>(_strList.size()));
  if (!background || !textFeedback) {
    engine::LogError("FeedbackCtrl '" + gameObject().name() + "': background and textFeedback must be set");
  } else {
    textFeedback->text = _strList[static_cast<size_t>(pick)];
    engine::TweenAlpha(background->gameObject(), 1, kFadeIn);
    engine::TweenAlpha(textFeedback->gameObject(), 1, kFadeIn);
    Chain(background->gameObject(), -1);
    Chain(textFeedback->gameObject(), +1);
  }
  // Outside the branch, so a banner with missing fields is removed as well.
  world().Destroy(gameObject(), kLifetime);
}
