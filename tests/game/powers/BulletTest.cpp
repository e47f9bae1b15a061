// The enemy bullet: steered along the fire point's line at 20 units a second, 1.5 s of life,
// an impact where it touches the hero, and the "Player" and "Inmunity" rules.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/powers/BulletController.h"
#include "tests/support/GameRegistry.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// One bullet with the two points that steer it: the muzzle starts where the bullet is and the aim
// 10 units ahead, so the default flight is along +z at height 1.
struct BulletScene {
  BulletScene() {
    world = std::make_unique<World>(testsupport::GameRegistry());
    impact = &world->NewTemplate("Impact");
    SceneObject& b = world->CreateObject("Bullet");
    b.SetTag("Bullet");
    b.transform().SetPosition({0, 1, 0});
    auto& ball = b.AddComponent<SphereCollider>();
    ball.SetRadius(0.1f);
    // As a trigger the ball reports touches through the trigger path, so the stepped tests
    // exercise that one; the collision rules are tested by calling the handler directly.
    ball.SetIsTrigger(true);
    body = &b.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    bullet = &b.AddComponent<BulletController>();
    bullet->impact = &impact->transform();
    muzzle = &world->CreateObject("Muzzle");
    muzzle->transform().SetPosition({0, 1, 0});
    aim = &world->CreateObject("Aim");
    aim->transform().SetPosition({0, 1, 10});
    bullet->point = &muzzle->transform();
    bullet->destino = &aim->transform();
  }
  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) world->Step(kFrame);
  }
  // The hero standing at `at` with the given tag.
  SceneObject& Hero(const char* tag, Vec3 at) {
    SceneObject& h = world->CreateObject("Hero");
    h.SetTag(tag);
    h.transform().SetPosition(at);
    auto& capsule = h.AddComponent<CapsuleCollider>();
    capsule.SetCenter({0, 1, 0});
    capsule.SetRadius(0.4f);
    h.AddComponent<Rigidbody>().SetIsKinematic(true);
    return h;
  }
  // Counts spawn records in the run log instead of living objects, so an impact still counts after
  // it has gone.
  int Impacts() const {
    int n = 0;
    for (const auto* r : world->runLog().OfKind("spawn")) n += r->Str("template") == "Impact";
    return n;
  }

  // Owns everything the raw pointers below refer to. `bullet` and `body` dangle once the bullet
  // has ended, so tests that may end it watch a Ref and use the pointers only while that holds.
  std::unique_ptr<World> world;
  SceneObject* impact = nullptr;
  SceneObject* muzzle = nullptr;
  SceneObject* aim = nullptr;
  Rigidbody* body = nullptr;
  BulletController* bullet = nullptr;
};
}  // namespace

// Muzzle to aim runs along +z at first, which gives (0, 0, 20); a direction taken from the bullet
// at x = 3 would have a negative x part. Moving the aim to (10, 1, 0) turns the velocity to (20,
// 0, 0), and that velocity must outlast the aim's destruction.
TEST(Bullet, FliesAlongTheFirePointsLineFollowingTheTargetAndKeepsItsLastVelocity) {
  BulletScene s;
  s.bullet->transform().SetPosition({3, 1, 0});  // off the line: the direction is the fire point's
  s.Step(2);                                     // two frames hold at least one physics step
  EXPECT_NEAR(glm::distance(s.body->velocity(), Vec3(0, 0, 20)), 0.0f, 1e-4f);
  s.aim->transform().SetPosition({10, 1, 0});
  s.Step(2);
  EXPECT_NEAR(glm::distance(s.body->velocity(), Vec3(20, 0, 0)), 0.0f, 1e-4f);
  s.world->Destroy(*s.aim);
  s.Step(3);
  EXPECT_NEAR(glm::distance(s.body->velocity(), Vec3(20, 0, 0)), 0.0f, 1e-4f);
}

TEST(Bullet, LivesOneAndAHalfSeconds) {
  BulletScene s;
  Ref<SceneObject> alive(&s.bullet->gameObject());
  while (alive && s.world->time().time < 3) s.Step();
  // The loop gives up at 3 s, so a bullet that never expires fails here. Two frames of margin
  // cover the rounding of 1.5 s to whole frames.
  EXPECT_NEAR(s.world->time().time, 1.5, 2 * kFrame);
  EXPECT_EQ(s.Impacts(), 0);
}

// The capsule's near side is at z = 3.6 and the ball's radius is 0.1, so they touch after about
// 0.18 s. A survivor is near z = 6.7 after 20 frames, which is why z > 5 shows that it passed
// through.
TEST(Bullet, TouchingThePlayerLeavesAnImpactAndFliesOnWhileInmunityEndsIt) {
  struct Case {
    const char* heroTag;
    int impacts;
    bool survives;
  };
  for (const Case& c : {Case{"Player", 1, true}, Case{"Inmunity", 1, false}, Case{"Untagged", 0, true}}) {
    BulletScene s;
    SceneObject& hero = s.Hero(c.heroTag, {0, 0, 4});
    Ref<SceneObject> alive(&s.bullet->gameObject());
    s.Step(20);  // 0.33 s: well past the hero
    EXPECT_EQ(s.Impacts(), c.impacts) << c.heroTag;
    EXPECT_EQ(static_cast<bool>(alive), c.survives) << c.heroTag;
    // The raw pointer may be followed only when the bullet is still there.
    if (c.survives) {
      EXPECT_GT(s.bullet->transform().position().z, 5.0f) << c.heroTag;
    }
    if (c.impacts) {
      // At the point of the hero's collider closest to where the bullet was: on or in it.
      SceneObject* fx = s.world->Find("Impact");
      ASSERT_TRUE(fx);
      const Vec3 at = fx->transform().position();
      // The hero's axis stands at x = 0, z = 4, so this is the horizontal distance from it, which
      // can't exceed the capsule's radius of 0.4.
      EXPECT_LE(glm::length(Vec3(at.x, 0, at.z - 4)), 0.4f + 1e-4f) << c.heroTag;
      EXPECT_NEAR(at.y, 1.0f, 1e-4f);
      EXPECT_EQ(fx->transform().rotation(), Quat(1, 0, 0, 0));
    }
    (void)hero;
  }
}

// "Player" is in the list because it differs from the trigger path: there it leaves an impact,
// while a collision with it does nothing.
TEST(Bullet, ACollisionEndsItOnlyOnInmunity) {
  for (const char* tag : {"Inmunity", "Wall", "Props", "Player"}) {
    BulletScene s;
    SceneObject& other = s.world->CreateObject("Other");
    other.SetTag(tag);
    Collision hit;
    hit.gameObject = &other;
    hit.contacts.push_back({Vec3(0, 1, 2), Vec3(0, 0, -1), 0});
    Ref<SceneObject> alive(&s.bullet->gameObject());
    s.bullet->OnCollisionEnter(hit);
    // The handler is called outside a step, so a frame is run before the Ref is asked whether the
    // bullet has gone.
    s.Step();
    // Wrapping the tag in a string compares the text; two plain character pointers would be
    // compared by address.
    const bool immune = std::string(tag) == "Inmunity";
    EXPECT_EQ(static_cast<bool>(alive), !immune) << tag;
    EXPECT_EQ(s.Impacts(), immune ? 1 : 0) << tag;
    if (immune) {
      // The impact sits exactly on the contact point given above, with no offset along the normal.
      EXPECT_EQ(s.world->Find("Impact")->transform().position(), Vec3(0, 1, 2));
    }
  }
}
