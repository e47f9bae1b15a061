// How a projectile ends: its flash at the start, a collision or a trigger contact, the three
// ways of turning the impact effect, released children, and the silent end after 5 s.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/ParticleEffect.h"
#include "game/powers/ProjectileMover.h"
#include "tests/support/GameRegistry.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

bool Near(Vec3 a, Vec3 b) { return glm::distance(a, b) < 1e-4f; }

// A projectile flying along +x with a child trailing behind it, plus the effect templates. The
// handlers are called directly with contacts built here, so no test depends on physics producing
// one.
struct ProjectileScene {
  explicit ProjectileScene(bool effectOnChild = false) {
    world = std::make_unique<World>(testsupport::GameRegistry());
    // Effect templates: the particle effect sits on the root or on its first child.
    hit = &world->NewTemplate("Hit");
    flash = &world->NewTemplate("Flash");
    for (SceneObject* t : {hit, flash}) {
      // With `effectOnChild` the root carries no particle effect, so the lifetime has to be found
      // on the first child.
      SceneObject& holder = effectOnChild ? world->NewObject("Sparks", t) : *t;
      // The durations differ, so an effect removed by the other one's time would be noticed.
      holder.AddComponent<ParticleEffect>().duration = t == hit ? 0.5f : 0.25f;
    }
    SceneObject& p = world->CreateObject("Projectile");
    p.transform().SetPosition({0, 1, 0});
    p.transform().SetRotation(Euler({0, 90, 0}));  // flying along +x
    p.AddComponent<SphereCollider>().SetRadius(0.2f);
    body = &p.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    mover = &p.AddComponent<ProjectileMover>();
    mover->hit = hit;
    trail = &world->CreateObject("Trail", &p);
    // Local -z is behind the projectile; after its 90 degree yaw this puts the trail at (-1, 1, 0)
    // in the world.
    trail->transform().SetLocalPosition({0, 0, -1});
    // The second entry is empty on purpose: releasing the children has to get past a reference
    // that points to nothing.
    mover->Detached = {Ref<SceneObject>(trail), Ref<SceneObject>()};
  }
  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  // Also stores the new collider in `otherCollider`, which HitAt() reads, so Other() must run
  // first. Passing its result straight to HitAt() keeps that order, since arguments are evaluated
  // before the body runs.
  SceneObject& Other(const char* tag) {
    SceneObject& o = world->CreateObject("Other");
    o.SetTag(tag);
    otherCollider = &o.AddComponent<SphereCollider>();
    return o;
  }
  Collision HitAt(SceneObject& other, Vec3 point, Vec3 normal) {
    Collision c;
    c.gameObject = &other;
    c.collider = otherCollider;
    c.contacts.push_back({point, normal, 0});
    return c;
  }
  // Null both before an impact has been made and after its lifetime has run out.
  SceneObject* Effect() const { return world->Find("Hit"); }

  std::unique_ptr<World> world;
  SceneObject* hit = nullptr;
  SceneObject* flash = nullptr;
  SceneObject* trail = nullptr;
  Collider* otherCollider = nullptr;
  Rigidbody* body = nullptr;
  ProjectileMover* mover = nullptr;
};

