// Containers held until a power hits them, raising dust on the ground.
#include <gtest/gtest.h>

#include "tests/game/props/PropKit.h"

using namespace engine;
using proptest::PropWorld;

namespace {
// Hangs a container in the air, releases it with a power and watches it fall and raise dust.
// Release means two changes on the body: it stops being kinematic and gravity comes on. Dust
// belongs to contacts with "Ground" alone, and each puff lasts four seconds, so the tests count
// live puffs over time.
struct Ledge {
  SceneObject* box;
  ContainerController* c;
  Rigidbody* body;
};

Ledge Container(PropWorld& w, Vec3 at) {
  SceneObject& box = w.Box("container", at, "Container", true, {2, 1, 1});
  Rigidbody* body = box.GetComponent<Rigidbody>();
  // Gravity is switched off beforehand, so finding it on later proves that the release did it.
  body->SetUseGravity(false);
  auto& c = box.AddComponent<ContainerController>();
  c.dust = w.dustFX;
  return {&box, &c, body};
}

// Leaves out objects already marked destroyed. The pointers are plain ones, so use them before
// stepping on.
std::vector<SceneObject*> Dust(PropWorld& w) {
  std::vector<SceneObject*> out;
  for (const auto& o : w.world->objects())
    if (o->alive() && !o->destroyed() && o->name() == "DustFX") out.push_back(o.get());
  return out;
}
}  // namespace

TEST(Container, APowerReleasesItByTriggerOrCollision) {
  for (bool trigger : {true, false}) {
    SCOPED_TRACE(trigger ? "trigger" : "collision");
    PropWorld w;
    Ledge l = Container(w, {0, 4, 20});
    w.Step();
    // The test never sets rb; the component has found its own body by the end of the first step.
    EXPECT_EQ(l.c->rb.get(), l.body);
    w.StepFor(0.5);
    EXPECT_NEAR(l.box->transform().position().y, 4, 1e-5f) << "held";
    if (trigger) w.PowerTrigger({0, 4, 19.3f}, 0.4f);
    else l.c->OnCollisionEnter(w.Hit("Power", {0, 4, 19.5f}));
    w.Step();
    EXPECT_FALSE(l.body->isKinematic());
    EXPECT_TRUE(l.body->useGravity());
    w.StepFor(0.5);
    // Free fall at 9.81 covers about 1.2 units in half a second, so 3.5 leaves a wide margin below
    // the starting height of 4.
    EXPECT_LT(l.box->transform().position().y, 3.5f) << "falling";
  }
}

TEST(Container, OtherContactsHoldIt) {
  PropWorld w;
  Ledge l = Container(w, {0, 4, 20});
  w.Step();
  for (const char* tag : {"Player", "Props", "Hulk", "Bullet"}) {
    l.c->OnCollisionEnter(w.Hit(tag, {0, 4, 19.5f}));
    // Placed far from the container, so its tag and collider matter only through the direct call
    // below.
    SceneObject& o = w.Box(std::string("t-") + tag, {9, 9, 9}, tag);
    l.c->OnTriggerEnter(*o.GetComponent<Collider>());
  }
  EXPECT_TRUE(l.body->isKinematic());
  EXPECT_FALSE(l.body->useGravity());
}

TEST(Container, DustAtEveryGroundContactForFourSeconds) {
  PropWorld w;
  w.Box("ground", {0, -0.5f, 20}, "Ground", true, {20, 1, 20});
  Ledge l = Container(w, {0, 3, 20});
  w.Step();
  // The power stands far away and its collider is handed over directly, so nothing but the ground
  // is near the container as it falls.
  l.c->OnTriggerEnter(*w.PowerTrigger({30, 30, 30}).GetComponent<Collider>());
  ASSERT_TRUE(w.StepUntil([&] { return !Dust(w).empty(); }, 120));
  const double landed = w.now();
  std::vector<SceneObject*> puffs = Dust(w);
  ASSERT_EQ(puffs.size(), 1u);
  const Vec3 at = puffs.front()->transform().position();
  // The ground's top is at 0 while a landed container's centre is at 0.5, so this tells the
  // contact point from the container's position.
  EXPECT_NEAR(at.y, 0, 0.05f) << "on the ground, where they touch";
  EXPECT_NEAR(at.z, 20, 0.6f);
  // Lifted and dropped again: a second contact, a second puff.
  w.StepFor(0.5);
  l.box->transform().SetPosition({0, 3, 20});
  l.body->SetVelocity({0, 0, 0});
  ASSERT_TRUE(w.StepUntil([&] { return Dust(w).size() == 2; }, 120));
  // Timed from the first landing. The second comes roughly 1.2 seconds later (half a second of
  // waiting plus a fall of 2.5 units), so at 4.05 only the first puff has run out.
  w.StepUntil([&] { return w.now() - landed >= 3.9; });
  EXPECT_EQ(Dust(w).size(), 2u);
  w.StepUntil([&] { return w.now() - landed >= 4.05; });
  EXPECT_EQ(Dust(w).size(), 1u) << "the first puff is gone after four seconds";
}

TEST(Container, LandingOnSomethingElseRaisesNoDust) {
  PropWorld w;
  w.Box("roof", {0, -0.5f, 20}, "Untagged", true, {20, 1, 20});
  Ledge l = Container(w, {0, 3, 20});
  w.Step();
  l.c->OnCollisionEnter(w.Hit("Power", {0, 3, 19.5f}));
  w.StepFor(2);
  // Shows that the container really came down; without it, the absence of dust would prove
  // nothing.
  EXPECT_LT(l.box->transform().position().y, 1);
  EXPECT_TRUE(Dust(w).empty());
}
