#pragma once
#include <string>
#include <string_view>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;
class SceneObject;

// Base of game behaviours: per-frame callbacks, routines and delayed calls.
class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnApplicationQuit() {}

  // Runs the routine's first segment now; the rest follows its waits. Owned by this behaviour.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  // Calls this behaviour's operation `op` after `delay` game seconds.
  void Invoke(std::string op, float delay);
  void CancelInvoke();
  bool IsInvoking(std::string_view op) const;
  // Calls `op` on every behaviour of this object that has it.
  void SendMessage(std::string_view op, const Arg& arg = {}, bool requireReceiver = true);

 private:
  friend class World;
  bool started_ = false;
  uint8_t frameCallbacks_ = 0;  // FrameCallback bits: the per-frame lists it is on
  // Its places in the world's FixedUpdate, Update and LateUpdate lists and the list of all.
  size_t slots_[4] = {};
};

}  // namespace engine
