/*
 * Builds a playable level without scene files and replaces the level's outside partners with
 * recorders. InstallFakes points the level links at one shared Fakes object, which tests both
 * steer and read. A LevelKit collects records and options first, then InstallTemplates gives a
 * world its templates, and Build creates the scene and wires the director to it. That order
 * matters, because Build copies the options, template pointers and record list as they stand. The
 * kit owns the records and controllers, and a world gets only references to them.
 */
#include "tests/game/level/LevelKit.h"

#include "engine/animation/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/level/GameCtrl.h"

namespace leveltest {

// A single instance for the whole test program, so what one test leaves here stays until
// InstallFakes clears it.
Fakes& Fake() {
  static Fakes fakes;
  return fakes;
}

namespace {
// Notes which record was played and ends without waiting. The co_return is what makes it a
// coroutine, as the animChanger link needs a routine.
engine::Routine FakeSequence(engine::Ref<Eventos> record) {
  Fake().sequences.push_back(record.get());
  co_return;
}

engine::SceneObject& Ui(engine::World& w, const std::string& name, engine::SceneObject* parent,
                        engine::Vec2 size = {200, 100}) {
  engine::SceneObject& o = w.CreateObject(name, parent);
  o.AddComponent<engine::RectTransform>().size = size;
  return o;
}

// Needs at least one state, since the asset name is taken from the first: {"idle", "open",
// "close"} gives "test/idle".
std::unique_ptr<engine::AnimatorController> Controller(std::vector<std::string> states,
                                                       std::vector<engine::AnimatorTransition> transitions = {}) {
  auto c = std::make_unique<engine::AnimatorController>();
  for (auto& s : states) {
    engine::AnimatorState st;
    st.name = s;
    st.loop = true;
    c->states.push_back(st);
  }
  c->transitions = std::move(transitions);
  c->assetName = "test/" + states.front();
  // Runs last, when both the states and the transitions are in place.
  c->Validate();
  return c;
}
}  // namespace

// The lambdas look up Fake() when called, so a flag that a test changes later takes effect at
// once. LevelWorld clears the links on Reset, so this has to be called again after each one.
void InstallFakes() {
  Fake() = {};
  LevelLinks& l = Links();
  l.hero.exists = [] { return Fake().heroExists; };
  l.hero.dead = [] { return Fake().heroDead; };
  l.hero.passStop = [] { ++Fake().passes; };
  l.hero.animChanger = &FakeSequence;
  l.analytics.exists = [] { return Fake().analyticsExists; };
  l.analytics.levelStart = [] { ++Fake().levelStarts; };
  l.analytics.levelFail = [] { ++Fake().levelFails; };
  l.analytics.levelCompleted = [] { ++Fake().levelCompletes; };
  l.hub.exists = [] { return Fake().hubExists; };
  l.hub.onSuccessChallenge = [](int n) { Fake().challenges.push_back(n); };
}

// Made once, so one kit can serve several worlds in turn.
LevelKit::LevelKit() {
  shadeController = Controller({"idle", "open", "close"});
  markerController = Controller({"idle", "passed"}, {{"pass", "*", "passed"}});
}

LevelKit::~LevelKit() = default;

// With no name given, the stop and option make one: stop 2, option 3 becomes "s2o3", with the
// asset name "test/s2o3".
Eventos& LevelKit::Record(int stop, int toma, bool right, const std::string& name, bool button) {
  auto rec = std::make_unique<Eventos>();
  rec->idEvento = stop;
  rec->idToma = toma;
  rec->correctChoise = right;
  rec->ButtonType = button;
  rec->nombre = name.empty() ? "s" + std::to_string(stop) + "o" + std::to_string(toma) : name;
  rec->assetName = "test/" + rec->nombre;
  // Records are held by pointer, so the returned reference stays good while later calls make the
  // vector grow.
  records.push_back(std::move(rec));
  return *records.back();
}

// Appends nine records, "s1o1" to "s3o3", to those already there; it does not clear the list
// first.
void LevelKit::ThreeStops() {
  for (int stop = 1; stop <= 3; ++stop) {
    Record(stop, 1, true);
    Record(stop, 2, false);
    Record(stop, 3, false, "", false);
  }
}

// The template pointers always refer to the world passed last, so a new world needs this call
// before Build.
void LevelKit::InstallTemplates(engine::World& w) {
  buttonTemplate = &w.NewTemplate("OptionButton");
  buttonTemplate->AddComponent<engine::RectTransform>().size = {200, 200};
  buttonTemplate->AddComponent<engine::Image>();
  buttonTemplate->AddComponent<engine::Button>();
  engine::SceneObject& hint = w.NewObject("hint", buttonTemplate);
  hint.AddComponent<engine::RectTransform>().size = {60, 60};
  hint.SetActive(false);

  markerTemplate = &w.NewTemplate("Marker");
  markerTemplate->AddComponent<engine::RectTransform>().size = {40, 40};
  markerTemplate->AddComponent<engine::Animator>().controller = markerController.get();
  engine::SceneObject& color = w.NewObject("color", markerTemplate);
  color.AddComponent<engine::RectTransform>();
  color.AddComponent<engine::Image>();

  hudTemplate = &w.NewTemplate("UILeftTop");
  // Placed away from the origin so that a test can tell whether set-up moved the copy.
  hudTemplate->AddComponent<engine::RectTransform>().anchoredPosition = {300, 300};

  // Reads the kit's fields at each lookup, so the kit must be alive whenever the world asks for a
  // template. Other names give null.
  w.SetTemplateSource([this](std::string_view name) -> engine::SceneObject* {
    if (name == "OptionButton") return buttonTemplate;
    if (name == "Marker") return markerTemplate;
    if (name == "UILeftTop") return hudTemplate;
    return nullptr;
  });
}

// Makes the objects first and adds the director component last, then fills its fields in the same
// call, so they are complete before the first frame runs set-up.
Gameplay& LevelKit::Build(engine::World& w) {
  w.CreateObject("GameCtrl").AddComponent<GameCtrl>();  // a duplicate removes itself
  engine::SceneObject& canvas = w.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  engine::SceneObject& label = Ui(w, "Level", &canvas);
  auto& text = label.AddComponent<engine::Text>();
  engine::SceneObject& progress = Ui(w, "Progress", &canvas, {600, 60});
  engine::SceneObject& shade = Ui(w, "Shade", &canvas, {1080, 1920});
  shade.AddComponent<engine::Animator>().controller = shadeController.get();
  engine::SceneObject& buttons = Ui(w, "Buttons", &canvas, {1000, 300});
  buttons.SetActive(false);
  engine::SceneObject& bar = Ui(w, "CountDown", &canvas, {600, 40});
  auto& slider = bar.AddComponent<engine::Slider>();
  bar.SetActive(false);
  engine::SceneObject& screens = Ui(w, "Screens", &canvas, {1080, 1920});
  engine::SceneObject& win = Ui(w, "Win", &screens, {1080, 1920});
  // Created ahead of the two buttons because their click entries take its address. The method is
  // given by name, so the Gameplay component can follow later.
  engine::SceneObject& director = w.CreateObject("Gameplay");
  engine::SceneObject& next = Ui(w, "Continue", &win, {300, 120});
  next.AddComponent<engine::Image>();
  next.AddComponent<engine::Button>().onClick.push_back({&director, "NextScene", {}});
  win.SetActive(false);
  engine::SceneObject& lose = Ui(w, "Lose", &screens, {1080, 1920});
  engine::SceneObject& retry = Ui(w, "Retry", &lose, {300, 120});
  retry.AddComponent<engine::Image>();
  retry.AddComponent<engine::Button>().onClick.push_back({&director, "Restart", {}});
  lose.SetActive(false);
  // The director gets no pointer to these two, only the tutorial flag further down.
  if (options.tutorial) {
    Ui(w, "Tutorial 1", &canvas);
    Ui(w, "Tutorial 2", &canvas);
  }

  auto& g = director.AddComponent<Gameplay>();
  g.sombra = &shade;
  g.btns = &buttons;
  g.progressBar = &progress;
  g.btnPrefab = buttonTemplate;
  g.prgPrefab = markerTemplate;
  g.win = &win;
  g.lose = &lose;
  g.countDown = &slider;
  g.level = &text;
  g.tutorial = options.tutorial;
  g.seconds = options.seconds;
  g.totalEvents = options.totalEvents;
  g.idLevel = options.idLevel;
  g.pass = options.pass;
  g.nopass = options.nopass;
  // Keeps the order of the Record calls. A record added after Build does not reach this director.
  for (auto& r : records) g.lstEventos.emplace_back(r.get());
  return g;
}

}  // namespace leveltest
