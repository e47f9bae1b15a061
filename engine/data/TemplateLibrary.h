// Private to engine/data: one world's template prototypes, built from their files on first use.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/data/AssetStore.h"
#include "engine/data/FieldReader.h"

namespace engine::data {

// Prototypes live in their world, so each world keeps its own library (a subsystem of it).
class TemplateLibrary : public Subsystem {
 public:
  TemplateLibrary(World& world, AssetStore& assets, std::string dir, std::string shownDir)
      : world_(world), assets_(assets), dir_(std::move(dir)), shown_(std::move(shownDir)) {}

  // Prototype root of template `name` (a safe name); null with the template's errors added
  // to `errors` and `why` saying, for the referring place, what was expected.
  SceneObject* Get(const std::string& name, std::vector<std::string>& errors, std::string& why);
  // Hooks that resolve template and asset references met in a file reported through `diag`.
  RefHooks HooksFor(const Diag& diag);
  AssetStore& assets() { return assets_; }
  // Where each prototype's parts came from (its template file).
  const SceneSources& sources() const { return sources_; }

 private:
  struct Entry {
    Ref<SceneObject> proto;
    bool failed = false;
    std::vector<std::string> errors;
    std::string why;
  };

  World& world_;
  AssetStore& assets_;
  std::string dir_;
  std::string shown_;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> building_;  // the chain being built, for the cycle guard
  SceneSources sources_;
};

}  // namespace engine::data
