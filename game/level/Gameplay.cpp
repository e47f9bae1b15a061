/*
 * Runs one level: opens its time stops, carries out the option chosen at each, colours the
 * progress markers and shows the win or lose screen. ActiveTimeStop makes buttons from the records
 * of the current idEvento; a click or the spent countdown sets idToma, and Actions applies the
 * matching record, closes the stop and moves idEvento on. Update counts down and FixedUpdate ramps
 * the time scale, both steered by timeStop. Other classes come in through the functions that
 * LinkDirector installs. StartGame has to make the markers before the first stop is answered, or
 * there is none to colour.
 */
#include "game/level/Gameplay.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Int32.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"
#include "game/level/ScreenButtons.h"

engine::Ref<Gameplay> Gameplay::i;

namespace {
constexpr engine::Vec2 kProgressBarAt{0, -200};
constexpr engine::Vec2 kLevelLabelAt{0, -140};
constexpr engine::Vec2 kUILeftTopAt{0, 0};
constexpr int kUnlockResetLevels[] = {1, 9};

void PlaceAt(engine::SceneObject& o, engine::Vec2 at) {
  if (auto* rect = o.GetComponent<engine::RectTransform>()) rect->anchoredPosition = at;
}

// The classes below the director reach it only through these entries; each reads the singleton afresh.
void LinkDirector() {
  DirectorLink& link = Links().director;
  link.exists = [] { return static_cast<bool>(Gameplay::i); };
  // With no director each flag reads false, the level number is 0, the record is null and the
  // calls do nothing.
  link.flag = [](LevelFlag f) {
    const Gameplay* g = Gameplay::i.get();
    if (!g) return false;
    switch (f) {
      case LevelFlag::startGame: return g->startGame;
      case LevelFlag::stopGame: return g->stopGame;
      case LevelFlag::winGame: return g->winGame;
      case LevelFlag::enemyAttack: return g->enemyAttack;
      case LevelFlag::enemyWarning: return g->enemyWarning;
      case LevelFlag::propAttack: return g->propAttack;
    }
    return false;
  };
  link.idLevel = [] { return Gameplay::i ? Gameplay::i->idLevel : 0; };
  link.activeTimeStop = [] {
    if (Gameplay* g = Gameplay::i.get()) g->ActiveTimeStop();
  };
  link.win = [] {
    if (Gameplay* g = Gameplay::i.get()) g->Win();
  };
  link.enemyAttack = [] {
    if (Gameplay* g = Gameplay::i.get()) g->EnemyAttack();
  };
  link.endEnemyAttack = [] {
    if (Gameplay* g = Gameplay::i.get()) g->EndEnemyAttack();
  };
  link.enemyWarning = [] {
    if (Gameplay* g = Gameplay::i.get()) g->EnemyWarning();
  };
  link.inocentDead = [] {
    if (Gameplay* g = Gameplay::i.get()) g->InocentDead();
  };
  link.stopGame = [] {
    if (Gameplay* g = Gameplay::i.get()) g->StopGame();
  };
  link.record = [](std::string_view assetName) {
    const Gameplay* g = Gameplay::i.get();
    return engine::Ref<Eventos>(g ? g->Record(assetName) : nullptr);
  };
  link.shake = [](Impact impact) {
    if (Gameplay* g = Gameplay::i.get()) g->Shake(impact);
  };
  link.hit = [](engine::SceneObject& victim, std::string_view cause) {
    if (Gameplay* g = Gameplay::i.get()) g->Hit(victim, cause);
  };
}

engine::Animator* AnimatorOf(engine::SceneObject& o) { return o.GetComponentInChildren<engine::Animator>(); }

// Copies made into a container sit side by side in creation order, centred on it; without it
// they would all sit on the container's centre, one over the other.
void LayOutRow(const std::vector<engine::SceneObject*>& items) {
  constexpr float kGap = 30;
  std::vector<engine::RectTransform*> rects;
  float total = 0;
  for (engine::SceneObject* o : items)
    if (auto* r = o->GetComponent<engine::RectTransform>()) {
      // The gap is added before each item but the first, so n items have n - 1 gaps. Items without
      // a RectTransform take no room in the row.
      total += r->size.x + (rects.empty() ? 0 : kGap);
      rects.push_back(r);
    }
  // Two items 100 wide make a total of 230, so x starts at -115. The first centre lands at -65, x
  // moves on by 130 to 15, and the second centre lands at 65.
  float x = -total / 2;
  for (engine::RectTransform* r : rects) {
    r->anchoredPosition.x = x + r->size.x / 2;
    x += r->size.x + kGap;
  }
}
}  // namespace

