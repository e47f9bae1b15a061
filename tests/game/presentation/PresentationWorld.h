// A world for presentation behaviours: the level world plus sound and haptics recorders, and
// helpers for canvases, templates and clips.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/level/LevelWorld.h"

namespace presentationtest {

using leveltest::kFrame;

// Extends the level world with a sound recorder and a haptics recorder, so a test can trigger
// behaviour and then read what was played or pulsed. The recorders are subsystems of the current
// world, reached through plain pointers that are set again whenever Fresh resets it. Clips are
// owned here instead, and stay until this object goes.
struct PresentationWorld : leveltest::LevelWorld {
  PresentationWorld() { AddRecorders(); }
  void Fresh() {
    // Reset has to come first: AddRecorders attaches to whatever world is current and repoints
    // audio and haptics. Pointers a test copied earlier are not updated.
    Reset();
    AddRecorders();
  }
  void AddRecorders() {
    audio = &world->AddSubsystem<engine::AudioRecorder>();
    haptics = &world->AddSubsystem<engine::Haptics>(*world);
  }

  engine::SceneObject& Canvas(const std::string& name = "Canvas") {
    engine::SceneObject& o = world->CreateObject(name);
    o.AddComponent<engine::Canvas>();
    return o;
  }
  engine::SceneObject& Ui(const std::string& name, engine::SceneObject& parent, engine::Vec2 size,
                          engine::Vec2 at = {0, 0}) {
    engine::SceneObject& o = world->CreateObject(name, &parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.size = size;
    rect.anchoredPosition = at;
    return o;
  }
  engine::AudioClip& Clip(const std::string& name) {
    // Each clip is allocated on its own, so a returned reference stays valid when the vector
    // grows. Asking twice for one name gives two separate clips.
    clips.push_back(std::make_unique<engine::AudioClip>());
    clips.back()->assetName = name;
    return *clips.back();
  }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    // Keeps recording order and repeats, so comparing with a one-element list also proves that
    // nothing else played.
    for (const auto& r : audio->records) out.push_back(r.clip);
    return out;
  }
  std::vector<engine::HapticPulse> Pulses() const {
    std::vector<engine::HapticPulse> out;
    for (const auto& r : haptics->records) out.push_back(r.pulse);
    return out;
  }

  engine::AudioRecorder* audio = nullptr;
  engine::Haptics* haptics = nullptr;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

}  // namespace presentationtest
