/*
 * Registers the fields of an option record under the names used in level data, with a description
 * and, for the numbers, a permitted range. It holds no behaviour; the descriptions tell how the
 * fields combine. idEvento and idToma together place an option, the clip fields time its
 * animation, and the remaining flags choose its consequences.
 */
#include "game/core/Eventos.h"

void Eventos::Describe(engine::TypeBuilder<Eventos>& t) {
  t.Field("idEvento", &Eventos::idEvento)
      .Doc("the stop this option belongs to: 1 for the first stop the hero meets, then 2, ...")
      .Range(1, 99);
  t.Field("idToma", &Eventos::idToma)
      .Doc("the option's number within its stop; the time-out picks option 3")
      .Range(1, 99);
  t.Field("correctChoise", &Eventos::correctChoise)
      .Doc("the right answer of its stop: exactly one option per stop has it");
  t.Field("ButtonType", &Eventos::ButtonType)
      .Doc("gets an option button when its stop opens; false for a time-out-only or a StopGame record");
  t.Field("main", &Eventos::main).Doc("the picture on the option button").Example("{\"asset\": \"buttons/laser\"}");
  // Zero is allowed here, unlike the two ids above, whose numbering starts at 1.
  t.Field("instances", &Eventos::instances).Doc("times the hero plays clipName in a row; 0 plays nothing").Range(0, 20);
  t.Field("nombre", &Eventos::nombre).Doc("the authors' name for the record, shown in the run log");
  t.Field("clipName", &Eventos::clipName).Doc("the hero's clip played for this option (a power, a move, or nothing)");
  t.Field("disabled", &Eventos::disabled).Doc("the button is shown but takes no press and shows no hint");
  t.Field("dead", &Eventos::dead).Doc("the hero falls secondsToDead after the option (a wrong answer)");
  // One delay serves both outcomes, so a record with dead and enemyAttack set cannot time them
  // apart.
  t.Field("secondsToDead", &Eventos::secondsToDead)
      .Doc("seconds from the option to the hero's fall (dead) or the enemies' warning (enemyAttack)")
      .Range(0, 30);
  // As described, 3 instances with 2 seconds between them play at 0, 2 and 4 seconds; a
  // secondsResume of 1 then lets the hero run on at 5.
  t.Field("secondsToNextAnim", &Eventos::secondsToNextAnim)
      .Doc("seconds between plays of clipName when instances is above 1")
      .Range(0, 30);
  t.Field("secondsResume", &Eventos::secondsResume)
      .Doc("seconds after the last play of clipName before the hero runs on")
      .Range(0, 30);
  t.Field("enemyAttack", &Eventos::enemyAttack)
      .Doc("the standing enemies attack secondsToDead after the option (a wrong answer)");
  t.Field("propAttack", &Eventos::propAttack)
      .Doc("lets props whose trigger a power touches fall (a crane's load) after this option");
  t.Field("stopGame", &Eventos::stopGame)
      .Doc("with dead, enemyAttack or propAttack: the level stops the hero (its stopGame), so he does not run on");
}
