// What the player sees in the shipped levels: at every stop, what the right answer acts on is
// framed inside the HUD's safe area and not hidden behind scenery; and at no frame of any level,
// played right or with any wrong answer, does the camera stand inside scenery.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/Camera.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/core/Eventos.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "game/rules/Staging.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/ShippedCampaign.h"

namespace {

// Frames are stepped at a fixed sixtieth of a second, so a level's playthrough is measured in
// frames and not in real time.
constexpr float kFrame = 1.0f / 60.0f;
// 60 x 60 x 3 = 10800 frames, three minutes of play. It bounds the loops below, so a level that
// never ends fails its test and does not hang the run.
constexpr long kMaxFrames = 60L * 60 * 3;

// A fresh game that opens `scene` after the boot scene.
struct Game {
  // The services go in before the shipped content, and the content before scene 0 is loaded.
  // LoadSceneNow returns an error text, so a boot scene that fails to load shows up here as a
  // non-empty string.
  explicit Game(int scene) : scene(scene) {
    world = std::make_unique<engine::World>(testsupport::GameRegistry(), 1);
    world->AddSubsystem<engine::KeyValueStore>(engine::KeyValueStore::kInMemory);
    world->AddSubsystem<engine::AnalyticsSdk>(std::make_unique<engine::MemoryAnalyticsSink>());
    world->AddSubsystem<engine::PublisherSdk>(*world, 0.1f);
    testsupport::ShippedContent().Install(*world);
    EXPECT_EQ(world->LoadSceneNow(0), "");
  }
  ~Game() { world->Quit(); }

  // The wanted scene is written again after each step spent in scene 0, so a value set during the
  // step is replaced before the next one can use it. The null check covers frames in which no
  // GameCtrl exists yet.
  void Step() {
    world->Step(kFrame);
    if (world->ActiveSceneIndex() == 0 && GameCtrl::Instance) GameCtrl::Instance->latestSceneIDPlayed = scene;
  }

