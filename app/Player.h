#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace engine {
class World;
}  // namespace engine
class Gameplay;

// The headless player: watches the live level director and taps the screen as a finger would
// (a press at the centre of a button's screen rect, through the UI hit test). It prints one
// line per level played (a won one as it leaves it), continues after a win, retries after a loss:
//   level 3 scene 2 level02 won stops 2/2 money 150 seconds 21.4
// (level count, build index and scene name, result, stops answered right of the level's stops,
// cash paid in while the level was on screen, game seconds from the scene load to the result).
class Player {
 public:
  enum class Policy { Correct, Wrong, Random, Timeout };
  // "correct", "wrong", "random" or "timeout"; false for anything else.
  static bool ParsePolicy(std::string_view text, Policy& out);

  // Real seconds from a stop opening to the tap, and from a screen's way out first showing
  // (a pop may grow it in a while after the screen) to its tap.
  static constexpr float kThinkSeconds = 0.6f;

  // `levels` <= 0 plays on without end.
  Player(Policy policy, uint64_t seed, int levels, std::ostream& out);

  // Option number (a record's idToma) to tap by stop number, whatever the policy; a listed option
  // without a button is left to the countdown, which selects option 3.
  void SetAnswers(std::map<int, int> answers) { answers_ = std::move(answers); }

  // Call once after every frame.
  void Tick(engine::World& world);
  // The last level counted has been left (its continue or retry press delivered).
  bool done() const { return done_; }
  int levelsPlayed() const { return played_; }

 private:
  void ChooseOption(engine::World& world, Gameplay& g);
  void LeaveLevel(engine::World& world, Gameplay& g);
  void Tap(engine::World& world, engine::Button& button);
  void Report(engine::World& world);

  Policy policy_;
  std::map<int, int> answers_;
  engine::Random random_;
  int levels_;
  std::ostream& out_;
  int played_ = 0;
  bool done_ = false;
  // Per level attempt (one scene load).
  int attempt_ = -1;
  bool reported_ = false;
  bool won_ = false;
  bool left_ = false;
  engine::Ref<engine::Button> wayOut_;  // the leaving button on screen, and since when
  double wayOutSeenAt_ = 0;
  int level_ = 0;
  int stopsPassed_ = 0;
  int stopsTotal_ = 0;
  double startedAt_ = 0;  // game time of the scene load
  double diedAt_ = -1;    // game time the hero was first seen dead; a loss is timed by it, not by its screen
  double seconds_ = 0;    // game seconds to the result
  long long cashAtStart_ = 0;
  int stopSeen_ = 0;
  double stopSeenAt_ = 0;
  int stopTapped_ = 0;
};
