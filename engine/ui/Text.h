#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// A text label over its RectTransform. Not a raycast target unless asked, so a label laid
// over a button never keeps the press from it or catches presses of its own.
class Text : public Component {
 public:
  std::string text;
  Color color;
  float fontSize = 36;
  bool raycastTarget = false;

  static void Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Doc("the text shown")
        .Field("color", &Text::color)
        .Doc("text colour")
        .Field("fontSize", &Text::fontSize)
        .Doc("font size, pixels");
    t.Field("raycastTarget", &Text::raycastTarget).Doc("takes presses, so widgets below it do not");
    t.Op("SetText", &Text::SetText).Op("SetAlpha", &Text::SetAlpha);
  }

  void SetText(const std::string& s) { text = s; }
  void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace engine
