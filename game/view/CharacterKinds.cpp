#include "game/view/CharacterKinds.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/view/SceneFields.h"

namespace {
// `part` is lower case.
bool Contains(std::string_view text, std::string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != text.end();
}
}  // namespace

std::string CharacterKindOf(const engine::SceneObject& model, const engine::Animator& animator) {
  // A hulk form is a model of its own beside the normal one, told apart by its name or its controller's.
  const bool hulkModel =
      Contains(model.name(), "hulk") || (animator.controller && Contains(animator.controller->assetName, "hulk"));
  if (engine::FindUp(model, "PlayerController")) return hulkModel ? "hulk" : "hero";
  if (const engine::Component* enemy = engine::FindUp(model, "EnemyController")) {
    if (hulkModel) return "enemy/hulkForm";
    const std::string type = engine::EnumField(*enemy, "type");
    return type.empty() ? "enemy" : "enemy/" + type;
  }
  if (engine::FindUp(model, "InocentController")) return "hostage";
  return "";
}
