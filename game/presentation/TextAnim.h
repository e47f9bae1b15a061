#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

// A tutorial text label: shows its text, and can type it out one character at a time.
class TextAnim : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TextAnim>& t);

  std::string text;  // level data

  static constexpr float kCharSeconds = 0.05f;  // real time, so a frozen level still types

  // Fetches the label on this object and shows the whole text.
  void Start() override;
  // Clears the label and types the text into it, one character per kCharSeconds.
  void WriteText();

 private:
  engine::Routine Typewriter();
  engine::Text* Label();

  engine::Ref<engine::Text> tuto;
};
