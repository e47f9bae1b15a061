/*
 * Describes an option record's fields to the type registry, with the ranges meant for its numbers.
 */
#include "game/core/Eventos.h"

void Eventos::Describe(engine::TypeBuilder<Eventos>& t) {
  // The default of 0 lies outside this range, so a record needs its own number.
  t.Field("idEvento", &Eventos::idEvento).Range(1, 99);
  t.Field("idToma", &Eventos::idToma).Range(1, 99);
  t.Field("correctChoise", &Eventos::correctChoise);
  t.Field("ButtonType", &Eventos::ButtonType);
  t.Field("main", &Eventos::main);
  // Zero is allowed here and means that no clip plays.
  t.Field("instances", &Eventos::instances).Range(0, 20);
  t.Field("nombre", &Eventos::nombre);
  t.Field("clipName", &Eventos::clipName);
  t.Field("disabled", &Eventos::disabled);
  t.Field("dead", &Eventos::dead);
  t.Field("secondsToDead", &Eventos::secondsToDead).Range(0, 30);
  t.Field("secondsToNextAnim", &Eventos::secondsToNextAnim).Range(0, 30);
  t.Field("secondsResume", &Eventos::secondsResume).Range(0, 30);
  t.Field("enemyAttack", &Eventos::enemyAttack);
  t.Field("propAttack", &Eventos::propAttack);
  t.Field("stopGame", &Eventos::stopGame);
}
