/*
 * Offers Init as an operation for level data, which forwards to the fracture component on the same
 * object and does nothing without one.
 */
#include "game/props/Demolish.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Fracture.h"
#include "game/core/SceneContract.h"

using namespace engine;

void Demolish::Describe(TypeBuilder<Demolish>& t) { t.Op(std::string(contract::op::Init), &Demolish::Init); }

void Demolish::Init() {
  Fracture* fracture = gameObject().GetComponent<Fracture>();
  if (!fracture) return;
  // Checked before the call below, so an object already broken is not logged again.
  if (!fracture->demolished()) world().runLog().Add("demolish", {{"object", gameObject().name()}});
  fracture->Demolish();
}
