#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/Commands.h"
#include "app/ContentReload.h"
#include "app/Player.h"
#include "app/Session.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"
#include "engine/view/AudioOutput.h"
#include "engine/view/FrameStats.h"
#include "engine/view/Inspector.h"
#include "engine/view/Renderer.h"
#include "engine/view/Window.h"
#include "game/view/GamePainters.h"

namespace {
using Clock = std::chrono::steady_clock;
#ifndef __EMSCRIPTEN__                                           // the browser paces its own animation frames
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // about 60 frames a second
#endif
constexpr float kStepSeconds = 1.0f / 60.0f;  // a fixed frame, as run steps

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Numbered so that a shell glob lists a recording in frame order.
std::string RecordedFrame(const std::string& dir, long frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05ld.png", frame);
  return (std::filesystem::path(dir) / name).string();
}

// Everything a window's run holds, on the heap: in a browser the frames come one by one from
// its animation callback, long after the call that opened the window has returned.
struct PlayRun {
  explicit PlayRun(const Options& o) : options(o), reloader(session) {}

  int Open();
  bool Frame();  // false once the run is over
  int Close();

  const Options& options;
  // Declared first so the world, and the renderer and sound hooks inside it, go before the
  // window and the audio device they use.
  engine::Window window;
  engine::AudioOutput audio;
  Session session;
  ContentReload reloader;
  std::unique_ptr<engine::ViewContent> look;
  engine::Renderer* renderer = nullptr;
  std::unique_ptr<Player> player;
  engine::Inspector inspector;
  engine::FrameStats stats;
  bool fixedStep = false;
  long frame = 0;
  int status = 0;
  Clock::time_point last;
};

int PlayRun::Open() {
  if (!options.recordDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.recordDir, ec);
    if (ec) {
      std::cerr << "freezeframe play: --record " << options.recordDir << ": cannot make the folder: " << ec.message()
                << "\n";
      return 1;
    }
  }
  std::vector<std::string> errors;
  if (!session.Open(options, errors)) return SessionFailed(options, session, std::move(errors));
  // The looks are content too: their errors come before any window, as the rest of the content's do.
  std::vector<std::string> lookErrors;
  look = std::make_unique<engine::ViewContent>(engine::ViewContent::Load(session.content->dir(), lookErrors));
  if (!lookErrors.empty()) {
    for (const auto& e : lookErrors) std::cerr << e << "\n";
    return 1;
  }
  std::string error;
  engine::Window::Settings settings;
  settings.fullscreen = options.fullscreen;
  if (!window.Open(settings, error)) {
    std::cerr << "freezeframe play: " << error
              << "\nno window can be shown here; 'freezeframe run' plays the game without one\n";
    return 1;
  }
  engine::World& world = *session.world;
  engine::PainterTable painters = GamePainters();
  inspector.directorType = painters.director;
  renderer = &world.AddSubsystem<engine::Renderer>(world, window, *look, std::move(painters));

  // Sounds go to the audio device as the recorder hears them; without one the game plays silent.
  if (!audio.Open(error)) std::cerr << "freezeframe play: no audio device, playing without sound\n";
  const engine::TypeInfo* clipType = session.types.Find<engine::AudioClip>();
  if (auto* recorder = world.GetSubsystem<engine::AudioRecorder>(); recorder && clipType) {
    auto play = [this, clipType](const engine::SoundRecord& r) {
      std::string missing;
      const engine::AudioClip* clip = nullptr;
      if (r.kind != engine::SoundRecord::Kind::Stop)
        clip = dynamic_cast<const engine::AudioClip*>(session.content->FindAsset(*clipType, r.clip, missing));
      audio.Apply(r, clip);
    };
    // The boot scene's music started while the session opened, before anyone listened.
    for (const engine::SoundRecord& r : recorder->records) play(r);
    recorder->played.Subscribe(play);
  }

  // With a policy the headless player taps for you, so a level can be watched solving itself.
  Player::Policy policy;
  if (!options.policy.empty() && Player::ParsePolicy(options.policy, policy))
    player = std::make_unique<Player>(policy, options.seed, options.levels, std::cout);
  if (player) player->SetAnswers(options.answers);
  // A fixed step makes frame N of the window the moment frame N of `run` shows, whatever the
  // machine's pace: what --frames counts to is then the same in both.
  fixedStep = options.fixedStep || options.frames >= 0 || !options.recordDir.empty();
  last = Clock::now();
  return 0;
}

