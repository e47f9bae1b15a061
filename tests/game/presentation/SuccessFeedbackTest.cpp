// The event hub, the scene listeners and the praise banner.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/Gameplay.h"
#include "game/presentation/EventsListener.h"
#include "game/presentation/EventsManager.h"
#include "game/presentation/FeedbackCtrl.h"
#include "tests/game/level/LevelKit.h"
#include "tests/game/presentation/PresentationWorld.h"

using namespace presentationtest;

namespace {

// Objects already marked destroyed can still be in the list, so they are skipped by flag. The name
// must match in full, which works for banners because a copy keeps its template's name; the
// template itself must not show up in the count, or tests that want zero would fail.
int CountNamed(const engine::World& w, const std::string& name) {
  int n = 0;
  for (const auto& o : w.objects())
    if (o->alive() && !o->destroyed() && o->name() == name) ++n;
  return n;
}

// Compares the entire text and the Info level, so a search for "1" is not satisfied by "10" or by
// a longer message that contains it.
size_t LogCount(const std::string& line) {
  size_t n = 0;
  for (const auto& l : engine::log::Lines()) n += l.level == engine::LogLevel::Info && l.text == line ? 1 : 0;
  return n;
}

// Scene 0 holds the hub; scene k > 0 a listener praising `praised[k]` with template "Praise k".
struct HubBuild {
  // `praised` needs at least one entry, since scene 0 is filled in unconditionally; that entry is
  // only a placeholder for the hub scene. With {{}, {1}} there are two scenes, and scene 1 praises
  // number 1 with templates[0].
  explicit HubBuild(std::vector<std::vector<int>> praised) : lists(std::move(praised)) {
    for (size_t k = 1; k < lists.size(); ++k) {
      engine::SceneObject& t = pw.world->NewTemplate("Praise " + std::to_string(k));
      templates.push_back(&t);
    }
    std::vector<leveltest::LevelWorld::Builder> scenes(lists.size());
    scenes[0] = [](engine::World& w) { w.CreateObject("Hub").AddComponent<EventsManager>(); };
    // These builders run later, inside Load, and reach `templates` and `lists` through `this`. A
    // HubBuild must therefore stay where it was constructed: a copy or move would leave them
    // pointing at the old object.
    for (size_t k = 1; k < lists.size(); ++k)
      scenes[k] = [this, k](engine::World& w) {
        auto& l = w.CreateObject("Listener").AddComponent<EventsListener>();
        l.prefabFeedback = templates[k - 1];
        l.congratsChallenges = lists[k];
      };
    pw.SetScenes(scenes);
  }
  // The step after the load gives new components their first frame, in which a listener
  // subscribes. Load scene 0 before a listener scene, or there is no hub to subscribe to. A failed
  // ASSERT returns from this helper alone; the calling test goes on.
  void Load(int scene) {
    ASSERT_EQ(pw.world->LoadSceneNow(scene), "");
    pw.Step();
  }
  void Announce(int n) {
    ASSERT_TRUE(EventsManager::Instance);
    EventsManager::Instance->OnSuccessChallenge(n);
  }
  int Banners(int scene) const { return CountNamed(*pw.world, "Praise " + std::to_string(scene)); }

