// A small level built in code for enemies: a level director with only its flags, a hero that
// can die, the "Exclamations" bubble template, bullet and effect templates, and enemies placed
// by each test (a root collider tagged "Enemy", a head and a body as ragdoll pieces, a fire
// point, a shot sound; a hulk enemy has a normal and a hulk model).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/AudioClip.h"
#include "engine/services/AudioRecorder.h"
#include "engine/services/AudioSource.h"
#include "engine/services/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/characters/EmojiController.h"
#include "game/characters/EnemyController.h"
#include "game/core/LevelLinks.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PowerInstancer.h"
#include "game/level/Gameplay.h"
#include "game/powers/BulletController.h"
#include "tests/support/GameRegistry.h"

namespace enemytest {

// Builds a small world in code and offers the calls with which a test drives and reads it. The
// constructor fills the animator controllers and sprites, creates the world with its director and
// hero, then makes the templates that enemies refer to. A test places enemies with Enemy, changes
// their fields, calls Begin and steps on in frames of kFrame. Results are read from the components
// themselves or counted from the world's run log. Components hold plain pointers to the rig's
// controllers, clip and sprites, so these have to outlive the world.
inline constexpr float kFrame = 1.0f / 60.0f;

// A looping state of one second without events unless told otherwise; an event is given as its
// time in the clip and the name to call.
inline engine::AnimatorState State(std::string name, float length = 1, bool loop = true,
                                   std::vector<engine::AnimationEvent> events = {}) {
  engine::AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

// The template source captures `this`, so the rig has to stay where it was built; the unique_ptr
// to the world and the declared destructor rule out copying and moving it.
struct EnemyRig {
  explicit EnemyRig(uint64_t seed = 1) {
    // Links is shared between tests, so it is emptied before the world exists and nothing from an
    // earlier level can be found through it.
    Links() = {};
    engine::log::Clear();
    enemyCtl.defaultState = "idle";
    // The names must match those the controller plays. Only "enemyHulk" carries an event, halfway
    // through its one second.
    enemyCtl.states = {State("idle"),
                       State("guard"),
                       State("run_2"),
                       State("terrorist_shoot", 0.6f, false),
                       State("terrorist_shoot2", 0.6f, false),
                       State("enemyHulk", 1.0f, false, {{0.5f, "EnemyHulk", {}}})};
    // Being the default, "roar" is what the hulk model plays once it has been switched on.
    hulkCtl.defaultState = "roar";
    hulkCtl.states = {State("roar", 1.0f, false), State("guard"),
                      State("h_attack", 1.5f, false, {{1.1f, "EnemyHulkAttack", {}}})};
    shot.file = "shot.wav";
    // The index k is the number Mood reports. BuildTemplates copies these pointers into the
    // bubble, so the sprites have to exist before it runs.
    for (int k = 0; k < 8; ++k) {
      moods.push_back(std::make_unique<engine::Sprite>());
      moods.back()->caption = "mood" + std::to_string(k);
    }

    world = std::make_unique<engine::World>(testsupport::GameRegistry(), seed);
    engine::World& w = *world;
    audio = &w.AddSubsystem<engine::AudioRecorder>();
    // `bubble` is read when a template is asked for, not now, so this can be set before
    // BuildTemplates fills it in. Other names give null.
    w.SetTemplateSource(
        [this](std::string_view name) -> engine::SceneObject* { return name == "Exclamations" ? bubble : nullptr; });

    director = &w.CreateObject("Gameplay").AddComponent<Gameplay>();
    director->seconds = 1000;

    engine::SceneObject& heroRoot = w.CreateObject("Hero");
    heroRoot.SetTag("Player");
    auto& capsule = heroRoot.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.4f);
    // Kinematic, so gravity and contacts do not move the hero from where a test puts him.
    heroRoot.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    hero = &heroRoot.AddComponent<PlayerController>();
    heroRoot.transform().SetPosition({0, 0, 0});
    // A child of the hero, so the enemies' aim follows him when he moves.
    chest = &w.CreateObject("Chest", &heroRoot);
    chest->transform().SetLocalPosition({0, 1.2f, 0});

    BuildTemplates();
  }
  ~EnemyRig() {
    // The world goes first, while the assets its components point at still exist. Links is emptied
    // afterwards, so nothing written during the teardown is left for the next test.
    world.reset();
    Links() = {};
  }

  void BuildTemplates() {
    engine::World& w = *world;
    bubble = &w.NewTemplate("Exclamations");
    auto& emoji = bubble->AddComponent<EmojiController>();
    engine::SceneObject& container = w.NewObject("Container", bubble);
    emoji.emojiContainer = &container;
    emoji.emojiImage = &container.AddComponent<engine::Image>();
    // Same order as `moods`, so an index means the same picture in both lists.
    for (auto& m : moods) emoji.listEmojis.emplace_back(m.get());

    bulletTemplate = &w.NewTemplate("EnemyBullet");
    bulletTemplate->SetTag("Bullet");
    auto& ball = bulletTemplate->AddComponent<engine::SphereCollider>();
    ball.SetRadius(0.1f);
    // A trigger reports its contacts without pushing what it meets, and without gravity the shot
    // keeps its height.
    ball.SetIsTrigger(true);
    bulletTemplate->AddComponent<engine::Rigidbody>().SetUseGravity(false);
    bulletTemplate->AddComponent<BulletController>();

    flashTemplate = &w.NewTemplate("MuzzleFlash");
    flashTemplate->AddComponent<engine::ParticleEffect>().duration = 0.2f;
    fxTemplate = &w.NewTemplate("HulkFX");
    // Shorter than the five seconds the copy stays after a hulk change, so a test can tell that
    // the copy's lifetime does not follow from this value.
    fxTemplate->AddComponent<engine::ParticleEffect>().duration = 1;
    smashTemplate = &w.NewTemplate("Smash");
    smashTemplate->AddComponent<engine::ParticleEffect>().duration = 1;
  }

  // A ragdoll piece: a direct child with a collider and a body.
  engine::SceneObject& Piece(engine::SceneObject& parent, const std::string& name, engine::Vec3 at) {
    engine::SceneObject& o = world->CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    o.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
    // Left non-kinematic, so it can fall once gravity is on; the hulk's piece is changed through
    // the returned object.
    o.AddComponent<engine::Rigidbody>();
    return o;
  }

  // An enemy standing at `at`, facing the hero, aiming at his chest.
  EnemyController& Enemy(const std::string& name, engine::Vec3 at, EnemyType type = EnemyType::Attacker) {
    engine::World& w = *world;
    engine::SceneObject& root = w.CreateObject(name);
    root.SetTag("Enemy");
    root.transform().SetPosition(at);
    // Points from `at` to the origin, where the hero stands: {0, 0, 10} gives {0, 0, -10}. Height
    // is left out to keep the enemy upright. An enemy at x = z = 0 would have no direction to
    // face.
    root.transform().SetRotation(engine::LookRotation({-at.x, 0, -at.z}));
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.9f);
    // A hulk enemy has an Animator on each of its two models instead of one on the root.
    if (type != EnemyType::Hulk) root.AddComponent<engine::Animator>().controller = &enemyCtl;
    root.AddComponent<engine::AudioSource>().clip = &shot;
    auto& e = root.AddComponent<EnemyController>();
    e.type = type;
    e.defaultAnimation = "guard";
    e.target = &chest->transform();
    e.bullet = bulletTemplate;
    e.flash = flashTemplate;
    e.hulkFX = fxTemplate;
    e.hulkParticle = smashTemplate;
    engine::SceneObject& muzzle = w.CreateObject("Muzzle", &root);
    // About 0.84 from the enemy's axis, well outside its capsule of radius 0.35, so a shot does
    // not start inside the shooter.
    muzzle.transform().SetLocalPosition({0.25f, 1.3f, 0.8f});
    e.firePoint = &muzzle.transform();
    if (type != EnemyType::Hulk) {
      Piece(root, "Body", {0, 0.9f, 0});
      Piece(root, "Head", {0, 1.6f, 0}).SetTag("EnemyHead");
    } else {
      // A brute's models carry no ragdoll: its body parts ride on it.
      engine::SceneObject& normal = w.CreateObject("normal", &root);
      normal.AddComponent<engine::Animator>().controller = &enemyCtl;
      // Sits beside the Animator because the clip's events are delivered to it by name; the hulk
      // model needs its own.
      normal.AddComponent<PowerInstancer>();
      w.CreateObject("Head", &normal).SetTag("EnemyHead");
      engine::SceneObject& big = w.CreateObject("hulk", &root);
      big.AddComponent<engine::Animator>().controller = &hulkCtl;
      big.AddComponent<PowerInstancer>();
      // Kinematic, so the piece moves with the model instead of dropping off it.
      Piece(big, "HulkBody", {0, 1.2f, 0}).GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
      // Hidden until the change, which switches this model on and the normal one off.
      big.SetActive(false);
      e.normalEnemy = &normal;
      e.hulk = &big;
      e.hulkAttacker = true;
    }
    return e;
  }

  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  void StepSeconds(double s) {
    // Measured on the world's clock, so a lower time scale takes more steps, and a clock that
    // stands still would not let the loop end. The 1e-9 absorbs rounding that could otherwise add
    // a frame.
    const double end = world->time().time + s;
    while (world->time().time < end - 1e-9) world->Step(kFrame);
  }
  // The first frame runs with startGame still off, so enemies placed before this call are set up
  // before the level starts.
  void Begin() {
    Step();
    director->startGame = true;
  }

