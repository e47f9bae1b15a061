// What the player sees of a stop: the objects its answer acts on, placed on the portrait canvas
// as the main camera shows them at the frame the stop's buttons appear.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/RunLog.h"
#include "engine/ui/Rect.h"

namespace engine {
class Collider;
class SceneObject;
class World;
}  // namespace engine

namespace staging {

// The part of the level's HUD canvas that nothing covers during a stop, in canvas units (origin
// bottom left, y up): below the top row (every element anchored to the top edge, the level label
// and the progress markers among them), above the countdown and the button row, and inside the
// side margins the button row keeps.
struct SafeArea {
  engine::Rect rect;
  engine::Vec2 canvas{0, 0};  // the canvas's size
};
// Empty when the scene has no level director with its HUD.
std::optional<SafeArea> SafeAreaOf(engine::World& world);

struct Staged {
  std::string name;
  engine::Vec3 point{0, 0, 0};  // its middle in the world
  engine::Vec2 canvas{0, 0};    // where that lands on the canvas
  bool inFront = false;         // in front of the camera (a point behind it lands nowhere)
  bool inSafeArea = false;
  std::string hiddenBy;  // the first static collider between the camera and it; empty when seen
};

// Where `object` is seen now, judged against `area`. The point measured is the middle of the
// object's colliders (a character's is its body), or its position when it has none.
Staged Measure(engine::World& world, const engine::SceneObject& object, const SafeArea& area);

// A prop of the scene: what powers and blasts act on (a crate, a keg, bricks, a container, a
// dropped load), not what a character carries.
bool IsProp(const engine::SceneObject& o);

// A solid collider without a body (scenery) holding `point`; null when there is none.
const engine::Collider* SceneryHolding(engine::World& world, engine::Vec3 point);

// Follows one stop played to its end. What its answer acts on, from the content's own facts:
// the characters a power was aimed at (the target queue's entries it used), the enemies that
// died and the hostages freed, and the props that exploded, fell, broke loose, dropped or were
// moved (touched by an effect or a body) while the answer played, from its selection until the
// next stop opens or the level ends. Each is judged as it was when the buttons appeared.
class StopStaging {
 public:
  // At the frame the stop's buttons appear: measures every character and prop of the scene.
  void Open(engine::World& world, int stop);
  // Each run-log record after the stop opened, in order.
  void Observe(const engine::RunLog::Record& record);
  // When the next stop opens or the level ends, before the scene is left.
  void Close();

  int stop() const { return stop_; }
  bool open() const { return open_; }
  const std::optional<SafeArea>& area() const { return area_; }
  engine::Vec3 camera() const { return camera_; }  // where the camera stood
  // The objects the answer acted on, as measured at the stop; valid after Close.
  std::vector<Staged> ActedOn() const;

 private:
  struct Candidate {
    engine::Ref<engine::SceneObject> object;
    engine::Vec3 position{0, 0, 0};
    bool prop = false;
    bool actedOn = false;
    Staged seen;
  };
  void Mark(const std::string& name);

  int stop_ = 0;
  bool open_ = false;
  bool selected_ = false;
  std::optional<SafeArea> area_;
  engine::Vec3 camera_{0, 0, 0};
  std::vector<Candidate> candidates_;
};

}  // namespace staging
