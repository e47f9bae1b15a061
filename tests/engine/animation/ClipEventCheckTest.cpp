// The content check of clip events: each reaches an operation on the animator's object, with an
// argument it takes, and a state argument names a state that object's controllers have.
#include <gtest/gtest.h>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipEventCheck.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// Its three operations cover the argument shapes the table needs: none, an int and a string.
// ArgIsState follows the Op for Pose, so only Pose's string is held to be a state name; Pick's
// argument is checked by type alone.
struct Receiver : Behaviour {
  void Ping() {}
  void Pick(int) {}
  void Pose(const std::string&) {}
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Op("Ping", &Receiver::Ping).Op("Pick", &Receiver::Pick).Op("Pose", &Receiver::Pose).ArgIsState();
  }
};

struct EventCase {
  const char* name;
  AnimationEvent event;
  bool receiverOnModel;
  std::string expected;  // "" for none; the part after "state 'Run': the event at ..."
};

// Start of each expected message. The asset name "hero/normal" set in the test shows up as the
// file animations/hero.json and the path /normal, states/0 is Run's place in the controller's
// list, and 0.2 is the time each row gives its event.
const std::string kAt = "animations/hero.json: /normal/states/0/events: state 'Run': the event at 0.2 s calls ";

// Rows with an empty last field must pass without a word; the others give the complete error.
// receiverOnModel decides whether the model has a Receiver beside its Animator, so "Play" with
// false shows that the Animator's own operations count as well.
std::vector<EventCase> Cases() {
  return {
      {"SoundCall", {0.2f, "Pick", Arg(2)}, true, ""},
      {"NumberConvertsAndNoArgumentIsZero", {0.2f, "Pick", Arg(1.5f)}, true, ""},
      {"AnimatorsOwnOperation", {0.2f, "Play", Arg(std::string("Run"))}, false, ""},
      {"StateThatExists", {0.2f, "Pose", Arg(std::string("Wave"))}, true, ""},
      {"OperationOnlyOnTheParent",
       {0.2f, "Ping", {}},
       false,
       kAt + "'Ping'; expected an operation of a component on 'Hero/Model' (scenes/a.json: object \"Hero/Model\")"},
      {"UnknownOperation",
       {0.2f, "Missing", {}},
       true,
       kAt + "'Missing'; expected an operation of a component on 'Hero/Model' (scenes/a.json: object \"Hero/Model\")"},
      {"StringToAnInt",
       {0.2f, "Pick", Arg(std::string("two"))},
       true,
       kAt + "'Pick' with a string; expected an int, which it takes"},
      // A state call without a name plays "", which no controller has.
      {"PlayWithoutArgument",
       {0.2f, "Play", {}},
       false,
       kAt + "'Play' without a state name; expected the name of a state of the controllers on 'Hero/Model' "
             "(scenes/a.json: object \"Hero/Model\") as its argument"},
      {"StateCallWithAnEmptyName",
       {0.2f, "Pose", Arg(std::string())},
       true,
       kAt + "'Pose' without a state name; expected the name of a state of the controllers on 'Hero/Model' "
             "(scenes/a.json: object \"Hero/Model\") as its argument"},
      {"StateThatDoesNotExist",
       {0.2f, "Pose", Arg(std::string("Bow"))},
       true,
       kAt + "'Pose' with \"Bow\"; expected a state of the controllers on 'Hero/Model' (scenes/a.json: object "
             "\"Hero/Model\")"},
  };
}

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class ClipEvents : public ::testing::TestWithParam<EventCase> {};

}  // namespace

// Builds a parent and a child with the Animator on the child, so events are looked up on
// 'Hero/Model' and not on 'Hero'.
TEST_P(ClipEvents, ReportsWhatCannotReachItsReceiver) {
  const EventCase& c = GetParam();
  TypeRegistry types;
  RegisterAnimationTypes(types);
  types.Register<Receiver>("Receiver");
  World world(types);
  AnimatorController controller;
  controller.assetName = "hero/normal";
  AnimatorState run;
  run.name = "Run";
  run.length = 1;
  // The event sits on Run, the first state, while Wave carries none and is there as a valid name
  // for Pose to ask for.
  run.events = {c.event};
  AnimatorState wave;
  wave.name = "Wave";
  controller.states = {run, wave};

  auto& parent = world.CreateObject("Hero");
  parent.AddComponent<Receiver>();  // on the parent: never reached by the child's events
  auto& model = world.CreateObject("Model", &parent);
  model.AddComponent<Animator>().controller = Ref<AnimatorController>(&controller);
  if (c.receiverOnModel) model.AddComponent<Receiver>();

  std::vector<std::string> errors;
  CheckClipEvents(world, SceneSources("scenes/a.json"), errors);
  // Compares the whole list, so a second error for the same event fails the case just as a wrong
  // or absent one does.
  EXPECT_EQ(errors, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
}

// Each row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, ClipEvents, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });
