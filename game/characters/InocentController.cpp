/*
 * Carries a hostage from bound to freed, following, dancing, crying or fallen, with the flags
 * save, canRun, win, lose and dead as the shared state. Update waits for the hero to come close
 * and performs the release; the StartMove routine then sets canRun, which lets LateUpdate steer
 * her after him. LateUpdate also reads the director and the hero through LevelLinks to choose the
 * win dance or the tears. Bullet contacts and the "Dead" message meet in DeadBy, which logs the
 * cause before Dead drops her as a ragdoll; IsDead tells the director after a delay.
 */
#include "game/characters/InocentController.h"

#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/tween/Tweens.h"
#include "game/characters/EmojiController.h"
#include "game/core/LevelLinks.h"
#include "game/core/Ragdoll.h"
#include "game/core/SceneContract.h"

using namespace engine;

namespace {
constexpr float kStartMoveDelay = 1.0f;
constexpr float kDeadDelay = 1.0f;
constexpr float kFeedFxLifetime = 1.0f;
constexpr Vec3 kBubbleScale{0.8f, 0.8f, 0.8f};
constexpr float kBubbleHold = 1.5f;
constexpr float kBubbleShrink = 0.8f;
constexpr int kDanceCount = 7;

// The list must not be empty; both callers test that first. The upper bound of Range is exclusive,
// so a list of 3 gives index 0, 1 or 2.
Ref<SceneObject> Pick(World& world, const std::vector<Ref<SceneObject>>& list) {
  return list[static_cast<size_t>(world.random().Range(0, static_cast<int>(list.size())))];
}
}  // namespace

void InocentController::Describe(TypeBuilder<InocentController>& t) {
  t.Field("defaultAnimation", &InocentController::defaultAnimation)
      .Doc("the bound idle state played at start")
      .Field("helpme", &InocentController::helpme)
      .Doc("the call-for-help sign, hidden when she is freed")
      .Required()
      .Field("rope", &InocentController::rope)
      .Doc("where the release effect plays")
      .Required()
      .Field("feedFX", &InocentController::feedFX)
      .Doc("template of the release effect; each copy lives 1 s")
      .Required()
      .Field("lstGratitude", &InocentController::lstGratitude)
      .Doc("thank-you bubbles, one shown when she is freed")
      .Required()
      .Field("lstDead", &InocentController::lstDead)
      .Doc("bubbles, one shown when she dies")
      .Required()
      .Field("anim", &InocentController::anim)
      .Doc("her animator")
      .Field("ragdoll", &InocentController::ragdoll)
      .Doc("the colliders of her limbs, made physical when she falls")
      .Field("dead", &InocentController::dead)
      .Doc("set 1 s after she dies; kept by the game while it plays; content leaves it false")
      .Field("save", &InocentController::save)
      .Doc("freed; kept by the game while it plays; content leaves it false")
      .Field("win", &InocentController::win)
      .Doc("the win dance has been chosen; kept by the game while it plays; content leaves it false")
      .Field("canRun", &InocentController::canRun)
      .Doc("following the hero, from 1 s after the release; kept by the game while it plays; content leaves it false")
      .Field("lose", &InocentController::lose)
      .Doc(
          "the hero died after the release, so she can no longer be freed; kept by the game while it plays; content "
          "leaves it false")
      .Field("hero", &InocentController::hero)
      .Doc("the hero's transform: she is freed when it passes closer than saveDistance")
      .Example("\"#hero\"")
      .Required()
      .Field("saveDistance", &InocentController::saveDistance)
      .Doc("the hero frees her when he passes closer than this, units (strictly closer)")
      .Range(0.5, 20)  // closer than that the hero runs past her; farther frees her from afar
      .Field("speed", &InocentController::speed)
      .Doc("her running speed when she follows the hero, units per second")
      .Range(1, 20)
      .Field("_emojis", &InocentController::_emojis)
      .Doc("the bubble template (the Exclamations template)");
  t.Op(std::string(contract::message::Dead), &InocentController::DeadByMessage)
      .Op(std::string(contract::op::PlayAnim), &InocentController::PlayAnim)
      .ArgIsState();
  // What the content check must find on her animator: her default, the thanks, following the
  // hero, the dances of a won level and the tears of a lost one.
  t.Plays([](const InocentController& self, PlayedStates& out) {
    namespace st = contract::state;
    // An empty default is left out, so the content check is not asked for a state without a name.
    if (!self.defaultAnimation.empty()) out.Add(self.defaultAnimation);
    for (auto s : {st::Yes, st::Follow, st::Reacting, st::Cry, st::Sad}) out.Add(s);
    for (auto s : st::Dance) out.Add(s);
  });
}

// The limbs must be gathered before RagdollActive works on the list, and the animator found before
// PlayAnim, which does nothing without one. Values that level data gave for _emojis, ragdoll and
// anim are overwritten here.
void InocentController::Start() {
  _emojis = LoadBubbleTemplate(world());
  ragdoll = GatherRagdoll(gameObject(), gameObject());
  RagdollActive(false);
  anim = Ref<Animator>(gameObject().GetComponent<Animator>());
  PlayAnim(defaultAnimation);
}

void InocentController::RagdollActive(bool active) { SwitchRagdoll(ragdoll, transform(), active); }

// ---------------------------------------------------------------- release and following

void InocentController::Update() {
  // Both flags are needed: save drops back to false when the hero dies, and lose then keeps her
  // from being freed again.
  if (!hero || save || lose) return;
  if (!(Distance(hero->position(), transform().position()) < saveDistance)) return;
  DisableHelp();
  PlayAnim(std::string(contract::state::Yes));
  // Set in the frame of the release, so the next Update returns early and the effects, the log
  // entry and the routine happen once.
  save = true;
  Record("freed");
  StartRoutine(StartMove());
}

