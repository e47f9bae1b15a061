// The time-stop loop: time-scale ramps, tutorial freeze, countdown and time-out.
#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "tests/game/level/LevelTestBase.h"

using namespace leveltest;

namespace {

// Tests the life of a time stop from opening to resolution. ActiveTimeStop opens it and shows the
// buttons and the countdown; FixedUpdate then lowers the time scale, and after the stop is
// resolved raises it again. Some tests call FixedUpdate by hand to count ramp steps, others run
// whole frames through lw.Step so that real time, physics steps and the bar interact. The
// countdown runs on unscaled time while the time-out is noticed in a physics step, which is why
// the scale affects how late a stop closes.
class TimeStop : public LevelTest {};

// The scale falls by 0.03 a step: from 1.00, 31 steps give 0.07, still above the floor, and the
// 32nd gives 0.04, where it rests. It then rises by 0.1 a step: nine give 0.94, the tenth 1.04.
// The overshoot stays, so the next stop may start from a little over 1, as in the later rows.
TEST_F(TimeStop, RampsDownToTheFirstValueBelowTheFloorAndBackUpByATenth) {
  struct Case {
    float start;
    int downSteps;
    float floor;
    int upSteps;
    float end;
  };
  const Case cases[] = {
      {1.00f, 32, 0.04f, 10, 1.04f},  // the usual first stop
      {1.02f, 33, 0.03f, 10, 1.03f},  // a stop after an earlier one
      {1.03f, 33, 0.04f, 10, 1.04f}, {1.05f, 34, 0.03f, 10, 1.03f},
      {0.51f, 16, 0.03f, 10, 1.03f}, {0.045f, 0, 0.045f, 10, 1.045f},  // already below the floor: left alone
  };
  // One stop for each of the six cases, which run one after another in the same level.
  for (int stop = 1; stop <= 6; ++stop) kit.Record(stop, 1, true);
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    g->ActiveTimeStop();
    // Set after the stop has opened, so the ramp begins at exactly the case's value and not where
    // the previous case ended.
    Scale() = c.start;
    int steps = 0;
    // The limit of 100 turns a ramp that stalls into a failed count instead of an endless loop.
    while (Scale() >= Gameplay::kFloor && steps < 100) {
      g->FixedUpdate();
      ++steps;
    }
    EXPECT_EQ(steps, c.downSteps);
    EXPECT_NEAR(Scale(), c.floor, 1e-5);
    for (int k = 0; k < 20; ++k) g->FixedUpdate();  // the floor holds while the stop is open
    EXPECT_NEAR(Scale(), c.floor, 1e-5);
    g->Options(1);
    steps = 0;
    while (Scale() < 1 && steps < 100) {
      g->FixedUpdate();
      ++steps;
    }
    EXPECT_EQ(steps, c.upSteps);
    EXPECT_NEAR(Scale(), c.end, 1e-5);  // not clamped back to 1
    // One more step past 1 must add nothing: the rise ends at the first value that is not below 1.
    g->FixedUpdate();
    EXPECT_NEAR(Scale(), c.end, 1e-5);
  }
}

TEST_F(TimeStop, OpeningShowsOneButtonPerButtonRecordAndSelectingClosesTheStop) {
  kit.ThreeStops();
  // A disabled record still gets a button, but one that cannot be pressed. The flag is set before
  // Load, while the list is being prepared.
  Eventos& disabled = kit.Record(1, 4, false);
  disabled.disabled = true;
  Load();
  g->ActiveTimeStop();
  EXPECT_TRUE(g->timeStopOpen());
  EXPECT_EQ(Tomas(), (std::vector<int>{1, 2, 4}));  // option 3 has no button
  EXPECT_TRUE(g->btns->activeSelf());
  EXPECT_TRUE(g->countDown->gameObject().activeSelf());
  EXPECT_EQ(g->sombra->GetComponent<engine::Animator>()->currentStateName(), "open");
  const auto& buttons = g->optionButtons();
  EXPECT_TRUE(buttons[0].button->GetComponent<engine::Button>()->interactable);
  // Index 2 is option 4, since option 3 has no button: positions in this list are not option
  // numbers.
  EXPECT_FALSE(buttons[2].button->GetComponent<engine::Button>()->interactable);
  // A button's first child is its tutorial hint, which stays hidden outside a tutorial.
  for (const auto& b : buttons) EXPECT_FALSE(b.button->transform().GetChild(0)->gameObject().activeSelf());
  // Held apart from the button list, so the object's destruction can still be observed after the
  // stop has closed.
  engine::Ref<engine::SceneObject> first = buttons[0].button;

  buttons[1].button->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(g->selectedOption(), 2);
  EXPECT_FALSE(g->timeStopOpen());
  EXPECT_EQ(g->currentStop(), 2);
  EXPECT_EQ(Fake().passes, 1);
  ASSERT_EQ(Fake().sequences.size(), 1u);
  EXPECT_EQ(Fake().sequences[0]->nombre, "s1o2");
  EXPECT_FALSE(g->btns->activeSelf());
  EXPECT_FALSE(g->countDown->gameObject().activeSelf());
  EXPECT_EQ(g->sombra->GetComponent<engine::Animator>()->currentStateName(), "close");
  // The destruction is looked for a frame later, not straight after the click.
  lw.Step();
  EXPECT_FALSE(first);  // the buttons are destroyed
  g->ActiveTimeStop();
  EXPECT_EQ(Tomas(), (std::vector<int>{1, 2}));  // stop 2's records
}

