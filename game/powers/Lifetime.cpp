/*
 * Schedules the removal once, in Start, so later changes to seconds have no effect; negative
 * values count as zero.
 */
#include "game/powers/Lifetime.h"

#include "engine/core/World.h"

void Lifetime::Describe(engine::TypeBuilder<Lifetime>& t) {
  t.Field("seconds", &Lifetime::seconds).Doc("seconds before the object removes itself");
}

void Lifetime::Start() { world().Destroy(gameObject(), seconds > 0 ? seconds : 0); }
