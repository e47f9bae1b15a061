#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/look/FigureRig.h"
#include "engine/view/PainterTable.h"

namespace engine {

class World;
class SceneObject;
class Animator;
class PoseLibrary;
class ViewStyle;

// A character as the window shows it: an animated model drawn as a posed figure, or, once
// its animator is off, the ragdoll pieces physics moved.
struct CharacterView {
  const SceneObject* model = nullptr;  // the animator's object
  std::string kind;                    // a kind look.json names; "figure" when nothing tells
  FigureLook look;
  Pose pose;
  glm::mat4 root{1};
  bool ragdoll = false;
  Color tint{0, 0, 0, 0};                  // washed over the figure by its alpha
  bool headShown = true;                   // false while something else takes the head's place
  std::vector<const SceneObject*> pieces;  // rigid pieces under the model (the ragdoll)
  std::vector<const SceneObject*> held;    // what the model holds or wears that a dresser draws itself
};

// Every character of the world: an Animator on an active object whose kind the painters' kinds
// or the style's tags name, or that carries rigid model pieces (a plain "figure").
std::vector<CharacterView> FindCharacters(const World& world, const PoseLibrary& poses, const ViewStyle& style,
                                          const PainterTable& painters);

// The objects whose own renderers a character's drawing replaces: its model pieces.
std::unordered_set<const SceneObject*> FigurePieces(const std::vector<CharacterView>& characters);

// From `eye` to the nearest of the character as drawn: a standing figure's upright body, a
// ragdoll's pieces.
float NearestDistance(const CharacterView& c, Vec3 eye);

// The pose an animator's current state and time give; standing when nothing fits.
Pose PoseOf(const Animator& animator, const PoseLibrary& poses);

}  // namespace engine