  // Declared first and so constructed first, which lets the constructor body create templates in
  // its world. `templates` merely points at objects of that world.
  PresentationWorld pw;
  std::vector<std::vector<int>> lists;
  std::vector<engine::SceneObject*> templates;
};

TEST(EventHub, FirstHubSurvivesLoadsAndALaterOneRemovesItself) {
  PresentationWorld pw;
  pw.SetScenes({[](engine::World& w) { w.CreateObject("Hub A").AddComponent<EventsManager>(); },
                [](engine::World& w) { w.CreateObject("Hub B").AddComponent<EventsManager>(); }});
  ASSERT_EQ(pw.world->LoadSceneNow(0), "");
  pw.Step();
  // Kept as a plain pointer to compare identity after the second load: a hub that was replaced by
  // an equal one would also leave Instance set, but at another address.
  EventsManager* first = EventsManager::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(Links().HubAlive());
  ASSERT_EQ(pw.world->LoadSceneNow(1), "");
  pw.Step();
  EXPECT_EQ(EventsManager::Instance.get(), first);
  EXPECT_NE(pw.world->Find("Hub A"), nullptr);
  EXPECT_EQ(pw.world->Find("Hub B"), nullptr);
}

TEST(EventHub, AnnouncingWithNoListenerDoesNothing) {
  // One empty list means one scene, the hub's, with no listener scene at all.
  HubBuild b(std::vector<std::vector<int>>(1));
  b.Load(0);
  b.Announce(4);
  EXPECT_EQ(EventsManager::Instance->ActionSuccessChallenge.size(), 0u);
}

TEST(PraiseListener, PraisesOnlyItsNumbersAndLogsEveryOne) {
  struct Case {
    const char* name;
    std::vector<int> praised;
    std::vector<int> announced;
    int wantBanners;
  };
  // Zero counts as a normal number, and repeats are not merged: {3, 3} gives two banners. In
  // "mixed", 0 and 2 are on the list and 1 is not, so three announcements give two banners.
  const Case cases[] = {
      {"one praised number", {1, 3}, {1}, 1},    {"announced twice", {1, 3}, {3, 3}, 2},
      {"not in the list", {1, 3}, {2, 0, 4}, 0}, {"mixed", {0, 2}, {0, 1, 2}, 2},
      {"empty list", {}, {0, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HubBuild b({{}, c.praised});
    b.Load(0);
    b.Load(1);
    // Drops what the two loads logged, so the counts below come from the announcements alone.
    engine::log::Clear();
    for (int n : c.announced) b.Announce(n);
    EXPECT_EQ(b.Banners(1), c.wantBanners);
    // The set visits each distinct number once and the log must hold it as often as it was
    // announced. For {3, 3} that is one pass wanting two lines; for {2, 0, 4} each number is
    // logged once although no banner appears.
    for (int n : std::set<int>(c.announced.begin(), c.announced.end()))
      EXPECT_EQ(LogCount(std::to_string(n)),
                static_cast<size_t>(std::count(c.announced.begin(), c.announced.end(), n)));
  }
}

TEST(PraiseListener, AnUnloadedScenesListenerHearsNothingMore) {
  HubBuild b({{}, {1}, {1}});
  b.Load(0);
  b.Load(1);
  EXPECT_EQ(EventsManager::Instance->ActionSuccessChallenge.size(), 1u);
  b.Load(2);
  // Still one: the listener of scene 1 has left and that of scene 2 has joined. A count of two
  // would mean the unloaded listener is still subscribed.
  EXPECT_EQ(EventsManager::Instance->ActionSuccessChallenge.size(), 1u);
  // Both scenes praise number 1, but with differently named templates, so the name of the banner
  // tells which listener answered.
  b.Announce(1);
  EXPECT_EQ(b.Banners(1), 0);
  EXPECT_EQ(b.Banners(2), 1);
}

TEST(PraiseListener, WithoutAHubItCannotSubscribeAndSaysSo) {
  HubBuild b({{}, {1}});
  b.Load(1);  // the boot scene with the hub never ran
  // Instance is shared by the whole process, so this also needs the hubs of tests that ran earlier
  // to have gone away together with their worlds.
  EXPECT_FALSE(EventsManager::Instance);
  EXPECT_FALSE(b.pw.world->FindComponent<EventsListener>()->subscribed());
  EXPECT_TRUE(engine::log::Contains("no event hub", engine::LogLevel::Warning));
}

TEST(PraiseListener, PassedStopsOfARealLevelPopBannersForTheirNumbers) {
  PresentationWorld pw;
  leveltest::LevelKit kit;
  kit.ThreeStops();
  leveltest::InstallFakes();
  kit.InstallTemplates(*pw.world);
  engine::SceneObject& praise = pw.world->NewTemplate("Praise");
  Gameplay* g = nullptr;
  pw.SetScenes({[](engine::World& w) { w.CreateObject("Hub").AddComponent<EventsManager>(); },
                [&](engine::World& w) {
                  g = &kit.Build(w);
                  auto& l = w.CreateObject("Listener").AddComponent<EventsListener>();
                  l.prefabFeedback = &praise;
                  l.congratsChallenges = {0, 2};
                }});
  ASSERT_EQ(pw.world->LoadSceneNow(0), "");
  pw.Step();
  ASSERT_EQ(pw.world->LoadSceneNow(1), "");
  pw.Step();
  g->StartGame();
  // The counts are running totals. Stop 0 is on the list and gives one banner, stop 1 is not and
  // leaves it at one, stop 2 brings it to two. No frame runs between the picks, so the first
  // banner cannot expire before the last count.
  const std::pair<int, int> picks[] = {{1, 1}, {2, 1}, {1, 2}};  // option, banners after it
  for (auto [option, want] : picks) {
    g->ActiveTimeStop();
    g->Options(option);
    EXPECT_EQ(CountNamed(*pw.world, "Praise"), want) << "stop " << g->currentStop() - 1;
  }
}

// ---------------------------------------------------------------- the banner

struct Banner {
  // The controller is added before its parts exist and wired afterwards; that works because no
  // frame runs until the Step at the end. Both colours start at alpha 0, so any later opacity
  // comes from the controller's fade.
  explicit Banner(PresentationWorld& pw) {
    engine::World& w = *pw.world;
    root = &w.CreateObject("Banner");
    auto& ctrl = root->AddComponent<FeedbackCtrl>();
    bg = &w.CreateObject("Background", root);
    bg->AddComponent<engine::Image>().color.a = 0;
    text = &w.CreateObject("Word", root);
    text->AddComponent<engine::Text>().color.a = 0;
    ctrl.background = bg->GetComponent<engine::Image>();
    ctrl.textFeedback = text->GetComponent<engine::Text>();
    pw.Step();  // its first frame
    // Read after the first step, so sample times count from the frame in which the banner first
    // ran, not from its creation.
    born = w.time().time;
  }
  engine::SceneObject* root;
  engine::SceneObject* bg;
  engine::SceneObject* text;
  double born = 0;
};

TEST(PraiseBanner, BackgroundAndWordFadeInDriftPastEachOtherAndLeaveToOppositeSides) {
  PresentationWorld pw;
  Banner b(pw);
  // A Ref turns false once the object is destroyed, which the end of this test relies on; the
  // plain pointer in Banner cannot tell.
  engine::Ref<engine::SceneObject> root = b.root;
  struct Sample {
    // Seconds since `born`. The two x values mirror each other in each row. For 0.6 the factor
    // 0.7071 is sin(45 degrees), an ease-out sine at half its time: the background is at -10 +
    // 14.14 = 4.14 and the word at -4.14.
    double at;
    float bgX, textX, alpha;
    float tol;
  };
  // 0.1: halfway in; 0.6: the ease-out-sine drift at 0.707 of its way; 1.05: settled at the
  // far ends of the drift, leaving; 1.6: gone out.
  const Sample samples[] = {
      {0.1, -5, 5, 0.5f, 0.6f},
      {0.6, -10 + 20 * 0.7071f, 10 - 20 * 0.7071f, 1, 0.6f},
      {1.0, 10, -10, 1, 0.3f},
      {1.6, 530, -530, 0, 0.01f},
  };
  for (const Sample& s : samples) {
    // The half frame of slack picks the frame nearest to the sample time; without it, rounding in
    // the summed clock could push the reading one frame later.
    pw.StepUntil([&] { return pw.world->time().time - b.born >= s.at - kFrame / 2; });
    SCOPED_TRACE(s.at);
    EXPECT_NEAR(b.bg->transform().localPosition().x, s.bgX, s.tol);
    EXPECT_NEAR(b.text->transform().localPosition().x, s.textX, s.tol);
    EXPECT_NEAR(b.bg->GetComponent<engine::Image>()->color.a, s.alpha, 0.1f);
    EXPECT_NEAR(b.text->GetComponent<engine::Text>()->color.a, s.alpha, 0.1f);
  }
  // Brackets the lifetime of two seconds: the banner is still there at 1.95 and gone by 2.05.
  pw.StepUntil([&] { return pw.world->time().time - b.born >= 1.95; });
  EXPECT_TRUE(root);
  pw.StepUntil([&] { return pw.world->time().time - b.born >= 2.05; });
  EXPECT_FALSE(root);
}

TEST(PraiseBanner, PicksEachOfTheSevenWordsAndNothingElse) {
  PresentationWorld pw;
  std::vector<engine::Text*> words;
  // With seven words picked evenly, the chance that 200 banners miss one is about 7 * (6/7)^200,
  // less than one in a trillion, so the exact set comparison below is not flaky.
  for (int k = 0; k < 200; ++k) {
    engine::SceneObject& root = pw.world->CreateObject("Banner");
    auto& ctrl = root.AddComponent<FeedbackCtrl>();
    ctrl.background = &pw.world->CreateObject("Background", &root).AddComponent<engine::Image>();
    ctrl.textFeedback = &pw.world->CreateObject("Word", &root).AddComponent<engine::Text>();
    words.push_back(ctrl.textFeedback.get());
  }
  // A single frame is enough to fill in the words and far too short for a banner to expire, so the
  // collected label pointers are still valid when they are read.
  pw.Step();
  std::set<std::string> seen;
  for (engine::Text* t : words) seen.insert(t->text);
  const std::set<std::string> want = {"AWESOME!", "WELL DONE!",  "AMAZING!", "WOW!",
                                      "COOOOOL!", "KEEP IT UP!", "GOOD JOB!"};
  EXPECT_EQ(seen, want);
}

}  // namespace
