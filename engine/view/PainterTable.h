#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/look/FigureRig.h"

namespace engine {

class Animator;
class SceneObject;
struct CharacterView;

// Parts a painter adds, drawn in the order added.
using Parts = std::vector<FigurePart>;

// Names the kind of character an animated model is, as look.json names its looks; "" when it
// cannot tell.
using CharacterKind = std::function<std::string(const SceneObject& model, const Animator& animator)>;

// What a character holds or wears beyond its figure.
struct CharacterDresser {
  // Objects under the model the painter draws itself; their own meshes would show twice.
  std::function<void(const SceneObject& model, std::vector<const SceneObject*>& out)> replaces;
  // `solid` is drawn lit right after the standing figure, then `glow` lit without depth writes.
  std::function<void(const CharacterView& c, const FigureAnchors& at, float time, Parts& solid, Parts& glow)> paint;
};

// How an object carrying a component of type `type` (its registered name) is drawn.
struct EffectLook {
  std::string type;
  bool replacesMeshes = false;  // the object's meshes, and those under it, give way to the drawing
  std::function<void(const SceneObject& o, float time, Parts& out)> solid;  // lit
  std::function<void(const SceneObject& o, float time, Parts& out)> glow;   // unlit, after every solid, no depth writes
};

// What the game tells the window about its own objects, so the view knows no game type by
// name: the window build fills it from the game side.
struct PainterTable {
  std::vector<CharacterKind> kinds;  // asked in order, before look.json's tags
  std::vector<CharacterDresser> dressers;
  std::vector<EffectLook> effects;
  // A colour washed over a character's whole figure, as much as its alpha says (a hit's flash).
  std::function<Color(const SceneObject& model)> tint;
  // The registered type of the level director, whose bool fields the inspector shows as the level's flags.
  std::string director;
};

// An object's world placement without its scale, for painters that size their drawing apart.
glm::mat4 Placement(const SceneObject& o);
// The size an effect object is drawn at: its mean world scale, at least 0.2.
float EffectSize(const SceneObject& o);

}  // namespace engine