Routine InocentController::StartMove() {
  co_await WaitSeconds(kStartMoveDelay);
  canRun = true;
}

void InocentController::DisableHelp() {
  if (!feedFX || !rope) return;
  SceneObject& fx = world().Instantiate(*feedFX, rope->transform().position(), Quat{1, 0, 0, 0});
  world().Destroy(fx, kFeedFxLifetime);
  rope->SetActive(false);
  if (!helpme) return;
  helpme->SetActive(false);
  if (lstGratitude.empty()) return;
  ShowBubble(Pick(world(), lstGratitude));
}

void InocentController::LateUpdate() {
  if (dead) return;
  const LevelLinks& links = Links();
  if (!links.DirectorAlive()) return;
  if (links.director.flag(LevelFlag::winGame)) {
    // Without this latch a new random dance would be picked every frame. The index runs from 0 to
    // 6, so kDanceCount must not exceed the number of Dance states.
    if (!win) {
      win = true;
      PlayAnim(std::string(contract::state::Dance[world().random().Range(0, kDanceCount)]));
    }
  } else if (canRun) {
    if (!hero) return;
    Transform& self = transform();
    const Vec3 offset = hero->position() - self.position();
    const float d = glm::length(offset);
    // Being farther than 2 units also guarantees a non-zero d for the division below. At exactly 2
    // she stands and plays Reacting.
    if (d > kNearHero) {
      PlayAnim(std::string(contract::state::Follow));
      const float dt = world().time().deltaTime;
      // Turns by a share of the remaining angle each frame: at dt 0.02 the share is 7 * 0.02 =
      // 0.14, so the turn starts fast and eases in.
      self.SetRotation(Slerp(self.rotation(), LookRotation(offset / d), kTurnRate * dt));
      self.Translate(kForward * speed * dt);
    } else {
      PlayAnim(std::string(contract::state::Reacting));
    }
  }
  // Requiring save means a hostage who was never freed does not react to the hero's death, and
  // clearing it below makes the tears a single event. HeroAlive is asked before the hero link is
  // read.
  if (!links.HeroAlive() || !links.hero.dead() || !save) return;
  save = false;
  // Otherwise the next LateUpdate would play Follow or Reacting over the tears.
  canRun = false;
  lose = true;
  Record("lost");
  if (EmojiController* bubble = Emoji()) bubble->ShowCry();
  PlayAnim(std::string(world().random().Range(0, 2) == 0 ? contract::state::Cry : contract::state::Sad));
}

EmojiController* InocentController::Emoji() {
  return NewBubble(world(), _emojis, transform().position() + kUp * kEmojiHeight);
}

void InocentController::PlayAnim(const std::string& _anim) {
  if (anim) anim->Play(_anim);
}

// ---------------------------------------------------------------- bubbles

void InocentController::ShowBubble(Ref<SceneObject> bubble) {
  if (!bubble) return;
  bubble->SetActive(true);
  // A shrink still running from an earlier showing would go on changing the scale set on the next
  // line.
  Tweens::Of(world()).Cancel(*bubble);
  bubble->transform().SetLocalScale(kBubbleScale);
  StartRoutine(HideBubble(bubble));
}

// Takes the Ref by value because the routine outlives the call that started it; a reference
// parameter could dangle after the wait.
Routine InocentController::HideBubble(Ref<SceneObject> bubble) {
  co_await WaitSeconds(kBubbleHold);
  // The bubble may have been destroyed during the wait.
  if (!bubble) co_return;
  // OutBack overshoots its end value, so the scale dips slightly past zero before settling. The
  // bubble stays active at scale zero until ShowBubble restores its size.
  Tweens::Of(world()).Scale(*bubble, Vec3{0, 0, 0}, kBubbleShrink).SetEase(Ease::OutBack);
}

// ---------------------------------------------------------------- death

void InocentController::Dead() {
  if (!helpme) return;
  helpme->SetActive(false);
  if (lstDead.empty()) return;
  ShowBubble(Pick(world(), lstDead));
  if (!anim) return;
  // The animator goes off before the limbs turn physical, since a running one would keep
  // overwriting their pose.
  anim->SetEnabled(false);
  RagdollActive(true);
  StartRoutine(IsDead());
}

void InocentController::DeadBy(std::string_view cause) {
  RecordDeath(gameObject(), cause);
  Dead();
}

// The message brings no cause of its own, so its name is logged as one.
void InocentController::DeadByMessage() { DeadBy(contract::message::Dead); }

Routine InocentController::IsDead() {
  co_await WaitSeconds(kDeadDelay);
  dead = true;
  Record("dead");
  // The links are fetched after the wait, not before it, because the director may have gone in the
  // meantime.
  if (Links().DirectorAlive()) Links().director.inocentDead();
}

void InocentController::OnCollisionEnter(const Collision& collision) {
  // A collision may come without an object, so that is tested before the tag. Bullets count both
  // as solid contacts here and as triggers below.
  if (collision.gameObject && collision.gameObject->CompareTag(contract::tag::Bullet)) DeadBy(contract::tag::Bullet);
}

void InocentController::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag(contract::tag::Bullet)) DeadBy(contract::tag::Bullet);
}

void InocentController::Record(std::string_view state) {
  world().runLog().Add("hostage", {{"object", gameObject().name()}, {"state", state}});
}