  // Copies made of a template so far, from the run log.
  int Spawned(const engine::SceneObject* original) const {
    int n = 0;
    // Matched by template name, so templates must be named differently to be counted apart. Each
    // comparison adds 0 or 1.
    for (const auto* r : world->runLog().OfKind("spawn")) n += r->Str("template") == original->name();
    return n;
  }
  // Causes of the deaths of `object`, in order.
  std::vector<std::string> Deaths(const std::string& object) const {
    std::vector<std::string> out;
    // Matched by object name too: two enemies with the same name would share one list.
    for (const auto* r : world->runLog().OfKind("death"))
      if (r->Str("object") == object) out.push_back(r->Str("cause"));
    return out;
  }
  // The live bubbles, in creation order.
  std::vector<EmojiController*> Bubbles() const { return world->FindComponents<EmojiController>(); }
  // Index of the picture a bubble shows, -1 for none.
  int Mood(const EmojiController& b) const {
    // Compares addresses, not captions, so only the rig's own sprites are recognised.
    for (size_t k = 0; k < moods.size(); ++k)
      if (b.emojiImage->sprite.get() == moods[k].get()) return static_cast<int>(k);
    return -1;
  }

  // These are declared before `world` and so destroyed after it, even if the constructor throws
  // and the destructor body does not run.
  engine::AnimatorController enemyCtl, hulkCtl;
  engine::AudioClip shot;
  std::vector<std::unique_ptr<engine::Sprite>> moods;
  std::unique_ptr<engine::World> world;
  // This and the pointers below refer to things the world owns; they are valid only as long as it
  // lives.
  engine::AudioRecorder* audio = nullptr;
  Gameplay* director = nullptr;
  PlayerController* hero = nullptr;
  engine::SceneObject* chest = nullptr;
  engine::SceneObject* bubble = nullptr;
  engine::SceneObject* bulletTemplate = nullptr;
  engine::SceneObject* flashTemplate = nullptr;
  engine::SceneObject* fxTemplate = nullptr;
  engine::SceneObject* smashTemplate = nullptr;
};

}  // namespace enemytest
