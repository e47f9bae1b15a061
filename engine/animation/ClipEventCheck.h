#pragma once
#include <set>
#include <string>
#include <vector>

namespace engine {
class AnimatorController;
class SceneObject;
class SceneSources;
class World;

// Names of the states of every controller on `object`'s animators and below it, inactive
// parts included (a hidden model still plays once shown).
std::set<std::string> StatesOn(const SceneObject& object);
// The first controller on `object` or below it; null when there is none.
const AnimatorController* FirstControllerOn(const SceneObject& object);

// Content check of every timed event of every animator's controller in `world`: it must name
// an operation that a component on the animator's own object has (that is where the event
// goes), with an argument that operation takes, and a state argument must name a state of
// that object's controllers. One error per fault, at the event's place in the controller file.
void CheckClipEvents(const World& world, const SceneSources& sources, std::vector<std::string>& errors);
}  // namespace engine
