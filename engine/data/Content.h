#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/SceneSources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace data {
class AssetStore;
class TemplateLibrary;
}  // namespace data

// A game rule run by the validator over one scene that loaded cleanly: its objects exist
// (not awoken, so no game code has run), `sources` says where each came from; add an error
// line ("file: pointer: message") per broken rule.
using SceneRule = std::function<void(World& world, const SceneSources& sources, std::vector<std::string>& errors)>;

// The JSON content folder: build list, scenes, templates and data assets (docs/content.md).
class Content {
 public:
  // Reads `dir`/build.json; null (with errors naming the file and place) when it is unusable.
  static std::unique_ptr<Content> Open(const std::string& dir, const TypeRegistry& types,
                                       std::vector<std::string>& errors);
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  const std::string& dir() const { return dir_; }
  const TypeRegistry& types() const { return types_; }
  const std::vector<std::string>& sceneNames() const { return scenes_; }
  const std::vector<std::pair<int, int>>& layersApart() const { return layersApart_; }
  // Gives `world` this build list, template source and collision layer table; the content
  // must outlive the world.
  void Install(World& world);
  // Builds scene `buildIndex` into `world`, each root awoken in file order when `awaken`.
  // Returns every error; with any, nothing of the scene stays (its objects go at frame end).
  std::vector<std::string> BuildScene(World& world, int buildIndex, bool awaken = true,
                                      SceneSources* sources = nullptr);
  // Loads every scene (each into a scratch world, then `rule`), template and asset file.
  std::vector<std::string> Check(const SceneRule& rule = {});
  // The asset `name` ("file/key") of asset class `type`; null with the reasons in `error`.
  Asset* FindAsset(const TypeInfo& type, std::string_view name, std::string& error);
  // Each template file's name (in name order), with the `set` keys a copy of it accepts ("Type"
  // for the root, "Child/Path:Type" below it) and their component types; no keys when the
  // template does not build. For the schema's completion, so broken templates are no error here.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, const TypeInfo*>>>> TemplateSetKeys();
  // After Check: every asset of `type` that loaded cleanly, by name, with the fields its JSON wrote.
  std::vector<std::pair<std::string, std::vector<std::string>>> LoadedAssets(const TypeInfo& type) const;

 private:
  Content(std::string dir, const TypeRegistry& types);
  bool ReadPhysics(std::vector<std::string>& errors);
  data::TemplateLibrary& Library(World& world);

  std::string dir_;
  const TypeRegistry& types_;
  std::vector<std::string> scenes_;
  // Collision layer pairs that do not meet, from the optional physics.json.
  std::vector<std::pair<int, int>> layersApart_;
  std::unique_ptr<data::AssetStore> assets_;
};

// Fields the objects of `world` hold that no level can use: ranged values (TypeBuilder::Range)
// outside their range, such as a default nobody set; required references (Required) unset;
// null entries in lists of references. One error per field, placed by `sources`.
void CheckPlacedFields(const World& world, const SceneSources& sources, std::vector<std::string>& errors);

// `errors` as a designer reads them: "file: /pointer: message" becomes
// "file:line:column: /pointer: message", the innermost object on the way named after its
// pointer ("/objects/12 ('Thug')/set/..."), a syntax error's "line L, column C" the same way.
// Reads the files named, so call it only to report.
std::vector<std::string> WithPositions(std::vector<std::string> errors);

// JSON description of every registered type: fields (name and type), operations and, for
// assets, their folder and display label. Authoring tools read it.
std::string Schema(const TypeRegistry& types);
// JSON Schema (draft 2020-12) documents, by file name: "scene.schema.json",
// "template.schema.json", "build.schema.json", "physics.schema.json" and "<folder>.schema.json"
// per asset kind.
// With `content`, they also offer what it holds: its template names for "template" and the
// `set` keys each accepts, the asset keys of each asset kind's folder, its scene names for
// build.json.
std::vector<std::pair<std::string, std::string>> JsonSchemas(const TypeRegistry& types, Content* content = nullptr);

}  // namespace engine
