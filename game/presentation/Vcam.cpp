#include "game/presentation/Vcam.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void Vcam::Describe(engine::TypeBuilder<Vcam>& t) { t.Op("AnimPlay", &Vcam::AnimPlay).ArgIsState(); }

void Vcam::Start() { anim = gameObject().GetComponent<engine::Animator>(); }

void Vcam::AnimPlay(const std::string& ani) {
  // An event in the rig's first frame may come before Start.
  if (!anim) anim = gameObject().GetComponent<engine::Animator>();
  if (!anim) {
    engine::LogError("Vcam '" + gameObject().name() + "': no animator on its object for \"" + ani + "\"");
    return;
  }
  anim->Play(ani);
}
