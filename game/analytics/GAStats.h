#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DateTime.h"

// The analytics reporter: the launch, the session's start and end, and the start, failure and
// completion of each level, with a session count and the last quit moment kept in the store.
class GAStats : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<GAStats>& t);

  static engine::Ref<GAStats> Instance;  // the one reporter

  // A later duplicate removes its own object; the first registers and survives loads.
  void Awake() override;
  // Initialises the SDK, counts this session and reports the launch and the session start.
  void Start() override;
  // Stores the quit moment, then reports the session played.
  void OnApplicationQuit() override;

  void GameLaunched();
  void SessionStarted();
  engine::DateTime GetLastStopPlayTime();
  engine::TimeSpan GetGameplayTime();  // session start minus now: zero or negative
  void LevelStart();
  void LevelFail();
  void LevelCompleted();
  void SessionPlayed();

  engine::DateTime sessionStarted() const { return _timeSessionStarted; }
  engine::DateTime levelStarted() const { return _timeSessionLevelStarted; }
  int sessionNumber() const { return _sessionNumber; }
  int lastLevelNumber() const { return _lastLevelNumber; }

 private:
  engine::DateTime Now() const;
  int LevelNumber() const;
  std::string LevelId() const;                     // "Level " + L
  std::string LevelEvent(const char* what) const;  // "Levels:" + L + ":" + what

  engine::DateTime _timeSessionStarted;
  engine::DateTime _timeSessionLevelStarted;
  int _sessionNumber = 0;
  int _lastLevelNumber = -1;
  bool duplicate_ = false;
};