void Gameplay::Describe(engine::TypeBuilder<Gameplay>& t) {
  // The HUD pieces a level cannot run without are required.
  t.Field("sombra", &Gameplay::sombra)
      .Doc("the shade panel; its animator plays open and close around a stop")
      .Required()
      .Field("btns", &Gameplay::btns)
      .Doc("the container the option buttons are put in")
      .Required();
  t.Field("progressBar", &Gameplay::progressBar).Doc("the container of the progress markers, one per stop").Required();
  t.Field("btnPrefab", &Gameplay::btnPrefab)
      .Doc("template of an option button: a button with an image, child 0 the hint")
      .Required()
      .Field("prgPrefab", &Gameplay::prgPrefab)
      .Doc("template of a progress marker: child color with an image, and an animator")
      .Required();
  t.Field("win", &Gameplay::win)
      .Doc("the win screen")
      .Required()
      .Field("lose", &Gameplay::lose)
      .Doc("the lose screen")
      .Required();
  t.Field("countDown", &Gameplay::countDown).Doc("the countdown bar of a stop").Required();
  t.Field("startGame", &Gameplay::startGame)
      .Doc("the level has started; kept by the game while it plays; content leaves it false")
      .Field("stopGame", &Gameplay::stopGame)
      .Doc("while set the hero does not run; kept by the game while it plays; content leaves it false");
  t.Field("winGame", &Gameplay::winGame)
      .Doc("the level is won; kept by the game while it plays; content leaves it false")
      .Field("tutorial", &Gameplay::tutorial)
      .Doc("a tutorial level: no countdown, time frozen in a stop, hints shown");
  // Bounded so a level can end: markers and stops are counted, the countdown must run out.
  t.Field("idLevel", &Gameplay::idLevel)
      .Doc("the level's number; 1 and 9 reset the unlock bar, 999 lets punches hit props")
      .Range(0, 9999)
      .Field("totalEvents", &Gameplay::totalEvents)
      .Doc("the number of stops in the level, one progress marker each")
      .Range(0, 99);
  t.Field("seconds", &Gameplay::seconds)
      .Doc("countdown of a stop in real seconds; when it runs out option 3 is played")
      .Example("4")
      .Range(0.5, 60)
      .Field("lstEventos", &Gameplay::lstEventos)
      .Doc("every option record of every stop of the level")
      .Example("[{\"asset\": \"level01/stop1-laser\"}, {\"asset\": \"level01/stop1-wait\"}]")
      .Required();
  t.Field("level", &Gameplay::level)
      .Doc("the text that shows the level label")
      .Required()
      .Field("lstProgress", &Gameplay::lstProgress)
      .Doc("the progress markers; marker k belongs to stop k+1; made by the game");
  t.Field("pass", &Gameplay::pass)
      .Doc("colour of a passed stop's marker")
      .Field("nopass", &Gameplay::nopass)
      .Doc("colour of a failed stop's marker");
  t.Field("enemyAttack", &Gameplay::enemyAttack)
      .Doc("the enemies attack; kept by the game while it plays; content leaves it false")
      .Field("enemyWarning", &Gameplay::enemyWarning)
      .Doc("the enemies warn before attacking; kept by the game while it plays; content leaves it false");
  t.Field("inocentDead", &Gameplay::inocentDead)
      .Doc("a hostage has died; kept by the game while it plays; content leaves it false")
      .Field("propAttack", &Gameplay::propAttack)
      .Doc("the chosen option lets props fall; kept by the game while it plays; content leaves it false");
  t.Field("gameOver", &Gameplay::gameOver)
      .Doc("some stop of this level was failed; kept by the game while it plays; content leaves it false");
  // How hits feel; beyond the level flags, so a director without it plays plain hits.
  t.Field("feel", &Gameplay::feel)
      .Doc("how hits feel: the shakes, the hit-stop, the flashes and the slow death (a feel asset)");
  namespace op = contract::op;
  auto name = [](contract::Name n) { return std::string(n); };
  t.Op(name(op::StartGame), &Gameplay::StartGame).Op(name(op::Pause), &Gameplay::Pause);
  t.Op(name(op::Options), &Gameplay::Options).Op(name(op::EndTime), &Gameplay::EndTime);
  t.Op(name(op::NextScene), &Gameplay::NextScene).Op(name(op::FeedStart), &Gameplay::FeedStart);
  t.Op(name(op::Restart), &Gameplay::Restart).Op(name(op::EnemyAttack), &Gameplay::EnemyAttack);
  t.Op("ActiveTimeStop", &Gameplay::ActiveTimeStop).Op("Win", &Gameplay::Win);
  // The shade panel opens with a stop and closes with its controls.
  t.Plays([](const Gameplay& self, engine::PlayedStates& out) {
    if (const engine::SceneObject* shade = self.sombra.get()) {
      out.Add(contract::state::Open, shade);
      out.Add(contract::state::Close, shade);
    }
  });
}

