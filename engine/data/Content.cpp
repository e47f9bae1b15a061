/*
 * Turns a folder of JSON files into scenes inside a World and checks the folder as a whole. Open
 * must come first: it yields an object only when the scene list and the optional layer file read
 * without error, so the other methods can rely on both. Scene building, installing and checking
 * all reach templates through Library, which keeps one template library per world, while the asset
 * store belongs to the Content and is shared by those worlds. Problems are gathered as text lines
 * rather than thrown, and mostly reading goes on past one so that a single run reports many.
 */
#include "engine/data/Content.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/data/AssetStore.h"
#include "engine/data/FieldReader.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/look/LookFiles.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using data::Diag;
using data::Json;

// The asset store is built from the member dir_, not the parameter, which has been moved from by
// then. This relies on dir_ being declared before assets_ in the class.
Content::Content(std::string dir, const TypeRegistry& types)
    : dir_(std::move(dir)), types_(types), assets_(std::make_unique<data::AssetStore>(types, dir_, dir_)) {}

// Defined here because the header only forward-declares AssetStore, and destroying the unique_ptr
// needs the complete type.
Content::~Content() = default;

std::unique_ptr<Content> Content::Open(const std::string& dir, const TypeRegistry& types,
                                       std::vector<std::string>& errors) {
  // "content//" becomes "content", so joined paths carry a single slash; the size test leaves a
  // lone "/" as it is.
  std::string root = dir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    const std::string what = data::WhatIsThere(root);
    errors.push_back(root + ": expected a content folder, " +
                     (what == "nothing" ? std::string("there is none") : "got " + (what.empty() ? "a file" : what)));
    return nullptr;
  }
  // The caller's list may already hold lines, so success is judged by whether it grew, not by
  // whether it is empty.
  const size_t before = errors.size();
  const Diag diag{root + "/build.json", &errors};
  Json build;
  if (!data::ReadJsonFile(root + "/build.json", diag, build)) return nullptr;
  if (!build.is_object() || !build.contains("scenes")) {
    diag.Add("", "expected an object {\"scenes\": [\"boot\", ...]}, got " + data::Describe(build));
    return nullptr;
  }
  // An unknown key does not stop the reading, but the count test at the end still makes Open fail.
  for (const auto& [key, value] : build.items())
    if (key != "scenes") diag.Add(data::Token(key), "unknown key (expected \"scenes\")");
  const Json& scenes = build.at("scenes");
  if (!scenes.is_array() || scenes.empty()) {
    diag.Add("/scenes", "expected an array of scene names, the boot scene first, got " + data::Describe(scenes));
    return nullptr;
  }
  std::unique_ptr<Content> content(new Content(root, types));
  for (size_t i = 0; i < scenes.size(); ++i) {
    const Json& name = scenes[i];
    const std::string at = "/scenes" + data::Token(i);
    if (!name.is_string() || !data::IsSafeName(name.get_ref<const std::string&>())) {
      diag.Add(at, "expected a scene name of letters, digits, space, '_' or '-', got " + data::Describe(name));
      continue;
    }
    const std::string file = root + "/scenes/" + name.get<std::string>() + ".json";
    if (const std::string problem = data::FileProblem(file, file); !problem.empty())
      diag.Add(at, "expected the name of a scene file, " + problem);
    content->scenes_.push_back(name.get<std::string>());
  }
  // The layer file is read only once build.json has added no error. Names pushed for scenes with a
  // file problem do no harm, because the whole object is dropped here.
  if (errors.size() != before || !content->ReadPhysics(errors)) return nullptr;
  return content;
}

