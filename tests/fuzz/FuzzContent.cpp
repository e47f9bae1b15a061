// libFuzzer driver for the content loader and the level rules (ContentInput says which file
// each input becomes). Any crash, hang or sanitizer report is a fault: bad content must end
// in error lines. An input that found one goes to tests/fuzz/regressions/content/.
#include "tests/fuzz/ContentInput.h"

namespace {
fuzzsupport::ContentInput* g_input = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_input = new fuzzsupport::ContentInput(std::string(FF_SOURCE_DIR) + "/content");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_input->Run(data, size);
  return 0;
}