template <class T>
T* Gameplay::Need(const engine::Ref<T>& ref, const char* field) {
  // Returns null each time the piece is missing but logs it once per field: insert reports success
  // only for a new key. Callers can therefore ask in every frame without flooding the log.
  if (T* p = ref.get()) return p;
  if (reported_.insert(field).second)
    engine::LogError("Gameplay '" + gameObject().name() + "': " + field + " is not set or is gone");
  return nullptr;
}

// ---------------------------------------------------------------- set-up and frames

void Gameplay::Start() {
  // A reference to a director that is gone reads as empty, so the director of a newly loaded scene
  // takes over here. While one still exists, a second neither replaces it nor installs the links
  // again.
  if (!i) {
    i = this;
    LinkDirector();
  }
  auto* bar = Need(countDown, "countDown");
  if (!bar) return;
  bar->SetMaxValue(seconds);
  bar->SetValue(seconds);
  counter = seconds;
  auto* progress = Need(progressBar, "progressBar");
  auto* label = Need(level, "level");
  if (!progress || !label) return;
  PlaceAt(*progress, kProgressBarAt);
  PlaceAt(label->gameObject(), kLevelLabelAt);
  // The set-up ends at the first missing piece. Without the progress holder the label keeps its
  // text, and idEvento is not set here.
  if (!Need(GameCtrl::Instance, "the progress holder (GameCtrl)")) return;
  label->text = "LEVEL " + std::to_string(GameCtrl::Instance->levelCount);
  // Stops count from 1, as in the records; marker and hint lists count from 0, hence the idEvento
  // - 1 in their lookups.
  idEvento = 1;
  if (Links().AnalyticsAlive()) {
    if (Links().analytics.levelStart) Links().analytics.levelStart();
    SetPlayerData();
  }
  engine::SceneObject* hud = world().LoadTemplate(contract::resource::UILeftTop);
  auto* winScreen = Need(win, "win");
  if (!hud || !winScreen) return;
  engine::Transform* parent = winScreen->transform().parent();
  // The copy becomes a sibling of the win screen, or gets no parent when the win screen has none.
  PlaceAt(world().Instantiate(*hud, {}, {}, parent ? &parent->gameObject() : nullptr), kUILeftTopAt);
  if (!tutorial) return;
  const contract::Name names[2] = {contract::object::Tutorial1, contract::object::Tutorial2};
  for (size_t k = 0; k < tutos.size(); ++k) {
    tutos[k] = world().Find(names[k]);
    if (!Need(tutos[k], names[k].data())) return;
    tutos[k]->SetActive(false);
  }
}