// physics.json, optional: {"layers": ["Default", "Hitbox", ...], "apart": [["Hitbox", "Default"], ...]}
// names collision layers 0, 1, ... in order and lists the pairs of them that do not meet.
bool Content::ReadPhysics(std::vector<std::string>& errors) {
  const std::string file = dir_ + "/physics.json";
  std::error_code ec;
  // Having no layer file is a success and leaves layersApart_ empty.
  if (!std::filesystem::exists(file, ec)) return true;
  const size_t before = errors.size();
  const Diag diag{file, &errors};
  Json doc;
  if (!data::ReadJsonFile(file, diag, doc)) return false;
  if (!doc.is_object()) {
    diag.Add("", "expected an object {\"layers\": [\"Default\", ...], \"apart\": [[\"A\", \"B\"], ...]}, got " +
                     data::Describe(doc));
    return false;
  }
  for (const auto& [key, value] : doc.items())
    if (key != "layers" && key != "apart") diag.Add(data::Token(key), "unknown key (expected \"layers\" or \"apart\")");
  std::vector<std::string> names;
  const Json* layers = doc.contains("layers") ? &doc.at("layers") : nullptr;
  if (!layers || !layers->is_array() || layers->empty() || layers->size() > PhysicsWorld::kLayers) {
    diag.Add("/layers", "expected an array of 1 to " + std::to_string(PhysicsWorld::kLayers) +
                            " layer names (layer 0 first), got " + (layers ? data::Describe(*layers) : "nothing"));
    return false;
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    const Json& name = (*layers)[i];
    const std::string at = "/layers" + data::Token(i);
    if (!name.is_string() || !data::IsSafeName(name.get_ref<const std::string&>())) {
      diag.Add(at, "expected a layer name of letters, digits, space, '_' or '-', got " + data::Describe(name));
      continue;
    }
    // A repeated name is reported yet still pushed, so the names after it keep their positions.
    // The position is the layer number: with ["Default", "Hitbox"], the pair ["Hitbox", "Default"]
    // is stored as (1, 0).
    if (std::find(names.begin(), names.end(), name.get<std::string>()) != names.end())
      diag.Add(at, "layer \"" + name.get<std::string>() + "\" is named twice");
    names.push_back(name.get<std::string>());
  }
  if (doc.contains("apart")) {
    const Json& apart = doc.at("apart");
    if (!apart.is_array()) {
      diag.Add("/apart", "expected an array of layer name pairs, got " + data::Describe(apart));
      return false;
    }
    for (size_t i = 0; i < apart.size(); ++i) {
      const Json& pair = apart[i];
      const std::string at = "/apart" + data::Token(i);
      if (!pair.is_array() || pair.size() != 2) {
        diag.Add(at, "expected a pair of layer names [\"A\", \"B\"], got " + data::Describe(pair));
        continue;
      }
      // -1 marks a name that was not found. Both halves are looked up before deciding, so a pair
      // with two bad names gives two errors, and only a fully resolved pair is stored.
      int index[2] = {-1, -1};
      for (size_t k = 0; k < 2; ++k) {
        const auto found =
            pair[k].is_string() ? std::find(names.begin(), names.end(), pair[k].get<std::string>()) : names.end();
        if (found == names.end()) {
          diag.Add(at + data::Token(k), "expected a layer named in /layers, got " + data::Describe(pair[k]));
          continue;
        }
        index[k] = static_cast<int>(found - names.begin());
      }
      if (index[0] >= 0 && index[1] >= 0) layersApart_.emplace_back(index[0], index[1]);
    }
  }
  return errors.size() == before;
}

// Creates the world's library on first use and hands back the same one afterwards. Each library is
// given the same asset store, so an asset loaded for one world is not parsed again for the next.
data::TemplateLibrary& Content::Library(World& world) {
  if (auto* lib = world.GetSubsystem<data::TemplateLibrary>()) return *lib;
  return world.AddSubsystem<data::TemplateLibrary>(world, *assets_, dir_, dir_);
}

void Content::Install(World& world) {
  data::TemplateLibrary& lib = Library(world);
  if (!layersApart_.empty()) {
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    for (auto [a, b] : layersApart_) physics.SetLayersMeet(a, b, false);
  }
  // The build callback captures this Content and joins the error lines with newlines; an empty
  // string tells the world that the scene was built.
  world.SetBuildList(scenes_, [this](World& w, int index) {
    std::string text;
    for (const auto& e : BuildScene(w, index)) text += (text.empty() ? "" : "\n") + e;
    return text;
  });
  // The library captured by reference is a subsystem of this same world. Failures go to the log,
  // details first and then the reason, and the caller gets null.
  world.SetTemplateSource([&lib](std::string_view name) -> SceneObject* {
    std::vector<std::string> errors;
    std::string why;
    SceneObject* proto = lib.Get(std::string(name), errors, why);
    for (const auto& e : errors) LogError(e);
    if (!proto) LogError(why);
    return proto;
  });
}

