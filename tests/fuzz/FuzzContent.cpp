// libFuzzer driver for the content loader and the level rules. The first byte (mod 5; the seeds
// use "A" to "E") picks which file the rest becomes beside a copy of the shipped content: a
// scene of the build list, an option record file, an animation controller file, the hero
// template under the first level, or the build list. The game then loads and checks it as
// `freezeframe check` does. Any crash, hang or sanitizer report is a fault: bad content must
// end in error lines.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/GameTypes.h"
#include "game/core/Eventos.h"
#include "game/level/ContentRules.h"

namespace {

std::string g_root;
std::string g_hero;   // the shipped hero template
std::string g_level;  // the shipped first level
engine::TypeRegistry* g_types = nullptr;

std::string Read(const std::string& rel) {
  std::ifstream in(g_root + "/" + rel, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& rel, const std::string& text) {
  std::ofstream(g_root + "/" + rel, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ff-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) abort();
  g_root = pattern + "/content";
  std::filesystem::copy(std::string(FF_SOURCE_DIR) + "/content", g_root, std::filesystem::copy_options::recursive);
  g_hero = Read("templates/Hero.json");
  g_level = Read("scenes/level01.json");
  g_types = new engine::TypeRegistry;
  engine::RegisterEngineTypes(*g_types);
  RegisterGameTypes(*g_types);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 5;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  Write("scenes/fuzz.json", mode == 0 ? text : mode == 3 ? g_level : R"({"objects": []})");
  Write("records/fuzz.json", mode == 1 ? text : "{}");
  Write("animations/fuzz.json", mode == 2 ? text : "{}");
  Write("templates/Hero.json", mode == 3 ? text : g_hero);
  Write("build.json", mode == 4 ? text : R"({"scenes": ["boot", "fuzz"]})");

  std::vector<std::string> errors;
  auto content = engine::Content::Open(g_root, *g_types, errors);  // fresh: assets are cached per content
  if (!content) return 0;
  if (mode == 4) return 0;
  if (mode == 0 || mode == 3) {
    engine::World world(*g_types);
    engine::SceneSources sources(g_root + "/scenes/fuzz.json", g_root);
    if (content->BuildScene(world, 1, false, &sources).empty()) {
      engine::CheckPlacedFields(world, sources, errors);
      CheckGameRules(world, sources, errors, content.get());
    }
    world.Quit();
    return 0;
  }
  const engine::TypeInfo* type = mode == 1 ? g_types->Find<Eventos>() : g_types->Find<engine::AnimatorController>();
  std::string error;
  for (const char* key : {"fuzz/a", "fuzz/b", "fuzz/c"}) content->FindAsset(*type, key, error);
  return 0;
}
