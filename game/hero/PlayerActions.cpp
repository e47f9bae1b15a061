// The hero's timed action routines and form and skin switches.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/DeathTimer.h"
#include "game/core/Eventos.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr float kFollowClearDelay = 1.0f;
// With secondsToDead at 2, the warning comes 2 s after the timer starts and the attack at 3 s.
constexpr float kAttackAfterWarning = 1.0f;
constexpr float kInmunitySeconds = 2.0f;
constexpr float kConfusedDelay = 1.5f;
constexpr float kHulkFxLifetime = 6.0f;

// What the routines read of a record, copied at their start: the asset may go before they end.
struct Plan {
  ClipName clip = ClipName::nothing;
  int instances = 0;
  float secondsToNextAnim = 0;
  float secondsResume = 0;
  float secondsToDead = 0;
  bool dead = false;
  bool enemyAttack = false;

  explicit Plan(const Eventos& e)
      : clip(e.clipName),
        instances(e.instances),
        secondsToNextAnim(e.secondsToNextAnim),
        secondsResume(e.secondsResume),
        secondsToDead(e.secondsToDead),
        dead(e.dead),
        enemyAttack(e.enemyAttack) {}
};
}  // namespace

// Plays the clip `instances` times, then starts the follow-up timers. With 3 instances 0.5 s
// apart, the plays fall at 0, 0.5 and 1 s, and the timers start at 1 s, together with the last
// play. With 0 instances they start at once.
Routine PlayerController::AnimChanger(Ref<Eventos> e) {
  // Owned by the director, so the hero may die under it: every resumption checks `self`.
  const Ref<PlayerController> self(this);
  if (!e) co_return;
  const Plan plan(*e);
  canRun = false;
  // Done before the first play, because SwitchHulk points anim at the other model's animator.
  if (!KeepsHulkForm(plan.clip) && hulkMode) SwitchHulk();
  for (int n = 0; n < plan.instances; ++n) {
    // Tested on each pass, since the animator may have gone during the wait.
    if (!anim) co_return;
    anim->Rebind();
    anim->Play(std::string(StateName(plan.clip)));
    if (n < plan.instances - 1) {
      co_await WaitSeconds(plan.secondsToNextAnim);
      if (!self) co_return;
    }
  }
  // A traversal clip gets no timed resume: Traverse sets canRun again when the last grapple point
  // is reached.
  if (!StartsTraversal(plan.clip)) StartRoutine(ResumeRun(plan.secondsResume));
  if (plan.dead) StartRoutine(DeadInSeconds(plan.secondsToDead));
  if (plan.enemyAttack) StartRoutine(EnemyAttack(plan.secondsToDead));
}

// Like AnimChanger, but nothing here lets the hero run again. Either the enemies' attack or his
// death follows after secondsToDead, and the record's dead flag is not consulted.
Routine PlayerController::StopGame(Ref<Eventos> e) {
  if (!e) co_return;
  const Plan plan(*e);
  canRun = false;
  if (plan.clip != ClipName::hulk && hulkMode) SwitchHulk();
  for (int n = 0; n < plan.instances; ++n) {
    if (!anim) co_return;
    anim->Rebind();
    anim->Play(std::string(StateName(plan.clip)));
    if (n < plan.instances - 1) co_await WaitSeconds(plan.secondsToNextAnim);
  }
  if (plan.enemyAttack) StartRoutine(EnemyAttack(plan.secondsToDead));
  else StartRoutine(DeadInSeconds(plan.secondsToDead));
}

// The director looks the name up among the level's records. An unknown name is logged and changes
// nothing.
void PlayerController::StopGameByName(const std::string& record) {
  if (!Links().DirectorAlive()) return;
  if (Ref<Eventos> e = Links().director.record(record)) {
    StartRoutine(StopGame(e));
    return;
  }
  LogError("PlayerController '" + gameObject().name() + "': StopGame names no record of the level: '" + record + "'");
}

Routine PlayerController::ResumeRun(float seg) {
  co_await WaitSeconds(seg);
  canRun = true;
}

// Marks the hero with a DeathTimer for the length of the wait, then kills him through DeadBy.
Routine PlayerController::DeadInSeconds(float s) {
  DeathTimer::On(gameObject(), s);
  co_await WaitSeconds(s);
  // The wait and the mark's own count end in different phases of the frame.
  if (auto* timer = gameObject().GetComponent<DeathTimer>()) timer->left = 0;
  DeadBy("DeadInSeconds");
}

Routine PlayerController::EnemyAttack(float s) {
  co_await WaitSeconds(s);
  if (!Links().DirectorAlive()) co_return;
  Links().director.enemyWarning();
  co_await WaitSeconds(kAttackAfterWarning);
  // The director is asked for again, since it may have gone during the second wait.
  if (Links().DirectorAlive()) Links().director.enemyAttack();
}

Routine PlayerController::Unfollow() {
  co_await WaitSeconds(kFollowClearDelay);
  if (vcam) vcam->ClearFollow();
}

// Once the tag is Player again, the collision and trigger handlers let bullets and dead props kill
// him.
Routine PlayerController::InmunityOff() {
  co_await WaitSeconds(kInmunitySeconds);
  gameObject().SetTag(std::string(contract::tag::Player));
}

Routine PlayerController::EnemyConsused() {
  co_await WaitSeconds(kConfusedDelay);
  if (!Links().DirectorAlive()) co_return;
  // The flag is raised and then dropped after one NextFrame, so it works as a short pulse and not
  // as a lasting attack.
  Links().director.enemyAttack();
  co_await NextFrame();
  if (Links().DirectorAlive()) Links().director.endEnemyAttack();
}

// Toggles between the two forms, judging the current one by whether the normal model is active and
// not by hulkMode. The Power tag given to the hulk form makes the hero's contact handlers ignore
// bullets and dead props.
void PlayerController::SwitchHulk() {
  if (!hero) return;
  const bool toHulk = hero->activeSelf();
  gameObject().SetTag(std::string(toHulk ? contract::tag::Power : contract::tag::Player));
  hulkMode = toHulk;
  hero->SetActive(!toHulk);
  if (!hulk) return;
  hulk->SetActive(toHulk);
  SceneObject& model = toHulk ? *hulk : *hero;
  // Play requests and state tag checks go through anim, so it has to follow the model now shown.
  anim = Ref<Animator>(model.GetComponentInChildren<Animator>());
  powers::SpawnEffect(world(), hulkFX, transform().position(), kHulkFxLifetime);
}

// An index outside skins is ignored. The head comes first, and a missing part or renderer ends the
// loop there.
void PlayerController::ChangueSkin(int index) {
  if (index < 0 || index >= static_cast<int>(skins.size())) return;
  const Material skin = skins[static_cast<size_t>(index)];
  for (const Ref<SceneObject>& part : {head, body}) {
    if (!part) return;
    auto* renderer = part->GetComponent<SkinnedMeshRenderer>();
    if (!renderer) return;
    renderer->SetMaterial(skin);
  }
}