struct EndCase {
  const char* name;
  bool byTrigger;
  bool useFirePoint;
  Vec3 offset;
  // Expected rotation of the impact effect, by the projectile's rotation, the contact's
  // up-to-normal turn, and the facing along the normal.
  enum class Turn { FirePoint, Offset, AlongNormal, None } turn;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProjectileEnd : public ::testing::TestWithParam<EndCase> {};

// The options are set before the first step, then one handler is called and its direct effects are
// checked before the next step. The projectile's own removal shows only after that step.
TEST_P(ProjectileEnd, FreezesLeavesTheImpactTurnedByItsOptionsReleasesChildrenAndGoes) {
  const EndCase& c = GetParam();
  ProjectileScene s;
  s.mover->UseFirePointRotation = c.useFirePoint;
  s.mover->rotationOffset = c.offset;
  s.mover->hitOffset = 0.3f;
  s.Step();
  Ref<SceneObject> alive(&s.mover->gameObject());
  // Taken while the trail is still a child, so that the release can be shown to keep its world
  // position and not its local one.
  const Vec3 trailAt = s.trail->transform().position();
  const Quat projectileRot = s.mover->transform().rotation();
  const Vec3 point{1, 1, 0}, normal{-1, 0, 0};
  if (c.byTrigger) s.mover->OnTriggerEnter(*s.Other("Enemy").GetComponent<Collider>());
  else s.mover->OnCollisionEnter(s.HitAt(s.Other("Wall"), point, normal));

  EXPECT_EQ(s.body->constraintFlags(), RigidbodyConstraints::FreezeAll);
  // A collision zeroes the speed, while a trigger leaves it at 15 and relies on the frozen body
  // alone to stop the flight.
  EXPECT_FLOAT_EQ(s.mover->speed, c.byTrigger ? 15.0f : 0.0f);
  SceneObject* fx = s.Effect();
  ASSERT_TRUE(fx);
  // A collision puts the effect 0.3 off the surface: (1, 1, 0) plus 0.3 times (-1, 0, 0) is (0.7,
  // 1, 0). A trigger has no contact point, so the effect appears at the projectile, still at its
  // start after one frame.
  EXPECT_TRUE(Near(fx->transform().position(), c.byTrigger ? Vec3(0, 1, 0) : point + normal * 0.3f));
  const Quat rot = fx->transform().rotation();
  // Apart from the unrotated case, only the facing is compared, so any roll about it is left open.
  switch (c.turn) {
    // The fire point option turns the effect back towards where the shot came from: a projectile
    // facing +x gives an effect facing -x.
    case EndCase::Turn::FirePoint: EXPECT_TRUE(Near(rot * kForward, projectileRot * Vec3(0, 0, -1))); break;
    case EndCase::Turn::Offset: EXPECT_TRUE(Near(rot * kForward, Euler(c.offset) * kForward)); break;
    case EndCase::Turn::AlongNormal: EXPECT_TRUE(Near(rot * kForward, normal)); break;
    case EndCase::Turn::None: EXPECT_EQ(rot, Quat(1, 0, 0, 0)); break;
  }
  // The released child stays where it was, out of the projectile.
  EXPECT_EQ(s.trail->transform().parent(), nullptr);
  EXPECT_TRUE(Near(s.trail->transform().position(), trailAt));
  s.Step();
  EXPECT_FALSE(alive);
  ASSERT_TRUE(s.trail->alive());
  // The impact lives for its particle effect's duration.
  s.Step(static_cast<int>(0.5f / kFrame) + 2);
  // Half a second is 30 frames; the two extra cover truncation in the cast and the frame in which
  // the removal shows.
  EXPECT_FALSE(s.Effect());
}

// With no option set, a collision faces the effect along the normal, but a trigger has no normal
// to use and leaves it unrotated. An offset that isn't zero replaces the default in both.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProjectileEnd,
    ::testing::Values(EndCase{"CollisionFacesTheNormal", false, false, {0, 0, 0}, EndCase::Turn::AlongNormal},
                      EndCase{"CollisionWithFirePointTurn", false, true, {0, 0, 0}, EndCase::Turn::FirePoint},
                      EndCase{"CollisionWithOffset", false, false, {0, 45, 0}, EndCase::Turn::Offset},
                      EndCase{"TriggerUnrotated", true, false, {0, 0, 0}, EndCase::Turn::None},
                      EndCase{"TriggerWithFirePointTurn", true, true, {0, 0, 0}, EndCase::Turn::FirePoint},
                      EndCase{"TriggerWithOffset", true, false, {30, 0, 0}, EndCase::Turn::Offset}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

// `collisionOFF` affects triggers and not collisions: the wall still ends the projectile with it
// set, while the enemy and the hostage no longer do.
TEST(Projectile, ContactsThatDoNotEndIt) {
  struct Case {
    const char* name;
    bool trigger, collisionOFF;
    const char* tag;
    bool ends;
  };
  // The columns after the name are: trigger or collision, `collisionOFF`, the other object's tag,
  // and whether the projectile ends.
  const Case cases[] = {
      {"collision with the hero", false, false, "Player", false},
      {"collision with collisionOFF", false, true, "Wall", true},
      {"trigger on an enemy", true, false, "Enemy", true},
      {"trigger on a hostage", true, false, "Inocent", true},
      {"trigger on an enemy with collisionOFF", true, true, "Enemy", false},
      {"trigger on a hostage with collisionOFF", true, true, "Inocent", false},
      {"trigger on a wall", true, false, "Wall", false},
      {"trigger on the hero", true, false, "Player", false},
  };
  for (const Case& c : cases) {
    // A fresh scene for each row, since an ended projectile or a leftover effect would spoil the
    // next one.
    ProjectileScene s;
    s.mover->collisionOFF = c.collisionOFF;
    s.Step();
    Ref<SceneObject> alive(&s.mover->gameObject());
    SceneObject& other = s.Other(c.tag);
    if (c.trigger) s.mover->OnTriggerEnter(*s.otherCollider);
    else s.mover->OnCollisionEnter(s.HitAt(other, {1, 1, 0}, {-1, 0, 0}));
    s.Step();
    EXPECT_EQ(!alive, c.ends) << c.name;
    // Ending and impact go together: a contact that is ignored must leave no effect either.
    EXPECT_EQ(s.Effect() != nullptr, c.ends) << c.name;
  }
}

TEST(Projectile, ShowsItsFlashAlongItsFacingAndEndsSilentlyAfterFiveSeconds) {
  for (bool onChild : {false, true}) {
    ProjectileScene s(onChild);
    // Has to be set before the first step, because that is when the flash is shown.
    s.mover->flash = s.flash;
    s.Step();
    SceneObject* flash = s.world->Find("Flash");
    ASSERT_TRUE(flash) << onChild;
    EXPECT_TRUE(Near(flash->transform().position(), Vec3(0, 1, 0)));
    EXPECT_TRUE(Near(flash->transform().forward(), Vec3(1, 0, 0)));
    EXPECT_EQ(s.mover->body().get(), s.body);
    // A quarter of a second is 15 frames, and two more give room for rounding, long before the
    // projectile's own end.
    s.Step(static_cast<int>(0.25f / kFrame) + 2);
    EXPECT_FALSE(s.world->Find("Flash")) << onChild;
    Ref<SceneObject> alive(&s.mover->gameObject());
    Ref<SceneObject> trail(s.trail);
    while (alive && s.world->time().time < 6) s.Step();
    // The loop's limit of 6 s lies beyond the expected 5, so a projectile that outlives its time
    // fails here.
    EXPECT_NEAR(s.world->time().time, 5.0, 2 * kFrame);
    EXPECT_FALSE(s.Effect());
    EXPECT_FALSE(trail) << "a silent end releases nothing: the child goes with it";
  }
}
