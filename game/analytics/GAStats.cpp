/*
 * Reports the launch, the sessions and the levels to the analytics SDK, and keeps a session count
 * and the last quit moment in the key-value store. Awake claims the single Instance and links the
 * level director to it; Start then counts the session and sends the first events; level calls
 * arrive through the link, and OnApplicationQuit closes the session. Store and SDK are looked up
 * at each use and either may be absent: without the SDK events are dropped, but times and counts
 * are still kept.
 */
#include "game/analytics/GAStats.h"

#include <charconv>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/Clock.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/NumberFormat.h"
#include "game/core/Int32.h"
#include "game/core/LevelLinks.h"
#include "game/core/LongLived.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"

engine::Ref<GAStats> GAStats::Instance;

namespace {
// The level director reaches the reporter only through these entries.
void LinkReporterToDirector() {
  // The lambdas capture nothing and look up Instance on each call, so the link holds no pointer to
  // a particular reporter and does nothing while there is none.
  AnalyticsLink& link = Links().analytics;
  link.exists = [] { return static_cast<bool>(GAStats::Instance); };
  link.levelStart = [] {
    if (GAStats::Instance) GAStats::Instance->LevelStart();
  };
  link.levelFail = [] {
    if (GAStats::Instance) GAStats::Instance->LevelFail();
  };
  link.levelCompleted = [] {
    if (GAStats::Instance) GAStats::Instance->LevelCompleted();
  };
}

// The world's clock; a world without one (tools, some tests) reads the system clock.
const engine::Clock& ClockOf(const engine::World& w) {
  static const engine::Clock systemClock;
  const auto* clock = w.GetSubsystem<engine::Clock>();
  return clock ? *clock : systemClock;
}

engine::AnalyticsSdk* Sdk(const engine::World& w) { return w.GetSubsystem<engine::AnalyticsSdk>(); }

// Values go out as 32-bit floats; the components are whole numbers well inside their range.
float Value(int component) { return static_cast<float>(component); }
}  // namespace

void GAStats::Describe(engine::TypeBuilder<GAStats>& t) {
  // Its counters come from the store, never from level data: no authorable fields.
  t.Op("LevelStart", &GAStats::LevelStart).Op("LevelFail", &GAStats::LevelFail);
  t.Op("LevelCompleted", &GAStats::LevelCompleted).Op("SessionPlayed", &GAStats::SessionPlayed);
}

void GAStats::Awake() {
  // A duplicate must neither relink the director nor count the session again, so the flag also
  // stops Start and OnApplicationQuit.
  if (!RegisterLongLived(Instance, *this)) {
    duplicate_ = true;
    return;
  }
  LinkReporterToDirector();
}

engine::DateTime GAStats::Now() const { return ClockOf(world()).Now(); }

void GAStats::Start() {
  if (duplicate_) return;
  if (auto* sdk = Sdk(world())) sdk->Initialize();
  auto* store = world().GetSubsystem<engine::KeyValueStore>();
  const int last = store ? store->GetInt(contract::key::SessionNumber, 0) : 0;
  // With nothing stored the first session is number 1. The count is saved now rather than at quit,
  // so a session that ends abruptly still counts. GameLaunched must precede SessionStarted, which
  // reads the start time it sets.
  _sessionNumber = WrapAdd(last, 1);
  if (store) store->SetInt(contract::key::SessionNumber, _sessionNumber);
  GameLaunched();
  SessionStarted();
}

void GAStats::GameLaunched() {
  if (auto* sdk = Sdk(world())) sdk->DesignEvent(contract::analytics::GameLaunched);
  _timeSessionStarted = Now();
}

void GAStats::SessionStarted() {
  // Positive minutes away: a quit at 10:00 and a launch at 10:30 give 30. Without a stored quit
  // moment the result is about 0.
  const engine::TimeSpan away = _timeSessionStarted - GetLastStopPlayTime();
  if (auto* sdk = Sdk(world()))
    sdk->DesignEvent("Session:" + std::to_string(_sessionNumber) + ":Started", Value(away.Minutes()));
}

engine::DateTime GAStats::GetLastStopPlayTime() {
  auto* store = world().GetSubsystem<engine::KeyValueStore>();
  const std::string text = store ? store->GetString(contract::key::StopPlayTimeStr) : std::string();
  if (text.empty()) return Now();
  int64_t binary = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
  std::optional<engine::DateTime> moment;
  // The whole text must parse: "123abc" stops at the letter a, short of the end, and is rejected,
  // as is a number too large for 64 bits.
  if (ec == std::errc() && end == text.data() + text.size()) moment = ClockOf(world()).FromBinary(binary);
  if (moment) return *moment;
  // A damaged entry must not stop the session from being reported: count it as no quit.
  engine::LogWarning("GAStats: stored quit moment \"" + text + "\" is not a date; taking now");
  return Now();
}

engine::TimeSpan GAStats::GetGameplayTime() { return _timeSessionStarted - Now(); }

int GAStats::LevelNumber() const { return GameCtrl::Instance ? GameCtrl::Instance->levelCount : 0; }

std::string GAStats::LevelId() const { return "Level " + std::to_string(LevelNumber()); }

std::string GAStats::LevelEvent(const char* what) const {
  return "Levels:" + std::to_string(LevelNumber()) + ":" + what;
}

void GAStats::LevelStart() {
  auto* sdk = Sdk(world());
  const int level = LevelNumber();
  // A retry of the same level keeps the first start time and sends only the progression event. The
  // initial -1 differs from the 0 given without a GameCtrl, so the first call counts as a new
  // level even then.
  if (level != _lastLevelNumber) {
    _timeSessionLevelStarted = Now();
    _lastLevelNumber = level;
    if (sdk) sdk->DesignEvent(LevelEvent("Started"), Value(GetGameplayTime().Seconds()));
  }
  if (sdk) sdk->ProgressionEvent(engine::ProgressionStatus::Start, LevelId());
}

void GAStats::LevelFail() {
  auto* sdk = Sdk(world());
  if (!sdk) return;
  sdk->DesignEvent(LevelEvent("Failed"));
  sdk->ProgressionEvent(engine::ProgressionStatus::Fail, LevelId());
}

void GAStats::LevelCompleted() {
  auto* sdk = Sdk(world());
  if (!sdk) return;
  // Start minus now, so the value is negative, and failed tries are included: started at second
  // 10, retried at 40 and completed at 70 sends -60.
  sdk->DesignEvent(LevelEvent("Completed"), Value((_timeSessionLevelStarted - Now()).Seconds()));
  sdk->ProgressionEvent(engine::ProgressionStatus::Complete, LevelId());
}

void GAStats::SessionPlayed() {
  if (auto* sdk = Sdk(world()))
    sdk->DesignEvent("Session:" + std::to_string(_sessionNumber) + ":Played", Value(GetGameplayTime().Seconds()));
}

void GAStats::OnApplicationQuit() {
  if (duplicate_ || Instance.get() != this) return;
  auto* store = world().GetSubsystem<engine::KeyValueStore>();
  // Stored as the decimal text of the 64-bit form, which GetLastStopPlayTime parses at the next
  // launch.
  const int64_t binary = ClockOf(world()).ToBinary(Now());
  if (store) store->SetString(contract::key::StopPlayTimeStr, engine::FormatDecimal(binary));
  SessionPlayed();
}
