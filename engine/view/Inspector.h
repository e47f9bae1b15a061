#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class World;
class SceneObject;

// The level designer's overlay (F1): the scene tree, the selected object's components and
// their fields as the type registry describes them, the level director's flags, the time
// scale, pause and single-frame step, and the outcome of the last content reload.
class Inspector {
 public:
  bool shown = false;
  bool paused = false;
  // The registered type of the level director, whose flags are shown; none when empty.
  std::string directorType;

  // Draws into the current ImGui frame when shown.
  void Draw(World& world);
  void Select(SceneObject& object) { selected_ = Ref<SceneObject>(&object); }
  // A step was asked for while paused; true once per request.
  bool TakeStep();
  // The reload button was pressed; true once per press.
  bool TakeReload();
  // What the last reload said: "" when it worked.
  void SetReloadResult(std::string text, bool failed);

 private:
  void DrawTree(SceneObject& object);
  void DrawSelected(World& world);
  void DrawFlags(World& world);

  Ref<SceneObject> selected_;
  bool step_ = false;
  bool reload_ = false;
  std::string reloadText_;
  bool reloadFailed_ = false;
};

// A switch the level director keeps, as the inspector lists it.
struct DirectorFlag {
  std::string name;
  bool raised = false;
};
// The bool fields the type registry describes for `type`, read from the first enabled component
// of that type in the world, in the order described; empty when there is none.
std::vector<DirectorFlag> DirectorFlags(const World& world, std::string_view type);

// A field's value as the inspector shows it ("true", "3", "(1, 2, 3)", "#FF0000FF", "High",
// "Hero", "[3] ..."). `value` points at the field inside its owner.
struct FieldType;
std::string FieldText(const FieldType& type, const void* value, int depth = 0);

}  // namespace engine
