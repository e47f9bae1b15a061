/*
 * Runs one enemy from set-up to its fall. Start picks the animator and the limb colliders,
 * choosing between two models for kinds that can change form. Update then polls the level director
 * and the hero through Links and starts the run, the single attack and the bubbles, each guarded
 * by a flag. Deadly contacts and shocks end in DeadBy, which sets dead, stops Update and hands the
 * body to the ragdoll. anim belongs to the model that plays and ragdollModel is the one meant to
 * fall; they can differ until DeadBy settles which one falls.
 */
#include "game/characters/EnemyController.h"

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/AudioSource.h"
#include "engine/tween/Tweens.h"
#include "game/characters/EmojiController.h"
#include "game/core/LevelLinks.h"
#include "game/core/Ragdoll.h"
#include "game/core/SceneContract.h"
#include "game/powers/Blast.h"
#include "game/powers/BulletController.h"

using namespace engine;

namespace {
// Horizontal part of a direction; zero stays zero rather than becoming NaN.
Vec3 Flat(Vec3 v) {
  v.y = 0;
  const float len = glm::length(v);
  return len > 0 ? v / len : Vec3(0);
}

Vec3 Unit(Vec3 v) {
  const float len = glm::length(v);
  return len > 0 ? v / len : Vec3(0);
}
}  // namespace

void EnemyController::Describe(TypeBuilder<EnemyController>& t) {
  t.Field("type", &EnemyController::type)
      .Doc("what kind of enemy: Attacker fires once, Captor and Fearful never attack, Hulk charges (see hulkAttacker)")
      .Field("defaultAnimation", &EnemyController::defaultAnimation)
      .Doc("the idle state played at start and after an attack")
      .Field("firePoint", &EnemyController::firePoint)
      .Doc("where the muzzle flash and the bullet appear")
      .Field("target", &EnemyController::target)
      .Doc("what it shoots, charges or smashes: the hero's chest child in a level")
      .Example("\"#heroChest\"")
      .Field("moveToPosition", &EnemyController::moveToPosition)
      .Doc("the spot it runs to when the level starts (with runToPosition)")
      .Field("confusedTarget", &EnemyController::confusedTarget)
      .Doc("what it aims at while under mind control")
      .Field("bullet", &EnemyController::bullet)
      .Doc("template of its bullet (carries a BulletController)")
      .Field("flash", &EnemyController::flash)
      .Doc("template of the muzzle flash")
      .Field("hulkFX", &EnemyController::hulkFX)
      .Doc("template of the effect of its change to hulk form")
      .Field("hulkParticle", &EnemyController::hulkParticle)
      .Doc("template of the particles of its hulk smash")
      .Field("emotions", &EnemyController::emotions)
      .Doc("carried from the authored data, never read")
      .Field("deadTrig", &EnemyController::deadTrig)
      .Doc("carried from the authored data, never read")
      .Field("exclamation", &EnemyController::exclamation)
      .Doc("carried from the authored data, never read")
      .Field("runToPosition", &EnemyController::runToPosition)
      .Doc("runs to moveToPosition when the level starts")
      .Field("hulkMode", &EnemyController::hulkMode)
      .Doc("on arrival changes to hulk form, showing the hulk model")
      .Field("hulkAttacker", &EnemyController::hulkAttacker)
      .Doc("a charging kind (Hulk) attacks only when this is set")
      .Field("hulk", &EnemyController::hulk)
      .Doc("its hulk-form model, inactive until the change")
      .Field("normalEnemy", &EnemyController::normalEnemy)
      .Doc("its ordinary model")
      .Field("anim", &EnemyController::anim)
      .Doc("the animator of the active model")
      .Field("ragdoll", &EnemyController::ragdoll)
      .Doc("the colliders of its limbs, made physical when it falls")
      .Field("once", &EnemyController::once)
      .Doc("made its one attack; kept by the game while it plays; content leaves it false")
      .Field("onceEmotion", &EnemyController::onceEmotion)
      .Doc("showed the bubble for the hero's death; kept by the game while it plays; content leaves it false")
      .Field("onceWarning", &EnemyController::onceWarning)
      .Doc("showed the warning bubble; kept by the game while it plays; content leaves it false")
      .Field("confused", &EnemyController::confused)
      .Doc("under mind control; kept by the game while it plays; content leaves it false")
      .Field("dead", &EnemyController::dead)
      .Doc("fallen; kept by the game while it plays; content leaves it false")
      .Field("shoot", &EnemyController::shoot)
      .Doc("the two shooting states, one picked at random per shot")
      .Field("_emojis", &EnemyController::_emojis)
      .Doc("the bubble template (the Exclamations template)");
  t.Op(std::string(contract::op::MoveNow), &EnemyController::MoveNow)
      .Op(std::string(contract::message::Dead), &EnemyController::Dead);
  // Idle, running and the change cue on the playing model; shots for a shooter; the hulk
  // model's roar and, for a charging hulk, the charge on either model.
  t.Plays([](const EnemyController& self, PlayedStates& out) {
    namespace st = contract::state;
    const EnemyKind& kind = KindOf(self.type);
    const SceneObject* model = kind.twoModels ? self.normalEnemy.get() : nullptr;
    if (kind.twoModels && !model) return;
    if (!self.defaultAnimation.empty()) out.Add(self.defaultAnimation, model);
    out.Add(st::EnemyRun, model);  // MoveNow may come from any clip
    if (self.hulkMode) out.Add(st::EnemyHulk, model);
    if (kind.attack == EnemyKind::Attack::Shoot)
      for (const std::string& s : self.shoot) out.Add(s, model);
    const bool charges = self.Charges();
    if (charges) out.Add(st::HulkBodyAttack, model);
    if (!kind.twoModels) return;
    if (const SceneObject* big = self.hulk.get()) {
      // After HulkMode, anim drives this model, so defaultAnimation can be asked of it too, for
      // example by OnEnable.
      if (!self.defaultAnimation.empty()) out.Add(self.defaultAnimation, big);
      out.Add(st::Roar, big);
      if (charges) out.Add(st::HulkBodyAttack, big);
    }
  });
}

