#include "game/presentation/TextAnim.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace {
// Length of the UTF-8 sequence starting at byte `c`; stray bytes count as one.
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}
}  // namespace

void TextAnim::Describe(engine::TypeBuilder<TextAnim>& t) {
  t.Field("text", &TextAnim::text).Doc("the text shown, and typed out one character at a time on demand");
  t.Op("WriteText", &TextAnim::WriteText);
}

engine::Text* TextAnim::Label() {
  if (!tuto) tuto = gameObject().GetComponent<engine::Text>();
  if (!tuto) engine::LogError("TextAnim '" + gameObject().name() + "': no text label on its object");
  return tuto.get();
}

void TextAnim::Start() {
  if (engine::Text* label = Label()) label->text = text;
}

void TextAnim::WriteText() { StartRoutine(Typewriter()); }

engine::Routine TextAnim::Typewriter() {
  if (!Label()) co_return;
  tuto->text.clear();
  std::string written;
  size_t index = 0;
  const std::string full = text;  // the routine types what was asked, even if the field changes
  while (index < full.size()) {
    co_await engine::WaitRealSeconds(kCharSeconds);
    // A character is a whole UTF-8 sequence: half of one would show as garbage.
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(full[index])), full.size() - index);
    written.append(full, index, n);
    if (!tuto) co_return;
    tuto->text = written;
    index += n;
  }
}
