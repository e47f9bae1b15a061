#include "game/hero/PowerInstancer.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "game/characters/EnemyController.h"
#include "game/core/Int32.h"
#include "game/core/LevelLinks.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "game/powers/Blast.h"

using namespace engine;

namespace {
constexpr float kDustSeconds = 1.0f;
constexpr float kTrailSeconds = 1.0f;
constexpr float kWingSeconds = 1.5f;
constexpr float kHeldShieldSeconds = 2.0f;
constexpr float kStompDustLifetime = 5.0f;
constexpr Vec3 kStompDustAngles{-90, 0, 0};
constexpr float kMindControlFxLifetime = 2.0f;

PlayerController* Hero() { return PlayerController::i.get(); }
}  // namespace

void PowerInstancer::Describe(TypeBuilder<PowerInstancer>& t) {
  t.Field("trail", &PowerInstancer::trail)
      .Field("dust", &PowerInstancer::dust)
      .Field("wing", &PowerInstancer::wing)
      .Field("head_bomb", &PowerInstancer::head_bomb)
      .Field("mindControlFX", &PowerInstancer::mindControlFX)
      .Field("hammer", &PowerInstancer::hammer)
      .Field("shield", &PowerInstancer::shield)
      .Field("thunderFX", &PowerInstancer::thunderFX)
      .Field("hulkParticles", &PowerInstancer::hulkParticles);
  namespace op = contract::op;
  t.Op(std::string(op::Punch), &PowerInstancer::Punch)
      .Op(std::string(op::SuperPunch), &PowerInstancer::SuperPunch)
      .Op(std::string(op::Laser), &PowerInstancer::Laser)
      .Op(std::string(op::Dust), &PowerInstancer::Dust)
      .Op(std::string(op::IdPathIncrement), &PowerInstancer::IdPathIncrement)
      .Op(std::string(op::Hulk), &PowerInstancer::Hulk)
      .Op(std::string(op::MassiveAttack), &PowerInstancer::MassiveAttack)
      .Op(std::string(op::HulkAttack), &PowerInstancer::HulkAttack)
      .Op(std::string(op::Hammer), &PowerInstancer::Hammer)
      .Op(std::string(op::HammerON), &PowerInstancer::HammerON)
      .Op(std::string(op::ShieldAttack), &PowerInstancer::ShieldAttack)
      .Op(std::string(op::Shield), &PowerInstancer::Shield)
      .Op(std::string(op::ShieldON), &PowerInstancer::ShieldON)
      .Op(std::string(op::EnemyAttack), &PowerInstancer::EnemyAttack)
      .Op(std::string(op::MindControl), &PowerInstancer::MindControl)
      .Op(std::string(op::HeadBomb), &PowerInstancer::HeadBomb)
      .Op(std::string(op::HeadHide), &PowerInstancer::HeadHide)
      .Op(std::string(op::Grap), &PowerInstancer::Grap)
      .Op(std::string(op::Wing), &PowerInstancer::Wing)
      .Op(std::string(op::EnemyHulk), &PowerInstancer::EnemyHulk)
      .Op(std::string(op::EnemyHulkAttack), &PowerInstancer::EnemyHulkAttack);
}

void PowerInstancer::Punch() {
  if (PlayerController* hero = Hero()) hero->InstantiatePunch();
}

void PowerInstancer::SuperPunch() {
  if (PlayerController* hero = Hero()) hero->InstantiateSuperPunch();
}

void PowerInstancer::Laser() {
  if (PlayerController* hero = Hero()) hero->InstantiateLaser();
}

void PowerInstancer::Dust() { Active(dust, kDustSeconds); }

void PowerInstancer::IdPathIncrement() {
  if (PlayerController* hero = Hero()) hero->idPath = WrapAdd(hero->idPath, 1);
}

void PowerInstancer::Hulk() {
  PlayerController* hero = Hero();
  if (!hero) return;
  hero->SwitchHulk();
  world().runLog().Add("power", {{"power", "hulk"}, {"form", hero->hulkMode ? "hulk" : "normal"}});
}

void PowerInstancer::MassiveAttack() {
  if (!powers::SpawnEffect(world(), hulkParticles, transform().position(), kStompDustLifetime, Euler(kStompDustAngles)))
    return;
  if (PlayerController* hero = Hero()) hero->InstantiateAttack();
}

void PowerInstancer::HulkAttack() {
  if (PlayerController* hero = Hero()) hero->InstantiateHulkAttack();
}

void PowerInstancer::Hammer() {
  if (!thunderFX) return;
  thunderFX->SetActive(false);
  if (!hammer) return;
  hammer->SetActive(false);
  if (PlayerController* hero = Hero()) hero->InstantiateHammer();
}

void PowerInstancer::HammerON() {
  if (!hammer) return;
  hammer->SetActive(true);
  if (thunderFX) thunderFX->SetActive(true);
}

void PowerInstancer::ShieldAttack() {
  if (!shield) return;
  shield->SetActive(false);
  if (PlayerController* hero = Hero()) hero->InstantiateShield();
}

void PowerInstancer::Shield() {
  if (PlayerController* hero = Hero()) hero->InstantiateInmunity();
}

void PowerInstancer::ShieldON() { Active(shield, kHeldShieldSeconds); }

void PowerInstancer::EnemyAttack() {
  if (Links().DirectorAlive()) Links().director.enemyAttack();
}

void PowerInstancer::MindControl() {
  PlayerController* hero = Hero();
  if (!hero || !hero->head) return;
  if (!powers::SpawnEffect(world(), mindControlFX, hero->head->transform().position(), kMindControlFxLifetime)) return;
  hero->InstantiateMindControl();
}

void PowerInstancer::HeadBomb() {
  if (!ToggleHead()) return;
  if (PlayerController* hero = Hero()) hero->HeadAttack();
}

void PowerInstancer::HeadHide() { ToggleHead(); }

bool PowerInstancer::ToggleHead() {
  PlayerController* hero = Hero();
  if (!hero || !hero->head) return false;
  const bool showBomb = hero->head->activeSelf();
  hero->head->SetActive(!showBomb);
  if (!head_bomb) return false;
  head_bomb->SetActive(showBomb);
  return true;
}

void PowerInstancer::Grap() {
  if (!Active(trail, kTrailSeconds)) return;
  if (PlayerController* hero = Hero()) hero->InstantiateGrap();
}

void PowerInstancer::Wing() {
  if (!Active(wing, kWingSeconds) || !Active(trail, kWingSeconds)) return;
  if (PlayerController* hero = Hero()) hero->InstantiateWing();
}

bool PowerInstancer::Active(const Ref<SceneObject>& x, float seg) {
  if (!x) return false;
  x->SetActive(true);
  StartRoutine(HideAfter(x, seg));
  return true;
}

Routine PowerInstancer::HideAfter(Ref<SceneObject> x, float seg) {
  co_await WaitSeconds(seg);
  if (x) x->SetActive(false);
}

void PowerInstancer::EnemyHulk() {
  if (EnemyController* enemy = gameObject().GetComponentInParent<EnemyController>()) enemy->HulkMode();
}

void PowerInstancer::EnemyHulkAttack() {
  if (EnemyController* enemy = gameObject().GetComponentInParent<EnemyController>()) enemy->InstantiateHulkAttack();
}