// ---------------------------------------------------------------- set-up

void EnemyController::Start() {
  _emojis = LoadBubbleTemplate(world());
  ragdoll.clear();
  ragdollModel = Ref<SceneObject>(&gameObject());
  if (KindOf(type).twoModels) {
    if (!hulk) return;
    ragdoll = GatherRagdoll(*hulk, gameObject());
    ragdollModel = hulk;
    if (!normalEnemy) return;
    // The hulk model is inactive at set-up, so it gives no pieces: a dead brute would have no
    // ragdoll to fall as. The model it stands in then carries them instead.
    if (ragdoll.empty()) {
      ragdoll = GatherRagdoll(*normalEnemy, gameObject());
      ragdollModel = normalEnemy;
    }
    anim = Ref<Animator>(normalEnemy->GetComponent<Animator>());
  } else {
    ragdoll = GatherRagdoll(gameObject(), gameObject());
    anim = Ref<Animator>(gameObject().GetComponent<Animator>());
  }
  RagdollActive(false);
  Play(defaultAnimation);
}

void EnemyController::OnEnable() {
  if (anim) Play(defaultAnimation);
}

// With active false, as Start calls it, only SwitchRagdoll runs; freeing the bodies and making the
// colliders solid belongs to the fall of a two-model kind.
void EnemyController::RagdollActive(bool active) {
  if (!ragdollModel) return;
  // A brute's pieces are kinematic while it lives (the content check asks moving bodies under a
  // hulk enemy to be), and are let go when it falls; the hulk's body, a trigger whose touch fells
  // other enemies, turns solid to lie on the ground.
  if (active && KindOf(type).twoModels)
    for (const Ref<Collider>& c : ragdoll)
      if (Rigidbody* body = c ? c->gameObject().GetComponent<Rigidbody>() : nullptr) {
        body->SetIsKinematic(false);
        c->SetIsTrigger(false);
      }
  SwitchRagdoll(ragdoll, ragdollModel->transform(), active);
}

// False means only that there is no animator, and callers then give up the rest of their step.
// Whether the state exists is not reported.
bool EnemyController::Play(std::string_view state) {
  if (!anim) return false;
  anim->Play(std::string(state));
  return true;
}

// ---------------------------------------------------------------- each frame

