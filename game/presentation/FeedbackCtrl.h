#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The praise banner: a random word and its background fade in, drift past each other and fly
// out to opposite sides; the banner then removes itself.
class FeedbackCtrl : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<FeedbackCtrl>& t);

  engine::Ref<engine::Image> background;   // level data
  engine::Ref<engine::Text> textFeedback;  // level data

  static constexpr float kFadeIn = 0.2f;
  static constexpr float kIn = 0.2f, kDrift = 0.8f, kOut = 0.3f;
  static constexpr float kNear = 10, kFar = 530;  // local x, mirrored for the two chains
  static constexpr float kLifetime = 2.0f;

  // Picks the word and starts both chains and the banner's removal.
  void Start() override;

  const std::vector<std::string>& words() const { return _strList; }

 private:
  static void Chain(engine::SceneObject& target, float side);

  std::vector<std::string> _strList{"AWESOME!", "WELL DONE!",  "AMAZING!", "WOW!",
                                    "COOOOOL!", "KEEP IT UP!", "GOOD JOB!"};
};