void Gameplay::SetPlayerData() {
  auto* store = world().GetSubsystem<engine::KeyValueStore>();
  if (!store) return;
  // A first run starts the value at 1. After that, levels 1 and 9 put it back to 1 at their start,
  // and other levels keep what is stored.
  if (!store->HasKey(contract::key::ChinaUnlock)) store->SetFloat(contract::key::ChinaUnlock, 1);
  for (int reset : kUnlockResetLevels)
    if (idLevel == reset) store->SetFloat(contract::key::ChinaUnlock, 1);
}

void Gameplay::Update() {
  // Real time is used because FixedUpdate slows the world during a stop, and scaled time would
  // stretch the countdown. In a tutorial the counter stands still, so its stops do not time out.
  if (timeStop && !tutorial) {
    counter -= world().time().unscaledDeltaTime;
    if (countDown) countDown->SetValue(counter);
  }
  feel_.Frame(world(), feel.get());
  const HeroLink& hero = Links().hero;
  if (!Links().HeroAlive() || !hero.dead || !hero.dead()) return;
  auto* screen = Need(lose, "lose");
  // The active lose screen doubles as the mark that the failure was handled; without this test
  // levelFail would be sent again in each frame.
  if (!screen || screen->activeSelf()) return;
  // Asked again each frame while the hero is dead, so the screen appears only once the death
  // effect is reported as over.
  if (!feel_.DeathPlayed(world(), feel.get())) return;
  screen->SetActive(true);
  HideButtonsOutside(world(), *screen);
  if (Links().AnalyticsAlive() && Links().analytics.levelFail) Links().analytics.levelFail();
}

void Gameplay::FixedUpdate() {
  // Taken before Actions can clear timeStop, so the step in which a stop times out does not also
  // start the ramp back up.
  const bool wasOpen = timeStop;
  float& scale = world().time().timeScale;
  if (timeStop) {
    // The counter must fall past zero by kTimeoutPastEmpty, not just reach it. The flag given to
    // Actions makes the stop close even if no record fits.
    if (counter < -kTimeoutPastEmpty) {
      idToma = kTimeoutOption;
      Actions(true);
    }
    // The scale drops by kRampDown per step until it is below kFloor. An ordinary stop then stays
    // at that slow speed, while a tutorial goes on to a full freeze.
    if (scale < kFloor) {
      if (tutorial) scale = 0;
    } else {
      scale -= kRampDown;
    }
  }
  // Time climbs back only when no stop was open at the start of the step and the hit feel is not
  // holding the scale. The climb ends at the first value of 1 or above.
  if (!wasOpen && scale < 1 && !feel_.Holds(scale)) scale += kRampUp;
}

// ---------------------------------------------------------------- the time stop

void Gameplay::ActiveTimeStop() {
  auto* prefab = Need(btnPrefab, "btnPrefab");
  auto* container = Need(btns, "btns");
  // Without the template or the container the stop does not open and idEvento stays as it is.
  if (!prefab || !container) return;
  std::vector<engine::SceneObject*> row;
  for (const auto& ref : lstEventos) {
    Eventos* rec = ref.get();
    // A record without a ButtonType gets no button but can still be selected, for example as the
    // time-out's option 3.
    if (!rec || rec->idEvento != idEvento || !rec->ButtonType) continue;
    engine::SceneObject& copy = world().Instantiate(*prefab, {}, {}, container);
    // Kept so that Actions can remove the copies when the stop closes.
    buttons_.push_back({&copy, rec});
    row.push_back(&copy);
    if (auto* button = copy.GetComponent<engine::Button>()) {
      // The listener holds a reference it tests and its own copy of the option number, so a click
      // after the director is gone does nothing.
      button->AddListener([self = engine::Ref<Gameplay>(this), toma = rec->idToma] {
        if (self) self->Options(toma);
      });
      // A disabled option is still shown but cannot be clicked, and its hint stays hidden even in
      // a tutorial.
      button->interactable = !rec->disabled;
    }
    if (auto* image = copy.GetComponent<engine::Image>()) image->sprite = rec->main;
    if (engine::Transform* hint = copy.transform().GetChild(0))
      hint->gameObject().SetActive(tutorial && !rec->disabled);
  }
  LayOutRow(row);
  feel_.Release(world());
  if (auto* shade = Need(sombra, "sombra")) {
    if (auto* anim = AnimatorOf(*shade)) anim->Play(std::string(contract::state::Open));
  }
  EnabledUI(true);
  // EnabledUI has just refilled the counter, so the countdown that this flag sets going starts
  // from the full time.
  timeStop = true;
  world().runLog().Add("stop", {{"stop", idEvento}});
}