// The bar runs out after the 2 seconds set here, but the stop closes later, once the counter has
// gone kTimeoutPastEmpty below zero and a physics step notices it.
TEST_F(TimeStop, TimesOutAboutOneRealSecondAfterTheBarEmpties) {
  kit.ThreeStops();
  kit.options.seconds = 2;
  Load();
  g->ActiveTimeStop();
  const double opened = lw.world->time().unscaledTime;
  double emptied = -1;
  const int frames = lw.StepUntil([&] {
    // The condition doubles as a recorder: it keeps the first frame at which the counter reached
    // zero and then goes on waiting for the stop to close.
    if (emptied < 0 && g->countdown() <= 0) emptied = lw.world->time().unscaledTime;
    return !g->timeStopOpen();
  });
  ASSERT_GE(frames, 0);
  EXPECT_NEAR(emptied - opened, 2.0, 1.5 * kFrame);
  const double late = lw.world->time().unscaledTime - emptied;
  // Noticed at the first physics step past -1; at the floor scale a step comes every ~0.5 s.
  EXPECT_GT(late, Gameplay::kTimeoutPastEmpty);
  EXPECT_LT(late, Gameplay::kTimeoutPastEmpty + 0.55);
  EXPECT_EQ(g->selectedOption(), 3);
  ASSERT_EQ(Fake().sequences.size(), 1u);
  EXPECT_EQ(Fake().sequences[0]->nombre, "s1o3");
  EXPECT_TRUE(g->gameOver);
  EXPECT_FLOAT_EQ(g->countDown->value(), 2);  // reset for the next stop
}

