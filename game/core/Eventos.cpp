#include "game/core/Eventos.h"

void Eventos::Describe(engine::TypeBuilder<Eventos>& t) {
  t.Field("idEvento", &Eventos::idEvento);
  t.Field("idToma", &Eventos::idToma);
  t.Field("correctChoise", &Eventos::correctChoise);
  t.Field("ButtonType", &Eventos::ButtonType);
  t.Field("main", &Eventos::main);
  t.Field("instances", &Eventos::instances);
  t.Field("nombre", &Eventos::nombre);
  t.Field("clipName", &Eventos::clipName);
  t.Field("disabled", &Eventos::disabled);
  t.Field("dead", &Eventos::dead);
  t.Field("secondsToDead", &Eventos::secondsToDead);
  t.Field("secondsToNextAnim", &Eventos::secondsToNextAnim);
  t.Field("secondsResume", &Eventos::secondsResume);
  t.Field("enemyAttack", &Eventos::enemyAttack);
  t.Field("propAttack", &Eventos::propAttack);
  t.Field("stopGame", &Eventos::stopGame);
}
