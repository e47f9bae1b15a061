#include "app/Player.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"

bool Player::ParsePolicy(std::string_view text, Policy& out) {
  if (text == "correct") out = Policy::Correct;
  else if (text == "wrong") out = Policy::Wrong;
  else if (text == "random") out = Policy::Random;
  else if (text == "timeout") out = Policy::Timeout;
  else return false;
  return true;
}

Player::Player(Policy policy, uint64_t seed, int levels, std::ostream& out)
    : policy_(policy), random_(seed), levels_(levels), out_(out) {}

namespace {
bool Shown(const engine::SceneObject* o) { return o && o->activeInHierarchy(); }

// A button a finger can use: on screen, not scaled away (a reveal pops it in from zero),
// enabled for input, and what a press at its centre reaches (nothing covers it there).
bool Tappable(engine::World& world, engine::Button* b) {
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  auto* rect = b->gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::UiInput& input = engine::UiInput::Of(world);
  const engine::Rect onScreen = input.ScreenRect(*rect);
  const engine::Vec2 size = onScreen.size();
  return size.x > 0 && size.y > 0 && input.ButtonAt(onScreen.center()) == b;
}
}  // namespace

void Player::Tick(engine::World& world) {
  if (done_) return;
  // Done once the leaving press has reached the game, so what it set off (storing progress,
  // asking for the next scene) has happened, and before the next level starts.
  if (left_ && levels_ > 0 && played_ >= levels_ && engine::UiInput::Of(world).pendingPresses() == 0) {
    done_ = true;
    return;
  }
  Gameplay* g = Gameplay::i.get();
  if (!g) return;
  const int attempt = world.scenesLoaded();
  if (attempt != attempt_) {
    attempt_ = attempt;
    reported_ = left_ = false;
    stopSeen_ = stopTapped_ = 0;
    startedAt_ = world.time().time;
    diedAt_ = -1;
    cashAtStart_ = GameCtrl::Instance ? GameCtrl::Instance->cash : 0;
  }
  const double now = world.time().unscaledTime;
  const HeroLink& hero = Links().hero;
  if (diedAt_ < 0 && Links().HeroAlive() && hero.dead && hero.dead()) diedAt_ = world.time().time;
  if (!reported_) {
    const bool won = g->winGame && Shown(g->win.get());
    const bool lost = !won && Shown(g->lose.get());
    if (won || lost) {
      level_ = GameCtrl::Instance ? GameCtrl::Instance->levelCount : 0;
      stopsPassed_ = g->stopsPassed();
      stopsTotal_ = g->totalEvents;
      seconds_ = (lost && diedAt_ >= 0 ? diedAt_ : world.time().time) - startedAt_;
      reported_ = true;
      won_ = won;
      // A win is told once its screen has paid out (as it is left); a loss pays nothing and is
      // told at once, so a lose screen with no way back still shows in the output.
      if (lost) Report(world);
      wayOut_ = nullptr;
      ++played_;
    }
  }
  if (reported_) {
    if (!left_) LeaveLevel(world, *g);
    return;
  }
  if (!g->timeStopOpen()) return;
  const int stop = g->currentStop();
  if (policy_ == Policy::Timeout && !answers_.count(stop)) return;
  if (stop != stopSeen_) {
    stopSeen_ = stop;
    stopSeenAt_ = now;
  }
  if (stopTapped_ != stop && now - stopSeenAt_ >= kThinkSeconds) {
    stopTapped_ = stop;
    ChooseOption(world, *g);
  }
}

void Player::ChooseOption(engine::World& world, Gameplay& g) {
  const auto answer = answers_.find(g.currentStop());
  std::vector<engine::Button*> candidates;
  for (const auto& option : g.optionButtons()) {
    engine::Button* b = option.button ? option.button->GetComponent<engine::Button>() : nullptr;
    if (!Tappable(world, b) || !option.record) continue;
    if (answer != answers_.end()) {
      if (option.record->idToma != answer->second) continue;
      Tap(world, *b);
      return;
    }
    const bool right = option.record->correctChoise;
    if (policy_ == Policy::Random || right == (policy_ == Policy::Correct)) candidates.push_back(b);
  }
  if (candidates.empty()) return;  // nothing fits the policy: the countdown decides
  const int pick = policy_ == Policy::Random ? random_.Range(0, static_cast<int>(candidates.size())) : 0;
  Tap(world, *candidates[static_cast<size_t>(pick)]);
}

void Player::LeaveLevel(engine::World& world, Gameplay& g) {
  // Tries every frame: a screen may reveal its button a while after it is shown, and a finger
  // taps it only once it has been seen for a moment, not on the first frame of its pop.
  // A screen may hold other buttons (the win screen's unlock button): only the one bound to
  // the director's way out leaves the level.
  engine::SceneObject* screen = won_ ? g.win.get() : g.lose.get();
  if (!screen) return;
  const double now = world.time().unscaledTime;
  const std::string_view way = won_ ? contract::op::NextScene : contract::op::Restart;
  for (engine::Button* b : screen->GetComponentsInChildren<engine::Button>()) {
    const bool leaves = std::any_of(b->onClick.begin(), b->onClick.end(),
                                    [&](const engine::ButtonListener& l) { return l.operation == way; });
    if (!leaves || !Tappable(world, b)) continue;
    if (wayOut_ != b) {
      wayOut_ = b;
      wayOutSeenAt_ = now;
    }
    if (now - wayOutSeenAt_ < kThinkSeconds) return;
    Tap(world, *b);
    if (won_) Report(world);
    left_ = true;
    return;
  }
  wayOut_ = nullptr;  // gone from the screen (or not there yet): its moment starts when it shows
}

void Player::Report(engine::World& world) {
  const int scene = world.ActiveSceneIndex();
  const auto& names = world.sceneNames();
  const std::string name =
      scene >= 0 && scene < static_cast<int>(names.size()) ? names[static_cast<size_t>(scene)] : "?";
  const long long money = (GameCtrl::Instance ? GameCtrl::Instance->cash : 0) - cashAtStart_;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", seconds_);
  out_ << "level " << level_ << " scene " << scene << ' ' << name << (won_ ? " won" : " lost") << " stops "
       << stopsPassed_ << '/' << stopsTotal_ << " money " << money << " seconds " << seconds << std::endl;
  world.runLog().Add("level", {{"level", level_},
                               {"scene", scene},
                               {"name", name},
                               {"result", won_ ? "won" : "lost"},
                               {"stopsPassed", stopsPassed_},
                               {"stops", stopsTotal_},
                               {"money", static_cast<std::int64_t>(money)},
                               {"seconds", seconds_}});
}

void Player::Tap(engine::World& world, engine::Button& button) {
  auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  engine::UiInput& input = engine::UiInput::Of(world);
  input.Press(input.ScreenRect(*rect).center());
}
