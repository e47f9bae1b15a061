#pragma once
#include <string>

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

// A field's value as the inspector shows it ("true", "3", "(1, 2, 3)", "#FF0000FF", "Attacker",
// "Hero", "[3] ..."). `value` points at the field inside its owner.
struct FieldType;
std::string FieldText(const FieldType& type, const void* value, int depth = 0);

}  // namespace engine