// Works in a fixed order: build all roots, resolve ids, then either discard everything or awaken.
// Awakening comes last so that no object starts running in a scene that turns out to be broken.
std::vector<std::string> Content::BuildScene(World& world, int buildIndex, bool awaken, SceneSources* sources) {
  std::vector<std::string> errors;
  // With 3 scenes the valid indexes are 0 to 2; index 3 is reported as outside "[0, 3)".
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    errors.push_back(dir_ + "/build.json: expected a scene index in [0, " + std::to_string(scenes_.size()) + "), got " +
                     std::to_string(buildIndex));
    return errors;
  }
  const Diag diag{dir_ + "/scenes/" + scenes_[buildIndex] + ".json", &errors};
  Json scene;
  if (!data::ReadJsonFile(dir_ + "/scenes/" + scenes_[buildIndex] + ".json", diag, scene)) return errors;
  if (!scene.is_object() || !scene.contains("objects") || !scene.at("objects").is_array()) {
    diag.Add("", "expected an object {\"objects\": [...]}, got " + data::Describe(scene));
    return errors;
  }
  for (const auto& [key, value] : scene.items())
    if (key != "objects") diag.Add(data::Token(key), "unknown key (expected \"objects\")");
  data::TemplateLibrary& lib = Library(world);
  data::ObjectBuilder builder(world, diag, lib.HooksFor(diag));
  // Has to precede the Build calls for the origins of their objects to be recorded; `sources` is
  // null when the caller does not want them.
  builder.RecordTo(sources);
  const Json& objects = scene.at("objects");
  for (size_t i = 0; i < objects.size(); ++i) builder.Build(objects[i], "/objects" + data::Token(i), nullptr);
  // Runs after the loop, when the objects of every entry exist, so an id can refer to an object
  // further down the file.
  builder.ResolveIds();
  std::vector<std::string> unique;
  data::AppendUnique(unique, errors);
  // The list started empty in this call, so any line in it, even one for an unknown top-level key,
  // rejects the scene.
  if (!unique.empty()) {
    // Never awoken, so they leave without a single callback; inactive, no lookup finds them.
    for (SceneObject* root : builder.roots()) {
      root->SetActive(false);
      world.Destroy(*root);
    }
    return unique;
  }
  if (awaken) {
    // Awakening runs game code, which may destroy a root still waiting its turn. The roots are
    // therefore copied into Refs first and each is tested just before use.
    std::vector<Ref<SceneObject>> roots(builder.roots().begin(), builder.roots().end());
    for (auto& root : roots)
      if (root) world.Awaken(*root);
  }
  return {};
}

