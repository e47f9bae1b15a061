// The engine's dispatcher and solver only fetch ahead: a pile stepped through them must move
// exactly as through Bullet's own, pair for pair and bit for bit.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTestAccess.h"

namespace engine {
namespace {

struct Pile {
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  btDbvtBroadphase broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btBoxShape ground{btVector3(50, 0.5f, 50)};
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape ball{0.5f};
  btCapsuleShape capsule{0.3f, 0.6f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Pile(bool engineParts, int count) {
    if (engineParts) {
      dispatcher = PhysicsTestAccess::MakeDispatcher(&config);
      solver = PhysicsTestAccess::MakeSolver();
    } else {
      dispatcher = std::make_unique<btCollisionDispatcher>(&config);
      solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    }
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, solver.get(), &config);
    Add(0, &ground, {0, -0.5f, 0});
    btCollisionShape* shapes[] = {&box, &ball, &capsule};
    const int side = 6;
    for (int i = 0; i < count; ++i) {
      // Layers of a loose grid, every other layer shifted so bodies land on edges and tumble.
      const int layer = i / (side * side), cell = i % (side * side);
      const float shift = layer % 2 ? 0.55f : 0;
      Add(1, shapes[i % 3], {(cell % side) * 1.2f + shift, 0.6f + layer * 1.3f, (cell / side) * 1.2f + shift});
    }
  }
  ~Pile() {
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }
  void Add(float mass, btCollisionShape* shape, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    bodies.push_back(
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia)));
    bodies.back()->setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0, 1).normalized(), at));
    world->addRigidBody(bodies.back().get());
  }
  int TouchingManifolds() const {
    int n = 0;
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i)
      n += dispatcher->getManifoldByIndexInternal(i)->getNumContacts() > 0;
    return n;
  }
};

struct Case {
  const char* name;
  int bodies;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FetchAheadTest : public ::testing::TestWithParam<Case> {};

TEST_P(FetchAheadTest, MovesExactlyAsBulletsOwnParts) {
  Pile bullet(false, GetParam().bodies), engine(true, GetParam().bodies);
  int sawContacts = 0;
  for (int step = 0; step < 150; ++step) {
    bullet.world->stepSimulation(0.02f, 0);
    engine.world->stepSimulation(0.02f, 0);
    ASSERT_EQ(engine.TouchingManifolds(), bullet.TouchingManifolds()) << "at step " << step;
    ASSERT_EQ(engine.broadphase.getOverlappingPairCache()->getNumOverlappingPairs(),
              bullet.broadphase.getOverlappingPairCache()->getNumOverlappingPairs())
        << "at step " << step;
    sawContacts = std::max(sawContacts, bullet.TouchingManifolds());
  }
  for (size_t i = 0; i < bullet.bodies.size(); ++i) {
    const btTransform& want = bullet.bodies[i]->getWorldTransform();
    const btTransform& got = engine.bodies[i]->getWorldTransform();
    EXPECT_TRUE(got.getOrigin() == want.getOrigin() && got.getBasis() == want.getBasis()) << "body " << i;
  }
  // The pile really piled: more touching manifolds than bodies resting on the ground alone.
  EXPECT_GT(sawContacts, GetParam().bodies > 36 ? 36 : 0);
}

// Fewer pairs than the walks look ahead, and a pile with hundreds of manifolds.
INSTANTIATE_TEST_SUITE_P(Piles, FetchAheadTest,
                         ::testing::Values(Case{"ThreeBodies", 3}, Case{"TwoHundredBodies", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
