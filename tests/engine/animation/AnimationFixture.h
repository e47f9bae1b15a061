// Shared set-up for animator tests: a registry, a world, a recorder of fired events.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace animtest {

// Receives events as "Mark(label)" and remembers what fired when.
struct EventRecorder : engine::Behaviour {
  // The frame is the world's frameCount at the moment the event ran, which is 1 during the first
  // Step.
  struct Hit {
    std::string label;
    long frame;
  };
  std::vector<Hit> hits;
  std::vector<int> counts;

  void Mark(const std::string& label) { hits.push_back({label, world().time().frameCount}); }
  void Count(int n) { counts.push_back(n); }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.label);
    return out;
  }
  // Clip events find their receiver by these operation names, so a method left out here could not
  // be called from an event.
  static void Describe(engine::TypeBuilder<EventRecorder>& b) {
    b.Op("Mark", &EventRecorder::Mark).Op("Count", &EventRecorder::Count);
  }
};

inline engine::AnimationEvent Mark(float time, std::string label) {
  return {time, "Mark", engine::Arg(std::move(label))};
}

// Leaves speed at its default; a test that wants another value sets it on the controller's states
// before Build.
inline engine::AnimatorState State(std::string name, float length, bool loop = false, std::string tag = {},
                                   std::vector<engine::AnimationEvent> events = {}, std::string next = {}) {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.tag = std::move(tag);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  s.events = std::move(events);
  return s;
}

struct AnimationFixture {
  // Declared before the world that is built on it, so it is destroyed after that world.
  engine::TypeRegistry types;
  std::unique_ptr<engine::World> world;
  engine::AnimatorController controller;
  // These three stay null until Build, and point at things the world holds: once the object is
  // destroyed they dangle.
  engine::SceneObject* object = nullptr;
  engine::Animator* animator = nullptr;
  EventRecorder* recorder = nullptr;

  // Types are registered before anything is created from them. The log is shared between tests, so
  // it is emptied here to let a test count its own messages from zero.
  AnimationFixture() {
    engine::RegisterAnimationTypes(types);
    types.Register<EventRecorder>("EventRecorder");
    world = std::make_unique<engine::World>(types);
    controller.assetName = "test/hero";
    engine::log::Clear();
  }

  // Validates the controller (as loading does) and builds an object playing it.
  engine::Animator& Build() {
    // An empty string means the controller passed. Throwing makes a test with a badly written
    // controller fail at set-up, before an animator plays it.
    const std::string err = controller.Validate();
    if (!err.empty()) throw std::runtime_error(err);
    object = &world->CreateObject("model");
    // The recorder sits on the same object as the animator, because that is where clip events look
    // for their operations.
    recorder = &object->AddComponent<EventRecorder>();
    animator = &object->AddComponent<engine::Animator>();
    animator->controller = &controller;
    return *animator;
  }

  // The world caps a frame at 1/3 s of real time, so a larger realDt advances less than n *
  // realDt.
  void Frames(int n, float realDt) {
    for (int i = 0; i < n; ++i) world->Step(realDt);
  }
};

}  // namespace animtest
