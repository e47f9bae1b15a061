// The armed level played headless from a fresh save: enemies that run to their spots, a wrong
// answer that gets the hero shot, a brute that charges and smashes, and right answers that take
// every enemy down.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/Player.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/characters/EnemyController.h"
#include "game/hero/PlayerController.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/RunLines.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 60 frames a second for 180 seconds is 10800 frames, or three minutes of game time. It bounds
// both play loops, so a level that hangs fails instead of running forever.
constexpr long kMaxFrames = 60L * 60 * 3;

struct Death {
  std::string object, cause;
  // Memberwise equality lets the tests compare whole vectors of deaths, order included.
  bool operator==(const Death&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Death& d) { return os << d.object << " by " << d.cause; }

// One game process that opens the armed level after the boot scene, as `run --scene` does.
struct ArmedLevel {
  ArmedLevel() {
    std::vector<std::string> errors;
    content = engine::Content::Open(std::string(FF_SOURCE_DIR) + "/content", testsupport::GameRegistry(), errors);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    const auto& names = content->sceneNames();
    scene = static_cast<int>(std::find(names.begin(), names.end(), "level03") - names.begin());
    world = std::make_unique<engine::World>(testsupport::GameRegistry(), 1);
    // Kept in memory, so each test starts from a fresh save and leaves none for the next one.
    world->AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.1f);
    content->Install(*world);
    // LoadSceneNow returns an error text, empty on success. The subsystems and the content are in
    // place before the boot scene loads.
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  ~ArmedLevel() { world->Quit(); }

  void Step() {
    world->Step(kFrame);
    // Repeated on each step while the boot scene is active, so the armed level stays the one
    // recorded as last played and boot opens it instead of the first level.
    if (world->ActiveSceneIndex() == 0 && GameCtrl::Instance) GameCtrl::Instance->latestSceneIDPlayed = scene;
  }
  // Plays until the level is won or lost, answering stop k with options[k - 1].
  void Play(std::vector<int> options) {
    for (long f = 0; f < kMaxFrames; ++f) {
      Step();
      Gameplay* g = Gameplay::i.get();
      // Skips the frames of the boot scene and those before Gameplay exists.
      if (!g || world->ActiveSceneIndex() != scene) continue;
      if (g->timeStopOpen() && g->countdown() < 3.0f) {  // a moment of thought, then a tap
        const int stop = g->currentStop();
        // Positions are taken just before the answer is given, because the answer sets the enemies
        // moving or kills them.
        if (stop == 2) lookoutAtStop2 = Where("Lookout");
        if (stop == 3) {
          bruteAtStop3 = Where("Brute");
          const engine::SceneObject* brute = world->Find("Brute");
          const engine::Transform* model = brute ? brute->transform().Find("hulk") : nullptr;
          bruteChanged = model && model->gameObject().activeSelf();
        }
        // Stops count from 1 and options from 0: with {1, 2, 1}, stop 2 gets options[1], which is
        // 2. at() throws if the level opens more stops than the test has answers for.
        g->Options(options.at(static_cast<size_t>(stop - 1)));
      }
      // Waits for the win or lose panel to be showing, not just for the outcome to be decided, so
      // what plays out in between is in the log.
      if ((g->winGame && g->win && g->win->activeInHierarchy()) || (g->lose && g->lose->activeInHierarchy())) {
        won = g->winGame;
        lost = g->lose->activeInHierarchy();
        if (const auto* brute = world->Find("Brute")) bruteAtEnd = brute->transform().position();
        return;
      }
    }
    // Reached when the frame limit runs out. It marks the test failed but does not stop it, and
    // won and lost both stay false.
    ADD_FAILURE() << "the level did not end";
  }
  // Plays one level as `freezeframe run --policy P` does; returns the printed line.
  std::string PlayAs(Player::Policy policy) {
    std::ostringstream out;
    Player player(policy, 1, 1, out);
    for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
      Step();
      player.Tick(*world);
      // Watched on every frame and latched, because the panel may be gone by the time the player
      // is done.
      if (Gameplay* g = Gameplay::i.get(); g && g->lose && g->lose->activeInHierarchy()) lost = true;
    }
    return out.str();
  }
  // Empty when no object has that name, so a caller can tell a missing enemy from one standing at
  // the origin.
  std::optional<engine::Vec3> Where(const std::string& name) const {
    const engine::SceneObject* o = world->Find(name);
    return o ? std::optional(o->transform().position()) : std::nullopt;
  }
  // The named object must exist; this is for the fixed marker objects of the scene.
  engine::Vec3 Spot(const std::string& name) const { return world->Find(name)->transform().position(); }
  std::vector<Death> Deaths() const {
    std::vector<Death> out;
    for (const auto* r : world->runLog().OfKind("death")) out.push_back({r->Str("object"), r->Str("cause")});
    return out;
  }
  // Log order decides which record is first. Returns -1 when nothing matches, so the tests'
  // greater-than checks also fail for an event that did not happen.
  long FirstFrame(const std::string& kind, const std::string& key, const std::string& value) const {
    for (const auto* r : world->runLog().OfKind(kind))
      if (r->Str(key) == value) return r->frame;
    return -1;
  }