void EnemyController::Update() {
  // The order is fixed: the run, the hero's death, the attack, the warning. A return in an earlier
  // part skips the later ones for this frame.
  if (dead) return;
  const LevelLinks& links = Links();
  const bool director = links.DirectorAlive();
  Transform& self = transform();
  // An enemy due to run does nothing at all while there is no director; with a director but
  // startGame unset it goes on to the checks below.
  if (runToPosition && !director) return;
  if (runToPosition && links.director.flag(LevelFlag::startGame)) {
    if (!moveToPosition) return;
    const Vec3 to = moveToPosition->position();
    if (Distance(self.position(), to) > kArriveDistance) {
      if (!Play(contract::state::EnemyRun)) return;
      // The turn comes first, since the step goes along the enemy's own forward axis. Scaled by
      // deltaTime, the steps add up to kRunSpeed units per second at any frame rate.
      self.SetRotation(LookRotation(Unit(to - self.position())));
      self.Translate(kForward * kRunSpeed * world().time().deltaTime);
    } else {
      // Cleared before the checks below, so arrival is handled once. The run ends with the change
      // cue only while the hulk model is still inactive; the swap of models itself is done in
      // HulkMode.
      runToPosition = false;
      if (hulkMode && !hulk) return;
      const bool changeCue = hulkMode && !hulk->activeSelf();
      if (!Play(changeCue ? contract::state::EnemyHulk : std::string_view(defaultAnimation))) return;
    }
  }
  if (!links.HeroAlive()) return;
  // A dead hero ends attacks and warnings. The flag is set before the bubble is made, so a missing
  // template is not tried again every frame.
  if (links.hero.dead()) {
    if (!onceEmotion) {
      onceEmotion = true;
      if (EmojiController* bubble = Emoji()) bubble->ShowWtf();
    }
    return;
  }
  if (!director) return;
  const bool shoots = KindOf(type).attack == EnemyKind::Attack::Shoot;
  if ((shoots || Charges()) && links.director.flag(LevelFlag::enemyAttack) && !once) {
    if (shoots) FireGun();
    else HulkAttack();
    // The attack is spent even if FireGun or HulkAttack gave up early for want of a part, so it is
    // tried once and not every frame.
    once = true;
  }
  if (links.director.flag(LevelFlag::enemyWarning) && !onceWarning) {
    onceWarning = true;
    if (EmojiController* bubble = Emoji()) bubble->ShowHappy();
  }
}

// ---------------------------------------------------------------- attacks

void EnemyController::FireGun() {
  // Parts are checked in stages, so what is missing decides how far the shot gets: without a
  // bullet there is only the flash; without a target the bullet still appears, but the enemy
  // neither turns nor plays a shot.
  if (!firePoint || !flash) return;
  const Vec3 muzzle = firePoint->position();
  world().Instantiate(*flash, muzzle, Quat{1, 0, 0, 0});
  if (!bullet) return;
  SceneObject& shot = world().Instantiate(*bullet, muzzle, Quat{1, 0, 0, 0});
  // The Power tag is what fells enemies in OnCollisionEnter and OnTriggerEnter, so a
  // mind-controlled enemy's bullet can kill its own side.
  if (confused) shot.SetTag(std::string(contract::tag::Power));
  BulletController* flight = shot.GetComponent<BulletController>();
  if (!flight) return;
  flight->destino = target;
  flight->point = firePoint;
  if (!target) return;
  // The muzzle position was read before this turn, so flash and bullet appear where the fire point
  // stood beforehand. Flat keeps the enemy upright when the target is higher or lower.
  transform().SetRotation(LookRotation(Flat(target->position() - transform().position())));
  if (shoot.size() < 2) return;
  if (!Play(shoot[static_cast<size_t>(world().random().Range(0, 2))])) return;
  if (AudioSource* audio = gameObject().GetComponent<AudioSource>()) audio->PlayOneShot(audio->clip);
}

void EnemyController::HulkAttack() {
  if (!Play(contract::state::HulkBodyAttack)) return;
  Ref<EnemyController> self(this);
  // The tweened value is unused: the tween only times the charge and steps it every frame.
  Tweens::Of(world()).Value(gameObject(), 0, 1, kChargeSeconds, [self](float) {
    // Checked on every step, as the enemy or its target may be gone before the charge ends. The
    // direction is taken afresh each time, so the charge follows a moving target.
    if (!self || !self->target) return;
    Transform& root = self->transform();
    Vec3 dir = Unit(self->target->position() - root.position());
    // Levelling after Unit shortens dir, (0, 0.6, 0.8) becoming (0, 0, 0.8), but the speed is
    // unaffected: dir only sets the rotation.
    dir.y = 0;
    root.SetRotation(LookRotation(dir));
    root.Translate(kForward * kChargeSpeed * self->world().time().deltaTime);
  });
}

void EnemyController::InstantiateHulkAttack() {
  if (!hulkParticle || !target) return;
  const Vec3 aim = target->position();
  // The effect appears at the target's x and z at a fixed height, while the harm below is measured
  // from the enemy's own position, so a target outside kSmashRadius gets the effect without the
  // blow.
  powers::SpawnEffect(world(), hulkParticle, Vec3(aim.x, kSmashHeight, aim.z), kEffectSeconds, Euler({-90, 0, 0}));
  Links().Shake(Impact::heavyHit);
  const Vec3 centre = transform().position();
  for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, kSmashRadius)) {
    SceneObject& other = c->gameObject();
    if (!other.CompareTag(contract::tag::Player)) continue;
    Links().KillHeroOn(other, "InstantiateHulkAttack");
    powers::BlastBodies(other, {kSmashForce, centre, kSmashRadius, kSmashUpward});
  }
}