bool PlayRun::Frame() {
  if (options.frames >= 0 && frame >= options.frames) return false;
  engine::World& world = *session.world;
  const auto start = Clock::now();
  if (!window.PumpEvents(world) || world.quitRequested()) return false;
  if (window.TakeKey(engine::Window::Key::Inspector)) inspector.shown = !inspector.shown;
  if (window.TakeKey(engine::Window::Key::Pause)) inspector.paused = !inspector.paused;
  if (window.TakeKey(engine::Window::Key::FullScreen)) window.SetFullscreen(!window.fullscreen());
  const bool step = window.TakeKey(engine::Window::Key::Step) || inspector.TakeStep();
  if (window.TakeKey(engine::Window::Key::Reload) || inspector.TakeReload()) {
    std::string report;
    std::vector<std::string> freshLookErrors;
    auto freshLook =
        std::make_unique<engine::ViewContent>(engine::ViewContent::Load(session.content->dir(), freshLookErrors));
    bool ok = freshLookErrors.empty();
    if (!ok) {
      report = "reload failed, the running scene goes on:";
      for (const auto& e : freshLookErrors) report += "\n" + e;
    } else {
      ok = reloader.Reload(report);
    }
    if (ok) {
      renderer->SetContent(*freshLook);
      look = std::move(freshLook);
    }
    inspector.SetReloadResult(report, !ok);
    std::cerr << "freezeframe play: " << report << "\n";
  }
  const auto now = Clock::now();
  const float elapsed = fixedStep ? kStepSeconds : static_cast<float>(Seconds(now - last));
  last = now;
  if (!inspector.paused) session.Step(elapsed);
  else if (step) session.Step(kStepSeconds);
  else renderer->Render();               // paused: the same moment, drawn again
  if (!world.lastLoadError().empty()) {  // the engine log has said why
    status = 1;
    return false;
  }
  if (player && (!inspector.paused || step)) {
    player->Tick(world);
    if (player->done()) return false;
  }
  inspector.Draw(world);
  const std::string& shot = options.screenshot;
  // --screenshot with --frames writes the last frame shown, for checks on machines nobody is
  // looking at.
  if (!shot.empty() && frame + 1 == options.frames) window.CaptureNextPresent(shot);
  else if (!options.recordDir.empty() && (frame + 1) % options.recordEvery == 0)
    window.CaptureNextPresent(RecordedFrame(options.recordDir, frame + 1));
  window.Present();
  ++frame;
  if (!options.recordDir.empty() && !window.captureError().empty()) return false;  // said in Close
  stats.Add(Seconds(Clock::now() - start), 0);
#ifndef __EMSCRIPTEN__  // the browser paces its animation frames itself
  std::this_thread::sleep_until(start + kFramePeriod);
#endif
  stats.Add(-1, Seconds(Clock::now() - start));
  return true;
}

int PlayRun::Close() {
  if ((!options.screenshot.empty() || !options.recordDir.empty()) && !window.captureError().empty()) {
    std::cerr << window.captureError() << "\n";
    status = 1;
  }
  session.world->Quit();
  if (options.stats) std::cout << "frame stats: " << stats.Summary() << "\n";
  return status;
}

#ifdef __EMSCRIPTEN__
void BrowserFrame(void* arg) {
  auto* run = static_cast<PlayRun*>(arg);
  if (run->Frame()) return;
  emscripten_cancel_main_loop();
  const int status = run->Close();
  delete run;
  emscripten_force_exit(status);
}
#endif

}  // namespace

int PlayWindow(const Options& options) {
  auto run = std::make_unique<PlayRun>(options);
  if (const int failed = run->Open()) return failed;
#ifdef __EMSCRIPTEN__
  // One frame per animation frame of the page; this call does not come back.
  emscripten_set_main_loop_arg(BrowserFrame, run.release(), 0, 1);
  return 0;
#else
  while (run->Frame()) {
  }
  return run->Close();
#endif
}
