// Plays the first level in a real window (under a virtual X server in CI) and checks what is
// on screen by its pixels: the option buttons and the countdown where their rects are, the
// hero's figure where the camera sees him, and the marker turning the pass colour after a
// click on the right option.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "app/Session.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/services/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiInput.h"
#include "engine/view/Inspector.h"
#include "engine/view/Renderer.h"
#include "engine/view/Window.h"
#include "game/core/Eventos.h"
#include "game/core/HitFlash.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/level/WinFanfare.h"
#include "game/view/GamePainters.h"

namespace {
using engine::Color;
using engine::Vec2;
using engine::Vec3;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool Near(Color c, int tolerance = 6) const {
    auto ch = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(r - ch(c.r)) <= tolerance && std::abs(g - ch(c.g)) <= tolerance &&
           std::abs(b - ch(c.b)) <= tolerance;
  }
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// One frame's pixels, read just before the frame is shown.
struct Shot {
  std::vector<unsigned char> pixels;
  int width = 0, height = 0;
  Rgb At(Vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

class PlayWindow : public testing::Test {
 protected:
  virtual int Scene() const { return 1; }
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    dataDir_ = std::filesystem::temp_directory_path() / ("ff-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    Options options;
    options.command = "play";
    options.contentDir = std::string(FF_SOURCE_DIR) + "/content";
    options.dataDir = dataDir_.string();
    options.scene = Scene();
    std::vector<std::string> errors;
    ASSERT_TRUE(session_.Open(options, errors)) << (errors.empty() ? "" : errors.front());
    engine::Window::Settings settings;
    settings.width = 540;
    settings.height = 960;
    std::string error;
    ASSERT_TRUE(window_.Open(settings, error)) << error;
    look_ = engine::ViewContent::Load(options.contentDir, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    session_.world->AddSubsystem<engine::Renderer>(*session_.world, window_, look_, GamePainters());
    window_.OnFrameDrawn([this] {
      if (wantShot_) shot_.pixels = window_.ReadPixels(shot_.width, shot_.height);
      wantShot_ = false;
    });
  }
  void TearDown() override {
    if (session_.world) session_.world->Quit();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // One frame as the window plays it, at a fixed 1/60 s.
  void Frame(bool capture = false) {
    wantShot_ = capture;
    ASSERT_TRUE(window_.PumpEvents(*session_.world));
    session_.Step(1.0f / 60);
    window_.Present();
  }
  template <class Pred>
  bool FramesUntil(Pred done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // A canvas point (y up) as a framebuffer pixel (y down).
  Vec2 Pixel(Vec2 canvasPoint) const {
    const engine::CanvasViewport& fb = window_.framebufferViewport();
    return fb.ToWindow(canvasPoint);
  }
  engine::Rect ScreenRect(const engine::SceneObject& o) const {
    auto* rect = o.GetComponent<engine::RectTransform>();
    return rect ? engine::UiInput::Of(*session_.world).ScreenRect(*rect) : engine::Rect{};
  }
  // Eight points just inside a rect's rim: corners and edge middles (labels sit in the middle).
  static std::vector<Vec2> Rim(const engine::Rect& r) {
    const Vec2 in = r.size() * 0.1f, c = r.center();
    return {r.min + in, {c.x, r.min.y + in.y}, {r.max.x - in.x, r.min.y + in.y}, {r.max.x - in.x, c.y},
            r.max - in, {c.x, r.max.y - in.y}, {r.min.x + in.x, r.max.y - in.y}, {r.min.x + in.x, c.y}};
  }

  Session session_;
  engine::Window window_;
  engine::ViewContent look_;
  std::filesystem::path dataDir_;
  Shot shot_;
  bool wantShot_ = false;
};

TEST_F(PlayWindow, FirstStopIsDrawnWhereItsRectsAreAndTheRightClickPasses) {
  engine::World& world = *session_.world;
  // The first stop opens once the hero has run to it; its buttons show a moment later.
  auto stopShown = [&] {
    Gameplay* g = Gameplay::i.get();
    return g && g->timeStopOpen() && !g->optionButtons().empty() && g->optionButtons().front().button &&
           g->optionButtons().front().button->activeInHierarchy() && g->countDown &&
           g->countDown->gameObject().activeInHierarchy();
  };
  ASSERT_TRUE(FramesUntil(stopShown, 60 * 60)) << "the first stop never opened";
  Gameplay& g = *Gameplay::i;
  // The first level teaches: its stops may freeze the countdown, so the shot is taken once
  // the buttons' reveal has settled, whatever the bar shows.
  for (int i = 0; i < 30; ++i) Frame();
  Frame(true);
  ASSERT_FALSE(shot_.pixels.empty());

  // Every option button is painted in its own colour over its whole rect.
  const engine::SceneObject* right = nullptr;
  for (const auto& option : g.optionButtons()) {
    ASSERT_TRUE(option.button && option.record);
    const auto* image = option.button->GetComponentInChildren<engine::Image>();
    ASSERT_TRUE(image);
    const Color c = image->sprite
                        ? Color{image->sprite->color.r * image->color.r, image->sprite->color.g * image->color.g,
                                image->sprite->color.b * image->color.b, 1}
                        : image->color;
    const engine::Rect rect = ScreenRect(image->gameObject());
    // A tutorial hand or hint may cover a corner; the rest of the rim shows the button.
    int matching = 0;
    std::string seen;
    for (const Vec2 p : Rim(rect)) {
      const bool match = shot_.At(Pixel(p)).Near(c);
      matching += match;
      if (!match) seen += " (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
    }
    EXPECT_GE(matching, 6) << option.button->name() << " is not painted at" << seen;
    // Just above the button is no longer the button.
    EXPECT_FALSE(shot_.At(Pixel({rect.center().x, rect.max.y + 12})).Near(c)) << option.button->name();
    if (option.record->correctChoise) right = option.button.get();
  }
  ASSERT_TRUE(right) << "the first stop has no right option";

  // The countdown bar: green from its left edge to its value, nothing green past its rect.
  // Hint panels may lie over it, so the fill is told by its hue rather than exact values.
  const engine::Slider& bar = *g.countDown;
  const engine::Rect barRect = ScreenRect(bar.gameObject());
  ASSERT_GT(bar.normalizedValue(), 0.2f);
  auto green = [](Rgb c) { return c.g > c.r + 25 && c.g > c.b + 25; };
  const float y = barRect.center().y;
  const float filledTo = barRect.min.x + barRect.size().x * bar.normalizedValue();
  for (float x : {barRect.min.x + 6, (barRect.min.x + filledTo) / 2, filledTo - 8})
    EXPECT_TRUE(green(shot_.At(Pixel({x, y})))) << "bar at canvas x " << x << " shows " << shot_.At(Pixel({x, y}));
  if (bar.normalizedValue() < 0.95f) {
    EXPECT_FALSE(green(shot_.At(Pixel({filledTo + 8, y}))));
  }
  for (Vec2 outside : {Vec2{barRect.min.x - 8, y}, Vec2{barRect.max.x + 8, y},
                       Vec2{barRect.center().x, barRect.max.y + 8}, Vec2{barRect.center().x, barRect.min.y - 8}})
    EXPECT_FALSE(green(shot_.At(Pixel(outside))))
        << "green past the bar's rect at (" << outside.x << ", " << outside.y << ")";

  // The hero is a figure of several colours where the camera sees him: his head and his
  // body differ from each other and from the road beside him.
  engine::Camera* camera = engine::Camera::Main(world);
  ASSERT_TRUE(camera && PlayerController::i);
  const Vec3 feet = PlayerController::i->transform().position();
  auto seen = [&](Vec3 p) {
    const Vec3 s = camera->WorldToScreenPoint(p);
    return shot_.At(Pixel({s.x, s.y}));
  };
  const Rgb head = seen(feet + Vec3{0, 1.75f, 0}), body = seen(feet + Vec3{0, 1.25f, 0}),
            road = seen(feet + Vec3{2.5f, 0, 0});
  EXPECT_NE(head, body);
  EXPECT_NE(head, road);
  EXPECT_NE(body, road);

  // The inspector draws over the game where it opens, with the hero's behaviours listed.
  {
    const Shot game = shot_;
    engine::Inspector inspector;
    inspector.shown = true;
    inspector.directorType = GamePainters().director;
    inspector.Select(PlayerController::i->gameObject());
    wantShot_ = true;
    ASSERT_TRUE(window_.PumpEvents(world));
    inspector.Draw(world);
    session_.world->GetSubsystem<engine::Renderer>()->Render();
    window_.Present();
    EXPECT_NE(shot_.At({40, 40}), game.At({40, 40}));
    shot_ = game;
  }

  // The first marker is not yet the pass colour; a click on the right button makes it so.
  engine::SceneObject* markers = g.progressBar.get();
  ASSERT_TRUE(markers && markers->transform().childCount() > 0);
  const engine::SceneObject& marker = markers->transform().GetChild(0)->gameObject();
  const engine::Image* markerImage = marker.GetComponentInChildren<engine::Image>();
  ASSERT_TRUE(markerImage);
  const Vec2 markerAt = Pixel(ScreenRect(markerImage->gameObject()).center());
  EXPECT_FALSE(shot_.At(markerAt).Near(g.pass, 20)) << shot_.At(markerAt);

  const Vec2 click = window_.viewport().ToWindow(ScreenRect(*right).center());
  ASSERT_TRUE(window_.PushMouseClick(click));
  for (int i = 0; i < 90; ++i) Frame();
  Frame(true);
  EXPECT_EQ(g.selectedOption() > 0, true) << "the click selected nothing";
  EXPECT_TRUE(shot_.At(markerAt).Near(g.pass, 8)) << "marker shows " << shot_.At(markerAt);
}

// A level past the tutorial, played by the correct policy: no hand or hint lies over a button.
class PlayWindowLevel2 : public PlayWindow {
 protected:
  int Scene() const override { return 2; }
};

// How bright the victim's pieces are drawn, on average: the mean of the channels' sum at each
// collider's middle seen from the camera.
double PieceBrightness(const engine::World& world, const Shot& shot, const engine::SceneObject& victim,
                       const std::function<Vec2(Vec2)>& pixel) {
  const engine::Camera* camera = engine::Camera::Main(world);
  double sum = 0;
  int n = 0;
  for (const engine::Collider* c : victim.GetComponentsInChildren<engine::Collider>(true)) {
    if (!c->gameObject().activeInHierarchy()) continue;
    const Vec3 s = camera->WorldToScreenPoint(c->transform().position());
    if (s.z <= 0) continue;
    const Rgb at = shot.At(pixel({s.x, s.y}));
    sum += at.r + at.g + at.b;
    ++n;
  }
  return n ? sum / n : 0;
}

TEST_F(PlayWindowLevel2, ButtonsShowTheirIconsTheVictimItsFlashAndTheWinScreenItsConfetti) {
  engine::World& world = *session_.world;
  std::ostringstream said;
  Player player(Player::Policy::Correct, 1, 1, said);
  int stopsChecked = 0, shownFor = 0, lastStop = 0;
  bool confettiChecked = false, flashChecked = false;
  const auto pixel = [this](Vec2 p) { return Pixel(p); };
  for (int f = 0; f < 60 * 90 && !confettiChecked; ++f) {
    // The first enemy struck flashes: its figure is drawn brighter than once the flash is over.
    if (!flashChecked)
      for (const HitFlash* flash : world.FindComponents<HitFlash>()) {
        if (!flash->lit() || flash->gameObject().GetComponentInParent<PlayerController>()) continue;
        const engine::SceneObject& victim = flash->gameObject();
        Frame(true);
        const double lit = PieceBrightness(world, shot_, victim, pixel);
        for (int k = 0; k < 60 && flash->lit(); ++k) Frame();
        Frame(true);
        const double after = PieceBrightness(world, shot_, victim, pixel);
        EXPECT_GT(lit, after + 60) << victim.name() << " does not flash: " << lit << " lit, " << after << " after";
        flashChecked = true;
        break;
      }
    Gameplay* g = Gameplay::i.get();
    const bool shown = g && g->timeStopOpen() && !g->optionButtons().empty() && g->optionButtons().front().button &&
                       g->optionButtons().front().button->activeInHierarchy();
    shownFor = shown && g->currentStop() == lastStop ? shownFor + 1 : 0;
    if (shown) lastStop = g->currentStop();
    // The buttons' pop has settled and the player has not tapped yet.
    if (shownFor == 25) {
      Frame(true);
      ++stopsChecked;
      for (const auto& option : g->optionButtons()) {
        ASSERT_TRUE(option.button);
        const auto* image = option.button->GetComponent<engine::Image>();
        ASSERT_TRUE(image && image->sprite) << option.button->name();
        const Color fill = image->sprite->color;
        const engine::Rect r = ScreenRect(*option.button);
        // The picture's box: the middle of the upper part, above the caption.
        std::set<int> colours;
        int points = 0, unlike = 0;
        for (float y = r.max.y - r.size().y * 0.15f; y > r.max.y - r.size().y * 0.6f; y -= 2)
          for (float x = r.min.x + r.size().x * 0.22f; x < r.max.x - r.size().x * 0.22f; x += 2) {
            const Rgb c = shot_.At(Pixel({x, y}));
            colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            ++points;
            unlike += !c.Near(fill, 12);
          }
        EXPECT_GT(colours.size(), 6u) << option.button->name() << ": no picture in the icon's box at stop " << lastStop;
        EXPECT_GT(unlike, points / 8) << option.button->name() << ": the icon's box is mostly the button's colour";
      }
    }
    // The burst is up, before the player taps CONTINUE.
    if (auto* fanfare = world.FindComponent<WinFanfare>(); fanfare && fanfare->burst()) {
      for (int k = 0; k < 12; ++k) Frame();
      Frame(true);
      int onCanvas = 0, seen = 0;
      std::set<int> hues;
      for (const engine::Transform* child : fanfare->gameObject().transform().children()) {
        if (child->gameObject().name() != "Confetti") continue;
        const auto* piece = child->gameObject().GetComponent<engine::Image>();
        const engine::Rect r = ScreenRect(child->gameObject());
        if (!piece || r.min.x < 0 || r.max.x > 1080 || r.min.y < 0 || r.max.y > 1920) continue;
        ++onCanvas;
        // Pieces overlap: one is seen when some of its own pixels show its colour.
        bool visible = false;
        const Vec2 in = r.size() * 0.3f;
        for (const Vec2 p : {r.center(), r.min + in, r.max - in, Vec2{r.min.x + in.x, r.max.y - in.y},
                             Vec2{r.max.x - in.x, r.min.y + in.y}})
          visible = visible || shot_.At(Pixel(p)).Near(piece->color, 16);
        if (visible) {
          ++seen;
          hues.insert(static_cast<int>(piece->color.r * 8) << 8 | static_cast<int>(piece->color.g * 8) << 4 |
                      static_cast<int>(piece->color.b * 8));
        }
      }
      EXPECT_GT(onCanvas, 20) << "the confetti flew off the screen";
      EXPECT_GE(seen, onCanvas / 2) << "confetti pieces are not drawn where they are";
      EXPECT_GE(hues.size(), 5u) << "the confetti is not in many colours";
      confettiChecked = true;
      break;
    }
    player.Tick(world);
    Frame();
  }
  EXPECT_EQ(stopsChecked, Gameplay::i ? Gameplay::i->totalEvents : -1) << said.str();
  EXPECT_TRUE(confettiChecked) << "the level was not won: " << said.str();
  EXPECT_TRUE(flashChecked) << "no enemy was struck: " << said.str();
}

}  // namespace
