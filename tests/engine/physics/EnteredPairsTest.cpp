// Contact-entered events on a busy crowd against a count made afresh from all of Bullet's
// manifolds after every step: the pair state, changed only when a manifold starts or ends,
// must agree with walking every manifold.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsTestAccess.h"

using namespace physics_test;

namespace {

// Counts every entered event into one tally shared by the whole scene.
struct Tally : Behaviour {
  static void Describe(TypeBuilder<Tally>&) {}
  long* heard = nullptr;
  void OnCollisionEnter(const Collision&) override { ++*heard; }
  void OnTriggerEnter(Collider&) override { ++*heard; }
};

// Collider pairs touching after a step, found by walking every manifold: a pair starts touching
// at a point with contact and stays touching while its manifold keeps points.
class ManifoldWalk {
 public:
  explicit ManifoldWalk(PhysicsWorld& physics) : physics_(physics) {}
  int FreshPairs() {
    std::set<std::pair<uint32_t, uint32_t>> now;
    const btCollisionDispatcher& d = PhysicsTestAccess::Dispatcher(physics_);
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      float nearest = m->getContactPoint(0).getDistance();
      for (int j = 1; j < m->getNumContacts(); ++j) nearest = std::min(nearest, m->getContactPoint(j).getDistance());
      const uint32_t a = PhysicsTestAccess::ColliderSerial(m->getBody0(), 0);
      const uint32_t b = PhysicsTestAccess::ColliderSerial(m->getBody1(), 0);
      if (!a || !b) continue;
      const auto key = std::minmax(a, b);
      if (touching_.count(key) || nearest <= 0) now.insert(key);
    }
    int fresh = 0;
    for (const auto& k : now) fresh += !touching_.count(k);
    touching_.swap(now);
    return fresh;
  }

 private:
  PhysicsWorld& physics_;
  std::set<std::pair<uint32_t, uint32_t>> touching_;
};

}  // namespace

TEST_F(PhysicsTest, EnteredPairsMatchAWalkOverEveryManifold) {
  types.Register<Tally>("Tally");
  long heard = 0;
  auto listen = [&](SceneObject& o) { o.AddComponent<Tally>().heard = &heard; };
  listen(Ground());
  for (int i = 0; i < 4; ++i)
    listen(Thing("volume", {(i % 2) * 4.0f - 2, 0.5f, (i / 2) * 4.0f - 2}, Motion::Static, true, {2, 1, 2}));
  // Layers of boxes, balls and capsules, every other layer shifted so the pile tumbles.
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 150; ++i) {
    const int layer = i / 36, cell = i % 36;
    const float shift = layer % 2 ? 0.55f : 0;
    SceneObject& o = Make("body", {(cell % 6) * 1.2f - 3 + shift, 0.6f + layer * 1.3f, (cell / 6) * 1.2f - 3 + shift});
    if (i % 3 == 0) Box(o);
    else if (i % 3 == 1) o.AddComponent<SphereCollider>();
    else o.AddComponent<CapsuleCollider>();
    Body(o, Motion::Dynamic);
    listen(o);
    crowd.push_back(&o);
  }
  // Kinematic sweepers ploughing through the pile and the volumes.
  std::vector<SceneObject*> sweepers;
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = Thing("sweeper", {-6, 0.5f, i * 2.5f - 2.5f}, Motion::Kinematic, false);
    listen(o);
    sweepers.push_back(&o);
  }

  ManifoldWalk walk(*physics);
  long heardBefore = 0;
  long entered = 0;
  for (int step = 0; step < 300; ++step) {
    const float t = step * Time::kFixedDeltaTime;
    for (size_t i = 0; i < sweepers.size(); ++i)
      sweepers[i]->transform().SetPosition({6 * std::sin(t * 1.5f + i), 0.5f, i * 2.5f - 2.5f});
    if (step == 150) {  // some leave while touching (gone at the end of a frame without a step)
      for (size_t i = 0; i < crowd.size(); i += 10) world->Destroy(*crowd[i]);
      world->Step(0);
    }
    world->Step(Time::kFixedDeltaTime);
    const int fresh = walk.FreshPairs();
    ASSERT_EQ(heard - heardBefore, 2L * fresh) << "at step " << step;  // both sides hear each pair
    heardBefore = heard;
    entered += fresh;
  }
  EXPECT_GT(entered, 300);  // a busy scene, not a quiet one
}
