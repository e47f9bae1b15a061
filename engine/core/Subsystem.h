#pragma once

namespace engine {

class World;
class SceneObject;
class Component;

// An engine facility plugged into the frame (physics, UI input, tweens, animation, render).
// Each hook runs at its place in the frame order.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void FrameBegin() {}                      // after the frame clock moved
  virtual void PhysicsStep(float dt) { (void)dt; }  // after every FixedUpdate of the step
  virtual void Input() {}                           // pointer events to the UI
  virtual void Tweens() {}                          // after routines and delayed calls
  virtual void Animate() {}                         // animation state time and events
  virtual void Render() {}
  virtual void ObjectDestroyed(SceneObject& object) { (void)object; }  // before removal
  virtual void SceneLoaded() {}
  virtual void Quit() {}
};

}  // namespace engine
