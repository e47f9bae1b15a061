// Tutorial text, tutorial hand and the press effect of buttons.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "game/presentation/ButtonClick.h"
#include "game/presentation/HandTutorial.h"
#include "game/presentation/TextAnim.h"
#include "game/presentation/UiPoint.h"
#include "tests/game/presentation/PresentationWorld.h"

using namespace presentationtest;

namespace {

struct TypewriterCase {
  // Used as the suffix of the generated test name, so it has to be unique within the suite and
  // free of spaces and punctuation.
  const char* name;
  float timeScale;
  std::string text;
  std::vector<std::string> every50ms;  // the label after each further 0.05 real seconds
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures in place
// of a dump of the struct's bytes.
void PrintTo(const TypewriterCase& c, std::ostream* os) { *os << c.name; }

class Typewriter : public ::testing::TestWithParam<TypewriterCase> {};

TEST_P(Typewriter, WritesOneCharacterPerFiftyRealMilliseconds) {
  const TypewriterCase& c = GetParam();
  PresentationWorld pw;
  engine::SceneObject& o = pw.world->CreateObject("Tip");
  auto& label = o.AddComponent<engine::Text>();
  auto& anim = o.AddComponent<TextAnim>();
  anim.text = c.text;
  pw.Step();
  EXPECT_EQ(label.text, c.text);  // the whole text from its first frame
  // Set after the first frame, just before writing starts. Progress is measured with unscaledTime
  // below, so the cases at scale 0.01 and 0 must keep the same pace as the one at scale 1.
  pw.world->time().timeScale = c.timeScale;
  anim.WriteText();
  EXPECT_EQ(label.text, "");
  const double start = pw.world->time().unscaledTime;
  // Each character is pinned from both sides: the label is read shortly before the multiple of
  // 0.05 and again just after it. The margins of 1.5 and 0.5 frames allow for ticks that can only
  // happen on a frame.
  for (size_t k = 0; k < c.every50ms.size(); ++k) {
    // Just before the k+1-th tick the label still shows k characters.
    pw.StepUntil([&] { return pw.world->time().unscaledTime - start >= 0.05 * (k + 1) - 1.5 * kFrame; });
    // The first tick has no predecessor, so k == 0 is handled apart; k - 1 would wrap around on an
    // unsigned index.
    EXPECT_EQ(label.text, k == 0 ? "" : c.every50ms[k - 1]) << "before tick " << k + 1;
    pw.StepUntil([&] { return pw.world->time().unscaledTime - start >= 0.05 * (k + 1) + 0.5 * kFrame; });
    EXPECT_EQ(label.text, c.every50ms[k]) << "after tick " << k + 1;
  }
  // Runs on past the last character to show that the finished text stays and nothing is appended.
  pw.Step(30);
  EXPECT_EQ(label.text, c.text);
}

// The frozen case would never advance on scaled time. The UTF-8 text is six bytes but four
// characters, since \xc3\xa9 and \xc3\xa0 take two bytes each; it must finish in four ticks and
// never show half a character.
INSTANTIATE_TEST_SUITE_P(TextAnim, Typewriter,
                         ::testing::Values(TypewriterCase{"NormalTime", 1, "Tap!", {"T", "Ta", "Tap", "Tap!"}},
                                           TypewriterCase{
                                               "NearlyFrozenTime", 0.01f, "Tap!", {"T", "Ta", "Tap", "Tap!"}},
                                           TypewriterCase{"FrozenTime", 0, "Go", {"G", "Go"}},
                                           TypewriterCase{"WholeCharactersOfUtf8",
                                                          1,
                                                          "d\xc3\xa9j\xc3\xa0",
                                                          {"d", "d\xc3\xa9", "d\xc3\xa9j", "d\xc3\xa9j\xc3\xa0"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextAnim, EmptyTextEndsAtOnceWithAnEmptyLabel) {
  PresentationWorld pw;
  engine::SceneObject& o = pw.world->CreateObject("Tip");
  auto& label = o.AddComponent<engine::Text>();
  // Seeded so that the first frame has to overwrite it; an untouched label would otherwise look
  // the same as a correctly emptied one.
  label.text = "placeholder";
  o.AddComponent<TextAnim>();
  pw.Step();
  EXPECT_EQ(label.text, "");
  o.GetComponent<TextAnim>()->WriteText();
  // Ten more frames give a tick the chance to run with no character left to write.
  pw.Step(10);
  EXPECT_EQ(label.text, "");
}

// A canvas with a row of three option slots and the hand beside it.
struct HandScene {
  // The slots sit at -300, 0 and 300 from the centre of the row. The hand lives under another
  // parent, so its local position cannot simply be copied from a slot.
  HandScene() {
    engine::SceneObject& canvas = pw.Canvas();
    row = &pw.Ui("Row", canvas, {900, 200}, {0, -600});
    for (int k = 0; k < 3; ++k) pw.Ui("Slot " + std::to_string(k), *row, {200, 200}, {-300.0f + 300 * k, 0});
    engine::SceneObject& panel = pw.Ui("Panel", canvas, {400, 400}, {200, 300});
    // With a scale of 2, one local unit of the hand covers two canvas units, so a world offset
    // used unconverted would overshoot.
    panel.transform().SetLocalScale({2, 2, 1});  // the hand sits in a scaled panel
    hand = &pw.Ui("Hand", panel, {80, 80}, {10, 10});
    engine::SceneObject& cam = pw.world->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<engine::Camera>();
    tutorial = &hand->AddComponent<HandTutorial>();
    tutorial->point = &row->transform();
    tutorial->cam = camera;
    pw.Step();
  }
  PresentationWorld pw;
  engine::SceneObject* row;
  engine::SceneObject* hand;
  engine::Camera* camera;
  HandTutorial* tutorial;
};

TEST(HandTutorial, PutsTheHandOnTheChosenChildAndLogsItsScreenPoint) {
  for (int child : {0, 2}) {
    SCOPED_TRACE(child);
    HandScene s;
    s.tutorial->child = child;
    engine::log::Clear();
    s.tutorial->Assign();
    const engine::Vec3 target = *UiWorldPosition(s.row->transform().GetChild(static_cast<size_t>(child))->gameObject());
    const engine::Vec3 placed = *UiWorldPosition(*s.hand);
    EXPECT_NEAR(placed.x, target.x, 1e-3);
    EXPECT_NEAR(placed.y, target.y, 1e-3);
    // Pins the target itself, so that hand and slot cannot agree on a wrong place: the canvas
    // centre is at x = 540, which puts child 0 at 240 and child 2 at 840.
    EXPECT_NEAR(target.x, 540 - 300 + 300 * child, 1e-3);
    const std::string name = "Slot " + std::to_string(child);
    ASSERT_EQ(engine::log::Lines().size(), 1u);
    const std::string& line = engine::log::Lines()[0].text;
    // rfind with start position 0 is a starts-with test. The name and the opening bracket are
    // fixed; the coordinates after them are not compared.
    EXPECT_EQ(line.rfind(name + " (", 0), 0u) << line;
  }
}

TEST(HandTutorial, MissingPiecesLeaveTheHandWhereItIs) {
  struct Case {
    const char* name;
    int child;
    bool point, cam;
  };
  // The row has children 0 to 2, so 3 is the first index past the end. The two cases with a
  // missing piece use the valid child 0, so that just one thing is wrong at a time.
  const Case cases[] = {{"child past the end", 3, true, true},
                        {"negative child", -1, true, true},
                        {"no point", 0, false, true},
                        {"no camera", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandScene s;
    s.tutorial->child = c.child;
    if (!c.point) s.tutorial->point = nullptr;
    if (!c.cam) s.tutorial->cam = nullptr;
    const engine::Vec3 before = *UiWorldPosition(*s.hand);
    s.tutorial->Assign();
    EXPECT_EQ(*UiWorldPosition(*s.hand), before);
  }
}

TEST(ButtonClick, APressMakesTheEffectOnlyOnAnInteractableButton) {
  for (bool interactable : {true, false}) {
    SCOPED_TRACE(interactable);
    PresentationWorld pw;
    engine::SceneObject& effect = pw.world->NewTemplate("Sparkle");
    engine::SceneObject& canvas = pw.Canvas();
    engine::SceneObject& button = pw.Ui("Play", canvas, {300, 120}, {0, -400});
    button.AddComponent<engine::Image>();
    button.AddComponent<engine::Button>().interactable = interactable;
    button.AddComponent<ButtonClick>().particles = &effect;
    engine::SceneObject& label = pw.Ui("Label", button, {300, 120});
    label.AddComponent<engine::Text>().raycastTarget = true;  // the press lands on the label
    pw.Step();
    // The button is 300 wide around (540, 560), so x = 640 is inside it but off centre. That
    // separates the place of the press from the place of the effect, which is expected at 540.
    engine::UiInput::Of(*pw.world).Press({540 + 100, 560});
    pw.Step();
    // The template has the same name but is not found by Find, as the non-interactable case needs
    // a null here. What is found is therefore a copy.
    engine::SceneObject* copy = pw.world->Find("Sparkle");
    if (!interactable) {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), engine::Vec3(540, 560, 0));  // the label's place
    EXPECT_EQ(copy->transform().rotation(), engine::Quat(1, 0, 0, 0));
    engine::Ref<engine::SceneObject> live = copy;
    // Together with the 0.2 seconds below, this brackets a life of two seconds. The casts cut
    // fractions of a frame off, which the margins of 0.1 second absorb.
    pw.Step(static_cast<int>(1.9 / kFrame));
    EXPECT_TRUE(live);
    pw.Step(static_cast<int>(0.2 / kFrame));
    EXPECT_FALSE(live);
  }
}

}  // namespace
