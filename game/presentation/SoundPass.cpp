/*
 * PlaySound reads the level director's gameOver flag at each call and picks both the haptic pulse
 * and the clip from it.
 */
#include "game/presentation/SoundPass.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Haptics.h"
#include "game/level/Gameplay.h"

void SoundPass::Describe(engine::TypeBuilder<SoundPass>& t) {
  t.Field("pass", &SoundPass::pass)
      .Doc("sound of a passed stop")
      .Required()
      .Field("lose", &SoundPass::lose)
      .Doc("sound of a failed stop")
      .Required();
  t.Op("PlaySound", &SoundPass::PlaySound);
}

void SoundPass::Start() { audio = gameObject().GetComponent<engine::AudioSource>(); }

void SoundPass::PlaySound() {
  if (!Gameplay::i) {
    engine::LogError("SoundPass '" + gameObject().name() + "': no level director in this scene");
    return;
  }
  const bool failed = Gameplay::i->gameOver;
  // Sent before the audio source is checked, so the pulse does not depend on having one.
  engine::PlayHaptic(world(), failed ? engine::HapticPulse::Failure : engine::HapticPulse::Success);
  // A call may come before Start has fetched the source, so it is looked up again here.
  if (!audio) audio = gameObject().GetComponent<engine::AudioSource>();
  if (!audio) {
    engine::LogError("SoundPass '" + gameObject().name() + "': no audio source on its object");
    return;
  }
  audio->PlayOneShot(failed ? lose : pass);
}