  // Declared before the world, so it is destroyed after it: members go in reverse order, and the
  // world had this content installed.
  std::unique_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;
  int scene = -1;
  bool won = false, lost = false;
  std::optional<engine::Vec3> lookoutAtStop2, bruteAtStop3;
  bool bruteChanged = false;
  engine::Vec3 bruteAtEnd{0};
};

}  // namespace

TEST(ArmedLevel, RightAnswersTakeEveryEnemyDownAndWin) {
  ArmedLevel level;
  ASSERT_GT(level.scene, 0) << "level03 is in the build list";
  level.Play({1, 2, 1});
  EXPECT_TRUE(level.won);
  // The order matters as well: one enemy falls at each stop, and the hero is not on the list.
  EXPECT_EQ(level.Deaths(), (std::vector<Death>{{"Gunman", "Power"}, {"Lookout", "Power"}, {"Brute", "Dead"}}));
}

TEST(ArmedLevel, EnemiesRunToTheirSpotsAfterTheStartAndTheBruteChanges) {
  ArmedLevel level;
  level.Play({1, 2, 1});
  // Stops the test before the optionals are dereferenced. They are empty if the stop was not
  // reached or the enemy was not found there.
  ASSERT_TRUE(level.lookoutAtStop2 && level.bruteAtStop3);
  EXPECT_LE(glm::distance(*level.lookoutAtStop2, level.Spot("LookoutSpot")), 1.0f);
  EXPECT_LE(glm::distance(*level.bruteAtStop3, level.Spot("BruteSpot")), 1.0f);
  EXPECT_TRUE(level.bruteChanged) << "the brute turned into its hulk model on arrival";
  const long start = level.FirstFrame("call", "operation", "StartGame");
  EXPECT_GT(start, 0);
  EXPECT_GT(level.FirstFrame("call", "operation", "MoveNow"), start) << "the lookout's clip sends it off";
  EXPECT_GT(level.FirstFrame("call", "operation", "EnemyHulk"), start);
}

TEST(ArmedLevel, AWrongAnswerLetsTheGunmenWarnAndShootTheHero) {
  ArmedLevel level;
  // The first stop's right answer is 1, so the play goes wrong at once; the other two entries
  // cover later stops should they open.
  level.Play({2, 2, 2});
  EXPECT_TRUE(level.lost);
  const std::vector<Death> deaths = level.Deaths();
  ASSERT_FALSE(deaths.empty());
  EXPECT_EQ(deaths.front(), (Death{"Hero", "Bullet"}));
  const long warned = level.FirstFrame("spawn", "template", "Exclamations");
  const long shot = level.FirstFrame("spawn", "template", "EnemyBullet");
  const long died = level.FirstFrame("death", "object", "Hero");
  EXPECT_GT(warned, 0);
  // The frames must rise strictly: warning, shot, death. A warning in the same frame as the shot
  // would fail.
  EXPECT_GT(shot, warned) << "the warning bubbles pop before the first shot";
  EXPECT_GT(died, shot);
}

TEST(ArmedLevel, AWrongAnswerAtTheLookoutGetsTheHeroShotByIt) {
  ArmedLevel level;
  level.Play({1, 1, 1});
  EXPECT_TRUE(level.lost);
  // Stop 1 is answered rightly and stop 2 wrongly, so the Gunman falls first and the Lookout is
  // missing from the list.
  EXPECT_EQ(level.Deaths(), (std::vector<Death>{{"Gunman", "Power"}, {"Hero", "Bullet"}}));
}

TEST(ArmedLevel, AWrongAnswerAtTheBruteLetsItChargeAndSmash) {
  ArmedLevel level;
  level.Play({1, 2, 2});
  EXPECT_TRUE(level.lost);
  EXPECT_EQ(level.Deaths(),
            (std::vector<Death>{{"Gunman", "Power"}, {"Lookout", "Power"}, {"Hero", "InstantiateHulkAttack"}}));
  ASSERT_TRUE(level.bruteAtStop3);
  const engine::Vec3 from = *level.bruteAtStop3, to = level.bruteAtEnd;
  // Measured on the ground plane from where the brute stood at stop 3 to where it was when the
  // lose panel showed. Height is left out, so a rise or drop in its model does not count.
  EXPECT_NEAR(glm::distance(glm::vec2(from.x, from.z), glm::vec2(to.x, to.z)), 6.0f, 0.3f) << "one second's charge";
}

TEST(ArmedLevel, TheWrongPolicyEndsWithTheHeroShotAndTheLoseScreen) {
  ArmedLevel level;
  // PlayAs sets level.lost while it runs, so the check of that flag has to come after this line.
  EXPECT_EQ(testsupport::Outcomes(level.PlayAs(Player::Policy::Wrong)),
            "level 1 scene " + std::to_string(level.scene) + " lost\n");
  EXPECT_TRUE(level.lost);
  const std::vector<Death> deaths = level.Deaths();
  ASSERT_FALSE(deaths.empty());
  // Looks at the last death, not the first, so enemies may fall earlier as long as the hero's
  // death by a bullet ends the list.
  EXPECT_EQ(deaths.back(), (Death{"Hero", "Bullet"}));
}