// In a tutorial the scale is zero from the opening on, so neither the countdown nor the ramp moves
// until an option is chosen.
TEST_F(TimeStop, TutorialFreezesTimeUntilATapAndNeverTimesOut) {
  kit.ThreeStops();
  // Becomes the third button, after options 1 and 2, and shows that a disabled option gets no
  // hint.
  kit.Record(1, 5, true).disabled = true;
  kit.options.tutorial = true;
  kit.options.seconds = 1;
  Load();
  engine::SceneObject* tuto1 = lw.world->Find("Tutorial 1");
  EXPECT_EQ(tuto1, nullptr);  // hidden at set-up (Find sees active objects only)
  g->ActiveTimeStop();
  const auto& buttons = g->optionButtons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_TRUE(buttons[0].button->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(buttons[2].button->transform().GetChild(0)->gameObject().activeSelf());  // disabled: no hint
  ASSERT_NE(lw.world->Find("Tutorial 1"), nullptr);
  // Six hundred frames, far longer than the one-second countdown, which must still read its full
  // value afterwards.
  lw.Step(60 * 10);
  EXPECT_EQ(Scale(), 0.0f);
  EXPECT_TRUE(g->timeStopOpen());
  EXPECT_FLOAT_EQ(g->countdown(), 1);
  g->Options(1);
  EXPECT_FLOAT_EQ(Scale(), Gameplay::kTutorialResume);
  EXPECT_EQ(lw.world->Find("Tutorial 1"), nullptr);
  int steps = 0;
  // From the resume value of 0.05, nine steps of 0.1 reach 0.95 and the tenth 1.05.
  while (Scale() < 1 && steps < 100) {
    g->FixedUpdate();
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_NEAR(Scale(), 1.05f, 1e-5);

  g->ActiveTimeStop();  // stop 2 shows its own tutorial object, stop 3 none
  EXPECT_NE(lw.world->Find("Tutorial 2"), nullptr);
  g->Options(1);
  EXPECT_EQ(lw.world->Find("Tutorial 2"), nullptr);
  g->ActiveTimeStop();
  EXPECT_EQ(lw.world->Find("Tutorial 1"), nullptr);
  EXPECT_EQ(lw.world->Find("Tutorial 2"), nullptr);
  EXPECT_TRUE(g->optionButtons()[0].button->transform().GetChild(0)->gameObject().activeSelf());
}

// Paused time must survive both an open stop and its resolution; a ramp still running would lift
// the scale off zero within the 120 frames.
TEST_F(TimeStop, PauseFreezesTimeAndTheRampDoesNotUndoIt) {
  kit.ThreeStops();
  Load();
  g->ActiveTimeStop();
  g->Pause();
  const double before = lw.world->time().time;
  lw.Step(120);
  EXPECT_EQ(Scale(), 0.0f);
  // Exact equality is right here: at scale zero a frame adds nothing to the scaled clock.
  EXPECT_EQ(lw.world->time().time, before);
  EXPECT_TRUE(g->timeStopOpen());
  g->Options(1);  // outside a tutorial a resolution leaves the scale alone
  lw.Step(120);
  EXPECT_EQ(Scale(), 0.0f);
}

TEST_F(TimeStop, TheBarFollowsTheRealTimeCounterEveryFrame) {
  kit.ThreeStops();
  kit.options.seconds = 3;
  Load();
  g->ActiveTimeStop();
  const engine::Slider& bar = *g->countDown;
  EXPECT_FLOAT_EQ(bar.maxValue(), 3);
  EXPECT_FLOAT_EQ(bar.value(), 3);
  // An independent copy of the countdown, lowered by one real frame per step, against which the
  // counter and the bar are both compared.
  float counter = 3;
  // While time slows to a crawl the bar still drains one real frame per frame, to empty.
  for (int frame = 1; g->timeStopOpen() && frame < 60 * 6; ++frame) {
    lw.Step();
    // Leaves before comparing, because closing the stop refills the bar for the next one.
    if (!g->timeStopOpen()) break;
    counter -= kFrame;
    ASSERT_NEAR(g->countdown(), counter, 1e-4f) << "frame " << frame;
    // The counter goes on below zero towards the time-out while the bar stays at empty.
    ASSERT_NEAR(bar.value(), std::max(counter, 0.0f), 1e-4f) << "frame " << frame;
  }
  EXPECT_LT(Scale(), Gameplay::kFloor + Gameplay::kRampDown);
  // The closing frame is not subtracted from this copy, hence the allowance of one frame.
  EXPECT_LT(counter, -Gameplay::kTimeoutPastEmpty + kFrame) << "drained to the time-out";
}

TEST_F(TimeStop, EachButtonShowsItsRecordsPicture) {
  // Owns the sprites the records refer to. Holding them by pointer keeps their addresses fixed
  // while the vector grows.
  std::vector<std::unique_ptr<engine::Sprite>> pictures;
  for (int toma = 1; toma <= 4; ++toma) {
    pictures.push_back(std::make_unique<engine::Sprite>());
    pictures.back()->caption = "option " + std::to_string(toma);
    // Option 3 has no button, so the third button belongs to option 4; pairing pictures with
    // buttons by position would show the wrong one.
    Eventos& rec = kit.Record(1, toma, toma == 1, "", toma != 3);
    rec.main = engine::Ref<engine::Sprite>(pictures.back().get());
  }
  Load();
  g->ActiveTimeStop();
  const auto& buttons = g->optionButtons();
  ASSERT_EQ(Tomas(), (std::vector<int>{1, 2, 4}));
  for (const auto& b : buttons) {
    const auto* image = b.button->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite.get(), b.record->main.get()) << "option " << b.record->idToma;
    EXPECT_EQ(image->sprite->caption, "option " + std::to_string(b.record->idToma));
  }
}

}  // namespace