std::vector<std::string> Content::Check(const SceneRule& rule) {
  std::vector<std::string> errors;
  for (size_t i = 0; i < scenes_.size(); ++i) {
    // A fresh world per scene keeps one scene's objects out of the checks on the next.
    World scratch(types_);
    SceneSources sources(dir_ + "/scenes/" + scenes_[i] + ".json", dir_);
    std::vector<std::string> own = BuildScene(scratch, static_cast<int>(i), false, &sources);
    // Field checks and the game's rule assume a complete scene, so they are skipped when building
    // failed; its objects are already on their way out.
    if (own.empty()) {
      CheckPlacedFields(scratch, sources, own);
      if (rule) rule(scratch, sources, own);
    }
    // Scenes sharing a broken template or asset can produce the same lines, which are merged here.
    data::AppendUnique(errors, own);
  }
  // Templates no scene uses still have to load: code may ask for them by name.
  {
    World scratch(types_);
    data::TemplateLibrary& lib = Library(scratch);
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code overload, a folder that cannot be opened yields an empty range, so
    // having no templates is not an error.
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "/templates", ec))
      if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      const std::string file = dir_ + "/templates/" + name + ".json";
      if (const std::string what = data::WhatIsThere(file); !what.empty()) {
        errors.push_back(file + ": expected a JSON file, got " + what);
        continue;
      }
      if (!data::IsSafeName(name)) {
        errors.push_back(file +
                         ": expected a file name of letters, digits, space, '_' or '-' (templates are loaded by name)");
        continue;
      }
      std::vector<std::string> own;
      std::string why;
      // The reason is used only when the library gave no lines of its own, so a failed template
      // always leaves a trace.
      if (!lib.Get(name, own, why) && own.empty()) own.push_back(file + ": " + why);
      data::AppendUnique(errors, own);
    }
  }
  // Counts the asset types per folder. CheckFolder reads every file in a folder as one type, so a
  // folder shared by two types is left out of that pass, though it still goes into the list for
  // the schema link check.
  std::map<std::string, int> folderUsers;
  for (const auto& t : types_.all())
    if (t->isAsset) ++folderUsers[t->assetFolder];
  for (const auto& t : types_.all())
    if (t->isAsset && !t->assetFolder.empty() && folderUsers[t->assetFolder] == 1) assets_->CheckFolder(*t, errors);
  std::vector<std::string> assetFolders;
  for (const auto& [folder, users] : folderUsers)
    if (!folder.empty()) assetFolders.push_back(folder);
  data::CheckSchemaLinks(dir_, assetFolders, errors);
  // The window's key poses and looks, read by the reader the window uses.
  CheckLookFiles(dir_, errors);
  return errors;
}

namespace {
// A required reference unset or a list of references with a null entry; "" when sound.
std::string MissingReference(const FieldInfo& f, void* self) {
  const FieldType& t = *f.type;
  void* field = f.access(self);
  if (t.kind == FieldKind::Ref) return f.required && !t.refGet(field) ? "is not set; expected a reference" : "";
  if (t.kind != FieldKind::List || t.element->kind != FieldKind::Ref) return "";
  const size_t n = t.size(field);
  if (f.required && n == 0) return "is empty; expected at least one reference";
  // A null entry is an error even in a list that is not required. Only the first is reported: for
  // {a, null, null} that is entry 1.
  for (size_t i = 0; i < n; ++i)
    if (!t.element->refGet(t.at(field, i))) return "entry " + std::to_string(i) + " is null; expected a reference";
  return "";
}
}  // namespace

void CheckPlacedFields(const World& world, const SceneSources& sources, std::vector<std::string>& errors) {
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    for (const auto& c : o->components()) {
      const TypeInfo* type = c->type();
      if (!type || !c->alive()) continue;
      // The field accessors take an untyped pointer, so the component is first converted to the
      // address its own type expects.
      void* self = type->cast(c.get());
      for (const auto& f : type->fields) {
        std::string shown;
        if (!data::HoldsInRange(f, self, shown)) {
          std::string line = sources.Where(*c, f.name) + ": " + type->name + " " + f.name + " is " + shown;
          // Tells a bad default apart from a bad value written in the file.
          if (!sources.Wrote(*c, f.name)) line += " (not set)";
          errors.push_back(line + "; expected " + data::RangeText(f));
        }
        if (const std::string missing = MissingReference(f, self); !missing.empty())
          errors.push_back(sources.Where(*c, f.name) + ": " + type->name + " " + f.name + " " + missing);
      }
    }
  }
}

std::vector<std::pair<std::string, std::vector<std::string>>> Content::LoadedAssets(const TypeInfo& type) const {
  return assets_ ? assets_->Loaded(type) : std::vector<std::pair<std::string, std::vector<std::string>>>{};
}

Asset* Content::FindAsset(const TypeInfo& type, std::string_view name, std::string& error) {
  if (!type.isAsset) {
    error = type.name + " is not an asset type";
    return nullptr;
  }
  std::vector<std::string> errors;
  std::string why;
  Object* found = assets_->Find(type, std::string(name), errors, why);
  // Clears text left from an earlier call, so `error` is empty on success.
  error.clear();
  // The store keeps ownership, so the pointer is good only while this Content lives.
  if (found) return dynamic_cast<Asset*>(found);
  for (const auto& e : errors) error += e + "\n";
  error += "asset " + data::Quote(name) + ": " + why;
  return nullptr;
}

}  // namespace engine