void Gameplay::EnabledUI(bool on) {
  // Each piece is reported and skipped on its own, so a stop always opens and closes.
  if (auto* container = Need(btns, "btns")) container->SetActive(on);
  if (auto* bar = Need(countDown, "countDown")) bar->gameObject().SetActive(on);
  if (!on) {
    if (auto* shade = Need(sombra, "sombra"))
      if (auto* anim = AnimatorOf(*shade)) anim->Play(std::string(contract::state::Close));
  } else if (tutorial) {
    // Only the opening is handled here. Actions hides the hint itself, while idEvento still names
    // the same stop.
    if (engine::SceneObject* tuto = TutorialOfStop()) tuto->SetActive(true);
  }
  if (countDown) countDown->SetValue(seconds);
  // Refilled on closing as well as on opening, so the value below zero that ended one stop is not
  // left over for the next.
  counter = seconds;
}

engine::SceneObject* Gameplay::TutorialOfStop() const {
  // tutos[0] belongs to stop 1. A stop past the end of the array has no hint and gives null, which
  // callers must test.
  if (idEvento < 1 || idEvento > static_cast<int>(tutos.size())) return nullptr;
  return tutos[static_cast<size_t>(idEvento - 1)].get();
}

void Gameplay::Options(int _idToma) {
  // The choice travels through this field: SelectedRecord reads idToma instead of taking it as an
  // argument.
  idToma = _idToma;
  Actions();
}

void Gameplay::EndTime() {
  // Selects the same option as the spent countdown, but without the time-out flag that FixedUpdate
  // passes.
  idToma = kTimeoutOption;
  Actions();
}

// Finds the record for the current idEvento and idToma; of two that match, the first in the list
// wins. Say stop 2 has options 1 and 2 only and option 3 is asked for: a time-out gets the option
// 1 record if that is listed first, and a click gets null.
Eventos* Gameplay::SelectedRecord(bool timedOut) {
  Eventos* first = nullptr;
  for (const auto& ref : lstEventos) {
    Eventos* rec = ref.get();
    if (!rec || rec->idEvento != idEvento) continue;
    if (rec->idToma == idToma) return rec;
    if (!first) first = rec;
  }
  const std::string what = "Gameplay '" + gameObject().name() + "': stop " + std::to_string(idEvento) +
                           " has no option " + std::to_string(idToma);
  if (timedOut) {
    // The time-out must end the stop, or the level would hang with time frozen.
    if (reported_.insert("timeout " + std::to_string(idEvento)).second)
      engine::LogError(what + (first ? "; the time-out takes its first record" : " nor any record; closing it"));
    return first;
  }
  if (reported_.insert("option " + std::to_string(idEvento) + "/" + std::to_string(idToma)).second)
    engine::LogError(what + "; the stop stays open");
  return nullptr;
}

