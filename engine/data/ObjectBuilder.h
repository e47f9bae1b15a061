// Private to engine/data: builds the object specs of one content file into a world.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/FieldReader.h"

namespace engine::data {

// One file's objects: creates them without callbacks, then points its "#id"s at them.
class ObjectBuilder {
 public:
  // `hooks` give templates and assets; the builder keeps the file's "#id"s itself.
  ObjectBuilder(World& world, Diag diag, RefHooks hooks);

  // Builds `node` under `parent`, or as the root of template `templateName`; null when no
  // object could be made (errors reported).
  SceneObject* Build(const Json& node, const std::string& pointer, SceneObject* parent,
                     const std::string* templateName = nullptr);
  // Points every "#id" met so far at its object; call once the whole file is built.
  void ResolveIds();
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Notes in `sources` where each object, component and field built from now on came from.
  void RecordTo(SceneSources* sources) { sources_ = sources; }

 private:
  void ApplyPlacement(SceneObject& obj, const Json& node, const std::string& pointer);
  void AddComponent(SceneObject& obj, const Json& node, const std::string& pointer);
  void ApplySet(SceneObject& root, const Json& set, const std::string& pointer, const Json& templateName);
  void ReadEnabled(Component& c, const Json& node, const std::string& pointer);
  void NoteFields(const Component& c, const Json& node, const std::string& pointer, std::string_view skip);
  void NoteLost(const Json& node);

  World& world_;
  Diag diag_;
  std::vector<PendingRef> pending_;
  FieldReader reader_;
  std::map<std::string, std::string> idPlaces_;  // id -> pointer of the object that declared it
  std::map<std::string, SceneObject*> ids_;
  // Ids of objects not made because their template (or nesting) failed: already reported there.
  std::set<std::string> lostIds_;
  std::vector<SceneObject*> roots_;
  SceneSources* sources_ = nullptr;
};

}  // namespace engine::data