  int scene;
  std::unique_ptr<engine::World> world;
};

// Scene 0 is the boot scene and not a level, hence the minus one. Levels run from 1 to this count
// inclusive.
int LevelCount() { return static_cast<int>(testsupport::ShippedContent().sceneNames().size()) - 1; }

std::string Where(const staging::Staged& s) {
  std::ostringstream out;
  out << s.name << " at (" << static_cast<int>(s.canvas.x) << ", " << static_cast<int>(s.canvas.y) << ")";
  out << " [" << s.point.x << " " << s.point.y << " " << s.point.z << "]";
  if (!s.inFront) out << " behind the camera";
  if (!s.hiddenBy.empty()) out << " behind " << s.hiddenBy;
  return out.str();
}

// How far inside the safe area the point lies (negative: outside by that much).
float Inside(const staging::Staged& s, const engine::Rect& r) {
  // A point behind the camera has no meaningful canvas position, so it ranks as worse than a point
  // that is merely off the edge.
  if (!s.inFront) return -1e9f;
  // The nearest edge decides. In an area of 0..100 by 0..50, the point (90, 20) gives min(90, 10,
  // 20, 30) = 10, and (105, 20) gives -5.
  return std::min({s.canvas.x - r.min.x, r.max.x - s.canvas.x, s.canvas.y - r.min.y, r.max.y - s.canvas.y});
}

// What is kept of one stop once its StopStaging has moved on to the next. The area means something
// only when hasArea is true.
struct StopFigure {
  std::string level;
  int stop = 0;
  std::vector<staging::Staged> actedOn;
  engine::Vec3 camera{0, 0, 0};
  engine::Rect area;
  bool hasArea = false;
};

// Plays `scene` with the given answers (stop -> option; the rest answered right), calling
// `frame` after every frame and collecting each stop's staging.
template <class F>
std::vector<StopFigure> PlayLevel(int scene, const std::map<int, int>& answers, F&& frame) {
  Game game(scene);
  std::ostringstream out;
  Player player(Player::Policy::Correct, 1, 1, out);
  player.SetAnswers(answers);
  std::vector<StopFigure> figures;
  staging::StopStaging stop;
  std::string level;
  // Files the open stop, if there is one. With none open it does nothing, so it can be called at
  // every boundary record and once more after the loop.
  auto close = [&] {
    if (!stop.open()) return;
    stop.Close();
    StopFigure fig{level, stop.stop(), stop.ActedOn(), stop.camera(), {}, false};
    if (stop.area()) {
      fig.area = stop.area()->rect;
      fig.hasArea = true;
    }
    figures.push_back(std::move(fig));
  };
  // Index of the first run log record not yet handled. It lives outside the frame loop so that
  // each record is read once, though the whole log is fetched every frame.
  size_t seen = 0;
  for (long f = 0; f < kMaxFrames && !player.done(); ++f) {
    game.Step();
    player.Tick(*game.world);
    const auto& records = game.world->runLog().records();
    for (; seen < records.size(); ++seen) {
      const auto& r = records[seen];
      if (r.kind == "scene") {
        // Closing comes before the name changes, so the last stop of a scene is filed under the
        // level it was played in.
        close();
        level = r.Str("name");
      } else if (r.kind == "level") {
        close();
      } else if (r.kind == "stop") {
        close();
        stop.Open(*game.world, static_cast<int>(r.Int("stop")));
      } else {
        stop.Observe(r);
      }
    }
    // Called after the frame's records are handled, so the level name passed on already reflects a
    // scene opened in this frame.
    frame(*game.world, level, f);
  }
  // The last stop has no later record to close it when the player finishes or the frame limit is
  // reached.
  close();
  EXPECT_TRUE(player.done()) << "scene " << scene << " did not end:\n" << out.str();
  return figures;
}

TEST(Staging, EveryStopFramesWhatItsRightAnswerActsOnInsideTheSafeArea) {
  // Faults are collected over all levels and compared once at the end, so one run lists every
  // badly framed point and not just the first.
  std::ostringstream faults, table;
  for (int scene = 1; scene <= LevelCount(); ++scene) {
    const auto figures = PlayLevel(scene, {}, [](engine::World&, const std::string&, long) {});
    EXPECT_FALSE(figures.empty()) << "scene " << scene << " opened no stop";
    for (const StopFigure& fig : figures) {
      ASSERT_TRUE(fig.hasArea) << fig.level << " stop " << fig.stop << ": no HUD to measure against";
      table << fig.level << " stop " << fig.stop << " camera [" << fig.camera.x << " " << fig.camera.y << " "
            << fig.camera.z << "]:";
      // The point with the least room to the edge goes into the printed table, which shows how
      // close a stop is to failing even when it passes.
      const staging::Staged* worst = nullptr;
      for (const auto& s : fig.actedOn) {
        if (!worst || Inside(s, fig.area) < Inside(*worst, fig.area)) worst = &s;
        if (!s.inSafeArea || !s.hiddenBy.empty())
          faults << fig.level << " stop " << fig.stop << ": " << Where(s) << " outside the safe area ("
                 << fig.area.min.x << ".." << fig.area.max.x << ", " << fig.area.min.y << ".." << fig.area.max.y
                 << ")\n";
      }
      if (worst) table << " worst " << Where(*worst) << " inside by " << static_cast<int>(Inside(*worst, fig.area));
      table << " (" << fig.actedOn.size() << " acted on)\n";
    }
  }
  std::cout << table.str();
  EXPECT_EQ(faults.str(), "");
}

// Every wrong option of every stop a player can take (a tutorial's disabled buttons and its
// countdown, which never runs out, give none), the stops before it answered right.
std::vector<std::map<int, int>> WrongAnswers(int scene) {
  // Each map holds a single wrong answer, so every play departs from the right answers at one stop
  // only.
  std::vector<std::map<int, int>> out;
  Game game(scene);
  // The events can be read only once the level's own scene is active and its Gameplay exists, so
  // the boot scene is stepped through first.
  for (long f = 0; f < kMaxFrames && !(Gameplay::i && game.world->ActiveSceneIndex() == scene); ++f) game.Step();
  if (!Gameplay::i) return out;
  const bool tutorial = Gameplay::i->tutorial;
  for (const auto& ref : Gameplay::i->lstEventos)
    if (const Eventos* e = ref.get(); e && !e->correctChoise && !e->disabled && !(tutorial && !e->ButtonType))
      out.push_back({{e->idEvento, e->idToma}});
  return out;
}

TEST(Staging, TheCameraNeverStandsInsideScenery) {
  std::ostringstream faults;
  for (int scene = 1; scene <= LevelCount(); ++scene) {
    std::vector<std::map<int, int>> plays = WrongAnswers(scene);
    // The empty map is the play with every answer right, so a level is checked even when it offers
    // no wrong option.
    plays.insert(plays.begin(), std::map<int, int>{});
    for (const auto& answers : plays) {
      std::string label = answers.empty() ? "right answers" : "";
      for (auto [stop, option] : answers) label += "stop " + std::to_string(stop) + " option " + std::to_string(option);
      long inside = 0, first = -1;
      std::string what;
      PlayLevel(scene, answers, [&](engine::World& world, const std::string& level, long f) {
        const engine::Camera* camera = engine::Camera::Main(world);
        // Until the first scene record there is no level name to report, and without a main camera
        // there is nothing to test.
        if (!camera || level.empty()) return;
        if (const engine::Collider* c = staging::SceneryHolding(world, camera->transform().position())) {
          // Only the first frame inside scenery is described. Later ones just add to the count, so
          // a play gives at most one line of faults. Frame numbers start at 0 with the new game,
          // boot frames included.
          if (first < 0) {
            first = f;
            what = level + " (" + label + "): inside " + c->gameObject().name();
          }
          ++inside;
        }
      });
      if (inside) faults << what << " for " << inside << " frames from frame " << first << "\n";
    }
  }
  EXPECT_EQ(faults.str(), "");
}

}  // namespace
