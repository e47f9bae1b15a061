#include <chrono>
#include <iostream>
#include <thread>

#include "app/Commands.h"
#include "app/Session.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"
#include "engine/view/AudioOutput.h"
#include "engine/view/Renderer.h"
#include "engine/view/Window.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // about 60 frames a second
}  // namespace

int PlayWindow(const Options& options) {
  // Declared first so the world, and the renderer and sound hooks inside it, go before the
  // window and the audio device they use.
  engine::Window window;
  engine::AudioOutput audio;
  Session session;
  std::vector<std::string> errors;
  if (!session.Open(options, errors)) {
    for (const auto& e : errors) std::cerr << e << "\n";
    return 1;
  }
  std::string error;
  if (!window.Open({}, error)) {
    std::cerr << "freezeframe play: " << error
              << "\nno window can be shown here; 'freezeframe run' plays the game without one\n";
    return 1;
  }
  engine::World& world = *session.world;
  std::vector<std::string> viewErrors;
  const engine::ViewContent look = engine::ViewContent::Load(session.content->dir(), viewErrors);
  for (const auto& e : viewErrors) std::cerr << e << "\n";
  world.AddSubsystem<engine::Renderer>(world, window, look);

  // Sounds go to the audio device as the recorder hears them; without one the game plays silent.
  if (!audio.Open(error)) std::cerr << "freezeframe play: no sound (" << error << ")\n";
  const engine::TypeInfo* clipType = session.types.Find<engine::AudioClip>();
  if (auto* recorder = world.GetSubsystem<engine::AudioRecorder>(); recorder && clipType) {
    auto play = [&session, &audio, clipType](const engine::SoundRecord& r) {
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

  // --screenshot with --frames writes the last frame shown, for checks on machines nobody is
  // looking at.
  const std::string& shot = options.screenshot;
  int status = 0;
  auto last = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!window.PumpEvents(world) || world.quitRequested()) break;
    const auto now = Clock::now();
    session.Step(std::chrono::duration<float>(now - last).count());
    last = now;
    if (!world.lastLoadError().empty()) {  // the engine log has said why
      status = 1;
      break;
    }
    if (!shot.empty() && frame + 1 == options.frames) window.CaptureNextPresent(shot);
    window.Present();
    std::this_thread::sleep_until(now + kFramePeriod);
  }
  if (!shot.empty() && !window.captureError().empty()) {
    std::cerr << window.captureError() << "\n";
    status = 1;
  }
  world.Quit();
  return status;
}
