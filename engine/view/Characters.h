#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/view/FigureRig.h"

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
  std::string kind;                    // "hero", "hulk", "enemy/Attacker", "hostage", ...
  FigureLook look;
  Pose pose;
  glm::mat4 root{1};
  bool ragdoll = false;
  bool headShown = true;                   // false while a bomb takes the head's place
  std::vector<const SceneObject*> pieces;  // rigid pieces under the model (the ragdoll)
  std::vector<const SceneObject*> held;    // what the model holds or wears that the figure draws itself
};

// Every character of the world: an Animator on an active object that belongs to the hero, an
// enemy or a hostage (found by their behaviours or tags) or that carries rigid model pieces.
std::vector<CharacterView> FindCharacters(const World& world, const PoseLibrary& poses, const ViewStyle& style);

// The objects whose own renderers a character's drawing replaces: its model pieces.
std::unordered_set<const SceneObject*> FigurePieces(const std::vector<CharacterView>& characters);

// The pose an animator's current state and time give; standing when nothing fits.
Pose PoseOf(const Animator& animator, const PoseLibrary& poses);

}  // namespace engine
