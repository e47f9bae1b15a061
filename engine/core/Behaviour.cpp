/*
 * Hands a behaviour's routines, delayed calls and messages to its world, passing the behaviour
 * itself as their owner; SendMessage passes the game object instead, because its receivers are all
 * the behaviours on it.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/World.h"

namespace engine {

void Behaviour::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopAllRoutines() { world().StopRoutines(*this); }
void Behaviour::Invoke(std::string op, float delay) { world().Invoke(*this, std::move(op), delay); }
void Behaviour::CancelInvoke() { world().CancelInvoke(*this); }
bool Behaviour::IsInvoking(std::string_view op) const { return world().IsInvoking(*this, op); }
void Behaviour::SendMessage(std::string_view op, const Arg& arg, bool requireReceiver) {
  world().SendMessage(gameObject(), op, arg, requireReceiver);
}

}  // namespace engine
