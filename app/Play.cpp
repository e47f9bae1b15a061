#include <chrono>
#include <iostream>
#include <thread>

#include "app/Commands.h"
#include "app/Session.h"
#include "engine/view/Renderer.h"
#include "engine/view/Window.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // about 60 frames a second
}  // namespace

int PlayWindow(const Options& options) {
  // Declared first so the world, and the renderer inside it, go before the window they use.
  engine::Window window;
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
  world.AddSubsystem<engine::Renderer>(world, window);

  // --screenshot with --frames writes the last frame shown, for checks on machines nobody is
  // looking at.
  const std::string& shot = options.screenshot;
  int status = 0;
  auto last = Clock::now();
  for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    if (!window.PumpEvents(world) || world.quitRequested()) break;
    const auto now = Clock::now();
    world.Step(std::chrono::duration<float>(now - last).count());
    last = now;
    if (!world.lastLoadError().empty()) {
      std::cerr << world.lastLoadError() << "\n";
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
