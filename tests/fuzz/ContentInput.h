// One fuzz input loaded and checked beside a copy of the shipped content: the body of the
// content fuzz driver, shared with the table that replays the inputs that once broke it.
#pragma once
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
#include "game/rules/ContentRules.h"

namespace fuzzsupport {

// The first byte (mod 5; the seeds use "A" to "E") picks which file the rest becomes: a scene
// of the build list, an option record file, an animation controller file, the hero template
// under the first level, or the build list.
class ContentInput {
 public:
  explicit ContentInput(const std::string& shipped) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ff-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    top_ = pattern;
    root_ = pattern + "/content";
    std::filesystem::copy(shipped, root_, std::filesystem::copy_options::recursive);
    hero_ = Read("templates/Hero.json");
    level_ = Read("scenes/level01.json");
    engine::RegisterEngineTypes(types_);
    RegisterGameTypes(types_);
  }
  ~ContentInput() {
    std::error_code ec;
    std::filesystem::remove_all(top_, ec);
  }
  ContentInput(const ContentInput&) = delete;
  ContentInput& operator=(const ContentInput&) = delete;

  const std::string& root() const { return root_; }

  // Loads and checks the input as the game would; the error lines it gives (none when sound).
  std::vector<std::string> Run(const uint8_t* data, size_t size) {
    std::vector<std::string> errors;
    if (size == 0) return errors;
    const int mode = data[0] % 5;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Write("scenes/fuzz.json", mode == 0 ? text : mode == 3 ? level_ : R"({"objects": []})");
    Write("records/fuzz.json", mode == 1 ? text : "{}");
    Write("animations/fuzz.json", mode == 2 ? text : "{}");
    Write("templates/Hero.json", mode == 3 ? text : hero_);
    Write("build.json", mode == 4 ? text : R"({"scenes": ["boot", "fuzz"]})");

    auto content = engine::Content::Open(root_, types_, errors);  // fresh: assets are cached per content
    if (!content || mode == 4) return errors;
    if (mode == 0 || mode == 3) {
      engine::World world(types_);
      engine::SceneSources sources(root_ + "/scenes/fuzz.json", root_);
      for (auto& e : content->BuildScene(world, 1, false, &sources)) errors.push_back(e);
      if (errors.empty()) {
        engine::CheckPlacedFields(world, sources, errors);
        CheckGameRules(world, sources, errors, content.get());
      }
      world.Quit();
      return errors;
    }
    const engine::TypeInfo* type = mode == 1 ? types_.Find<Eventos>() : types_.Find<engine::AnimatorController>();
    for (const char* key : {"fuzz/a", "fuzz/b", "fuzz/c"}) {
      std::string error;
      if (!content->FindAsset(*type, key, error)) errors.push_back(error);
    }
    return errors;
  }

 private:
  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& rel, const std::string& text) const {
    std::ofstream(root_ + "/" + rel, std::ios::binary | std::ios::trunc) << text;
  }

  std::string top_, root_, hero_, level_;
  engine::TypeRegistry types_;
};

}  // namespace fuzzsupport