void Gameplay::Actions(bool timedOut) {
  Eventos* rec = SelectedRecord(timedOut);
  // A click without a record ends here with nothing changed, so the buttons stay and another
  // option can be chosen. A time-out goes on even without a record and closes the stop.
  if (!rec && !timedOut) return;
  const HeroLink& hero = Links().hero;
  if (Links().HeroAlive() && hero.passStop) hero.passStop();
  if (tutorial)
    if (engine::SceneObject* tuto = TutorialOfStop()) tuto->SetActive(false);
  // After a click, the button whose listener is running is among those destroyed. The test skips a
  // button that is already gone.
  for (auto& b : buttons_)
    if (b.button) world().Destroy(*b.button);
  buttons_.clear();
  if (rec) {
    world().runLog().Add("select", {{"stop", idEvento},
                                    {"option", rec->idToma},
                                    {"correct", rec->correctChoise},
                                    {"clip", StateName(rec->clipName)},
                                    {"timedOut", timedOut}});
    // Overwritten by each option, so falling props last until the next choice at most.
    propAttack = rec->propAttack;
    // Only a record with an attack or a death decides whether the hero halts; after other records
    // stopGame keeps its value. The record may also hold false, which lets a halted hero run
    // again.
    if (rec->enemyAttack || rec->propAttack || rec->dead) stopGame = rec->stopGame;
    if (Links().HeroAlive() && hero.animChanger) StartRoutine(hero.animChanger(engine::Ref<Eventos>(rec)));
    // The marker is picked by idEvento, so it is coloured before the number moves on.
    if (rec->correctChoise) PassColor();
    else NoPassColor();
  }
  // A tutorial stop may have brought the scale down to 0. It is set directly here, and FixedUpdate
  // ramps up from this value.
  if (tutorial) world().time().timeScale = kTutorialResume;
  EnabledUI(false);
  timeStop = false;
  // Has to come after the log, the hint and the marker, which read idEvento as the stop being
  // closed. It also runs when a time-out found no record, so that stop is not opened again.
  ++idEvento;
}

// ---------------------------------------------------------------- markers

void Gameplay::ColorMarker(const engine::Color& color) {
  const int k = idEvento - 1;
  // Stop 1 uses lstProgress[0]. The entry is missing when StartGame has not made the markers or
  // totalEvents is below the stop number; that is logged once per marker and the stop still
  // closes.
  engine::SceneObject* marker = k >= 0 && k < static_cast<int>(lstProgress.size()) ? lstProgress[k].get() : nullptr;
  if (!marker) {
    if (reported_.insert("marker " + std::to_string(k)).second)
      engine::LogError("Gameplay '" + gameObject().name() + "': stop " + std::to_string(idEvento) +
                       " has no progress marker (" + std::to_string(lstProgress.size()) + " made)");
    return;
  }
  engine::Transform* child = marker->transform().Find(contract::object::Color);
  engine::Image* image = child ? child->gameObject().GetComponent<engine::Image>() : nullptr;
  if (image) image->color = color;
  else engine::LogError("Gameplay: progress marker '" + marker->name() + "' has no \"color\" child with an image");
  // Fired for failed stops too; only the colour tells the two results apart.
  if (auto* anim = AnimatorOf(*marker)) anim->SetTrigger(std::string(contract::trigger::Pass));
}

void Gameplay::PassColor() {
  ++passed_;
  ColorMarker(pass);
  engine::Log("EVENTO " + std::to_string(idEvento - 1));
  // Sends the stop number less one, so passing stop 1 reports 0. FeedStart sends idEvento itself.
  if (Links().HubAlive() && Links().hub.onSuccessChallenge) Links().hub.onSuccessChallenge(idEvento - 1);
}

void Gameplay::NoPassColor() {
  // One failed stop marks the level; passing a later one does not clear it, and the remaining
  // stops still play.
  gameOver = true;
  ColorMarker(nopass);
}

void Gameplay::FeedStart() {
  // With three stops, idEvento 1 to 3 get through and 4, reached after the last stop, does not. A
  // level with a single stop reports even after it, when idEvento is 2.
  if (!(idEvento - 1 < totalEvents || totalEvents == 1)) return;
  engine::Log("EVENTO " + std::to_string(idEvento));
  if (Links().HubAlive() && Links().hub.onSuccessChallenge) Links().hub.onSuccessChallenge(idEvento);
}

// ---------------------------------------------------------------- level operations

