// The content check that every clip event reaches an operation on the animator's object.
#include <gtest/gtest.h>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipEventCheck.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
struct Receiver : Behaviour {
  void Ping() {}
  static void Describe(TypeBuilder<Receiver>& t) { t.Op("Ping", &Receiver::Ping); }
};
}  // namespace

TEST(ClipEventCheck, ReportsEventsWithNoOperationOnTheirObject) {
  TypeRegistry types;
  RegisterAnimationTypes(types);
  types.Register<Receiver>("Receiver");
  World world(types);
  AnimatorController controller;
  controller.assetName = "hero/normal";
  AnimatorState run;
  run.name = "Run";
  run.length = 1;
  run.events = {{0.2f, "Ping", {}}, {0.4f, "Missing", {}}, {0.6f, "Missing", {}}, {0.8f, "Play", Arg(std::string("Run"))}};
  controller.states = {run};

  auto& parent = world.CreateObject("Hero");
  parent.AddComponent<Receiver>();  // on the parent: does not count for the child's animator
  auto& model = world.CreateObject("Model", &parent);
  model.AddComponent<Animator>().controller = Ref<AnimatorController>(&controller);

  std::vector<std::string> errors;
  CheckClipEvents(world, "scenes/a.json", errors);
  ASSERT_EQ(errors.size(), 2u);  // Ping is not on Model; Missing reported once; Play is the animator's own
  EXPECT_EQ(errors[0],
            "scenes/a.json: 'Hero/Model': controller 'hero/normal' state 'Run' has an event calling 'Ping'; "
            "expected an operation of a component on that object");
  EXPECT_NE(errors[1].find("calling 'Missing'"), std::string::npos);

  model.AddComponent<Receiver>();
  errors.clear();
  CheckClipEvents(world, "scenes/a.json", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Missing'"), std::string::npos);
}