void EnemyController::HulkMode() {
  if (!normalEnemy) return;
  normalEnemy->SetActive(false);
  if (!hulk) return;
  hulk->SetActive(true);
  // From here on Play reaches the hulk model; the former animator belongs to the model just
  // hidden.
  anim = Ref<Animator>(hulk->GetComponent<Animator>());
  if (!Play(contract::state::Roar)) return;
  powers::SpawnEffect(world(), hulkFX, transform().position(), kEffectSeconds);
}

// ---------------------------------------------------------------- mood, mind control, death

bool EnemyController::Charges() const { return KindOf(type).attack == EnemyKind::Attack::Charge && hulkAttacker; }

// Only sets the flag; Update starts the run once the director's startGame is set.
void EnemyController::MoveNow() { runToPosition = true; }

void EnemyController::ConfusedTarget() {
  confused = true;
  // The earlier target is not kept. The once flag stays as it is, so an enemy that has already
  // attacked does not attack again under mind control.
  target = confusedTarget;
  if (EmojiController* bubble = Emoji()) bubble->ShowConfused();
}

EmojiController* EnemyController::Emoji() {
  return NewBubble(world(), _emojis, transform().position() + kUp * KindOf(type).bubbleHeight);
}

void EnemyController::Dead() { DeadBy(contract::message::Dead); }

void EnemyController::DeadBy(std::string_view cause) {
  if (dead) return;
  Collider* own = gameObject().GetComponent<Collider>();
  // An enemy needs a collider on its own object to fall: without one nothing happens and dead
  // stays false.
  if (!own) return;
  own->SetEnabled(false);
  // A missing bubble template costs the bubble, not the death.
  if (EmojiController* bubble = Emoji()) bubble->ShowDead();
  // Set before the death is recorded, so a later cause returns at the guard above and an enemy is
  // recorded once.
  dead = true;
  RecordDeath(gameObject(), cause);
  if (!anim) return;
  // A brute killed in hulk form falls as the hulk, whose pieces are active only now; a hulk
  // model without pieces gives way to the model that has them.
  if (ragdollModel == normalEnemy && normalEnemy && !normalEnemy->activeSelf()) {
    std::vector<Ref<Collider>> pieces = hulk ? GatherRagdoll(*hulk, gameObject()) : std::vector<Ref<Collider>>{};
    if (!pieces.empty()) {
      ragdoll = std::move(pieces);
      ragdollModel = hulk;
    } else {
      if (hulk) hulk->SetActive(false);
      normalEnemy->SetActive(true);
    }
  }
  // The animator stops first, or it would keep posing the limbs against the physics. Both calls
  // follow the choice of model above, since RagdollActive works on ragdoll and ragdollModel.
  anim->SetEnabled(false);
  RagdollActive(true);
}

// DeadBy comes first because it frees the limbs, and kinematic bodies do not respond to forces. An
// enemy already dead is not recorded again but is still pushed.
void EnemyController::Shock(Vec3 pos) {
  DeadBy("Shock");
  powers::BlastBodies(gameObject(), {kSmashForce, pos, kSmashRadius, kSmashUpward});
}

// ---------------------------------------------------------------- contacts

void EnemyController::OnCollisionEnter(const Collision& collision) {
  if (!KindOf(type).felledByContact || !collision.gameObject) return;
  if (collision.gameObject->CompareTag(contract::tag::Power)) DeadBy(contract::tag::Power);
}

void EnemyController::OnTriggerEnter(Collider& other) {
  if (!KindOf(type).felledByContact) return;
  if (other.gameObject().CompareTag(contract::tag::Hulk)) {
    Links().Shake(Impact::hulkSmash);
    DeadBy(contract::tag::Hulk);
    // The push follows DeadBy, which lets the bodies go; it points along kRight whichever side the
    // hulk came from.
    if (Rigidbody* body = gameObject().GetComponentInChildren<Rigidbody>())
      body->AddForce(kRight * kKnock, ForceMode::Impulse);
    const Vec3 centre = transform().position();
    // Shock does not search for neighbours in turn, so one touch reaches no further than
    // kShockRadius around this enemy.
    for (Collider* c : PhysicsWorld::Of(world()).OverlapSphere(centre, kShockRadius)) {
      if (!c->gameObject().CompareTag(contract::tag::Enemy)) continue;
      EnemyController* neighbour = c->gameObject().GetComponent<EnemyController>();
      if (!neighbour) break;
      neighbour->Shock(centre);
    }
  }
  if (other.gameObject().CompareTag(contract::tag::Power)) DeadBy(contract::tag::Power);
}
