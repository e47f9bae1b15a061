#pragma once
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Eventos.h"
#include "game/core/FeelSettings.h"
#include "game/level/HitFeel.h"

// The level director: the level's HUD, the time-stop choice loop, the shared level flags,
// the lose and win screens, restart and the move to the next level.
class Gameplay : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<Gameplay>& t);

  static engine::Ref<Gameplay> i;  // live level director of the current scene

  // --- level data
  engine::Ref<engine::SceneObject> sombra;       // shade panel; its animator plays "open"/"close"
  engine::Ref<engine::SceneObject> btns;         // container of the option buttons
  engine::Ref<engine::SceneObject> progressBar;  // container of the progress markers
  engine::Ref<engine::SceneObject> btnPrefab;    // template: button + image, child 0 the hint
  engine::Ref<engine::SceneObject> prgPrefab;    // template: child "color" with an image, an animator
  engine::Ref<engine::SceneObject> win;          // win screen; its parent gets the "UILeftTop" copy
  engine::Ref<engine::SceneObject> lose;
  engine::Ref<engine::Slider> countDown;

  // --- shared level flags
  bool startGame = false;
  bool stopGame = false;  // while set the hero does not run
  bool winGame = false;
  bool tutorial = false;                         // level data: no countdown, time freezes in a stop, hints shown
  int idLevel = 0;                               // level data: 1 and 9 reset the unlock bar, 999 lets punches hit props
  int totalEvents = 0;                           // level data: number of stops, one progress marker each
  float seconds = 0;                             // level data: countdown length, real seconds
  std::vector<engine::Ref<Eventos>> lstEventos;  // level data: every record of every stop
  engine::Ref<engine::Text> level;               // level data: the level label
  std::vector<engine::Ref<engine::SceneObject>> lstProgress;  // marker k belongs to stop k+1
  engine::Color pass;                                         // level data: a passed stop's marker colour
  engine::Color nopass;                                       // level data: a failed stop's marker colour
  bool enemyAttack = false;
  bool enemyWarning = false;
  bool inocentDead = false;
  bool propAttack = false;
  bool gameOver = false;           // some stop of this level was failed
  engine::Ref<FeelSettings> feel;  // level data: shakes, flashes, hit-stop, slow death; none: plain hits

  // Time-scale ramp per physics step, and the time-out past an empty bar.
  static constexpr float kRampDown = 0.03f;
  static constexpr float kRampUp = 0.1f;
  static constexpr float kFloor = 0.05f;  // ramp down stops below it
  static constexpr float kTutorialResume = 0.05f;
  static constexpr float kTimeoutPastEmpty = 1.0f;  // real seconds below zero
  static constexpr int kTimeoutOption = 3;

  // Set-up before the first frame: label, countdown, level start report, tutorial objects.
  void Start() override;
  // Countdown in real time; shows the lose screen once the hero is dead.
  void Update() override;
  // Time-out, then the time-scale ramp.
  void FixedUpdate() override;

  // Called by the hero.
  void ActiveTimeStop();  // opens stop idEvento
  void Win();             // the hero reached the end of his path
  // Called by level data.
  void StartGame();
  void Pause();
  void Options(int _idToma);
  void EndTime();
  void NextScene();
  void FeedStart();
  void Restart();
  void EnemyAttack();
  // The other flag writes, by the hero's action sequence and death and by a dying hostage.
  void EndEnemyAttack();  // the one frame of a mind-controlled attack is over
  void EnemyWarning();
  void InocentDead();
  void StopGame();  // the hero died: he runs no more
  // How a hit feels (through the director's links).
  void Shake(Impact impact);
  void Hit(engine::SceneObject& victim, std::string_view cause);
  // The first record of lstEventos with this asset name ("file/key"), or null.
  Eventos* Record(std::string_view assetName) const;

  // One option button of the open stop and the record it selects (the headless player reads it).
  struct OptionButton {
    engine::Ref<engine::SceneObject> button;
    engine::Ref<Eventos> record;
  };
  const std::vector<OptionButton>& optionButtons() const { return buttons_; }
  bool timeStopOpen() const { return timeStop; }
  int currentStop() const { return idEvento; }
  float countdown() const { return counter; }
  int selectedOption() const { return idToma; }
  int stopsPassed() const { return passed_; }  // stops of this level answered right

 private:
  void SetPlayerData();
  void EnabledUI(bool on);
  void Actions(bool timedOut = false);
  Eventos* SelectedRecord(bool timedOut);
  void PassColor();
  void NoPassColor();
  void ColorMarker(const engine::Color& color);
  engine::SceneObject* TutorialOfStop() const;
  template <class T>
  T* Need(const engine::Ref<T>& ref, const char* field);

  int idToma = 0;
  int idEvento = 1;
  int passed_ = 0;
  bool timeStop = false;
  float counter = 0;
  std::array<engine::Ref<engine::SceneObject>, 2> tutos;
  std::vector<OptionButton> buttons_;
  HitFeel feel_;
  std::set<std::string> reported_;  // missing pieces already logged, so a frame loop logs once
};