void Gameplay::StartGame() {
  // Set before the HUD is looked up, so the level counts as started even when a missing piece ends
  // the method early. Win treats winGame the same way.
  startGame = true;
  auto* label = Need(level, "level");
  if (!label) return;
  label->gameObject().SetActive(true);
  lstProgress.clear();
  auto* prefab = Need(prgPrefab, "prgPrefab");
  auto* container = Need(progressBar, "progressBar");
  if (!prefab || !container) return;
  std::vector<engine::SceneObject*> row;
  // Makes one marker per stop, in stop order, because ColorMarker finds them by index. A
  // totalEvents of 0 makes none.
  for (int k = 0; k < totalEvents; ++k) {
    row.push_back(&world().Instantiate(*prefab, {}, {}, container));
    lstProgress.emplace_back(row.back());
  }
  LayOutRow(row);
}

void Gameplay::Win() {
  winGame = true;
  auto* label = Need(level, "level");
  // Without the label the win screen is not shown and levelCompleted is not sent; only the flag is
  // set.
  if (!label) return;
  label->gameObject().SetActive(false);
  if (Links().AnalyticsAlive() && Links().analytics.levelCompleted) Links().analytics.levelCompleted();
  auto* screen = Need(win, "win");
  if (!screen) return;
  screen->SetActive(true);
  HideButtonsOutside(world(), *screen);
  if (auto* progress = Need(progressBar, "progressBar")) progress->SetActive(false);
}

void Gameplay::NextScene() {
  engine::World& w = world();
  int next = w.ActiveSceneIndex() + 1;
  // With five scenes, 0 to 4, finishing scene 4 gives 5, which is past the end and becomes WrapTo.
  // With two scenes WrapTo is itself past the end, so the next test falls back to FirstLevel.
  if (next >= w.SceneCount()) next = contract::scene::WrapTo;
  // A build with one level has no scene 2 to wrap to: replay that level.
  if (next >= w.SceneCount()) next = contract::scene::FirstLevel;
  // Without the progress holder nothing is saved and no scene is loaded.
  if (!Need(GameCtrl::Instance, "the progress holder (GameCtrl)")) return;
  GameCtrl& progress = *GameCtrl::Instance;
  progress.latestSceneIDPlayed = next;
  // WrapAdd keeps the step past 2147483647 defined, where a plain signed addition would not be.
  // SaveCurrentState then turns the resulting number below 1 into 1.
  progress.levelCount = WrapAdd(progress.levelCount, 1);
  // Saved before the load, so the store already names the next level when that scene starts and a
  // later boot opens it.
  progress.SaveCurrentState();
  w.LoadScene(next);
}

// Leaves the progress alone: the level number and the stored scene stay as they were.
void Gameplay::Restart() { world().LoadScene(world().ActiveSceneIndex()); }

void Gameplay::Pause() {
  feel_.Forget();
  world().time().timeScale = 0;
}

void Gameplay::EnemyAttack() { enemyAttack = true; }

void Gameplay::EndEnemyAttack() { enemyAttack = false; }

void Gameplay::EnemyWarning() { enemyWarning = true; }

void Gameplay::InocentDead() { inocentDead = true; }

// Holds until Actions applies a record with an attack or a death, which brings its own value.
void Gameplay::StopGame() { stopGame = true; }

void Gameplay::Shake(Impact impact) {
  if (feel) feel_.Shake(world(), *feel, impact);
}

void Gameplay::Hit(engine::SceneObject& victim, std::string_view cause) {
  // Without a feel asset a hit has no effect here. timeStop is passed along so the feel can tell a
  // hit during an open stop from one in normal play.
  if (feel) feel_.Hit(world(), *feel, victim, cause, timeStop);
}

Eventos* Gameplay::Record(std::string_view assetName) const {
  // Skips empty entries. If two records share a name, the first in the list is returned; with no
  // match the result is null.
  for (const engine::Ref<Eventos>& e : lstEventos)
    if (e && e->assetName == assetName) return e.get();
  return nullptr;
}
