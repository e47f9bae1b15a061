// Every enemy a power kills in the shipped levels, played right, falls whole: within two seconds
// its head lies low, its pieces stay together around the torso and none sinks below the ground
// it stood on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/characters/EnemyController.h"
#include "game/core/SceneContract.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/ShippedCampaign.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kWatchFrames = 120;   // two seconds
constexpr float kLyingHead = 0.6f;   // above the ground it stood on
constexpr float kSink = 0.05f;       // below that ground, with ground above it: fallen through it
constexpr long kThrownFrames = 240;  // for a body a blast threw higher than its own length

struct Fall {
  std::string scene, name, cause;
  bool brute = false;
  engine::Ref<engine::SceneObject> enemy;
  long frame = 0;
  float ground = 0;  // the root's height when it died: it stood there
  float length = 0;  // head above the ground then
  float rise = 0;    // highest the torso went above the ground
  bool checked = false;
  bool overEdge = false;  // went down past the edge of the ground it stood on: no floor to lie on
  std::string fault;
};

// The ragdoll's head (tagged as one) or its torso (the piece the others are jointed to).
const engine::SceneObject* Piece(const EnemyController& e, bool head) {
  for (const auto& c : e.ragdoll) {
    if (!c) continue;
    const engine::SceneObject& o = c->gameObject();
    if (head ? o.CompareTag(contract::tag::EnemyHead) : o.name() == "Body") return &o;
  }
  return nullptr;
}

// Whether ground the body stood on lies above `p` (rather than the body having gone off its edge).
bool GroundAbove(engine::World& world, engine::Vec3 p, float ground) {
  const auto hit = engine::PhysicsWorld::Of(world).Raycast({p.x, ground + 0.5f, p.z}, {0, -1, 0}, 0.6f, false);
  return hit && hit->collider->gameObject().CompareTag(contract::tag::Ground);
}

// Watches every enemy death of the campaign and judges the body two seconds on.
std::vector<Fall> PlayAndWatch() {
  engine::test::TempDir dir;
  engine::World world(testsupport::GameRegistry(), 1);
  testsupport::HostShippedCampaign(world, dir.path());
  const int levels = world.SceneCount() - 1;
  std::ostringstream out;
  Player player(Player::Policy::Correct, 1, levels, out);
  std::vector<Fall> falls;
  std::string scene;
  size_t seen = 0;
  for (long f = 0; f < 60L * 60 * 4 * levels && !player.done(); ++f) {
    world.Step(kFrame);
    player.Tick(world);
    const auto& records = world.runLog().records();
    for (; seen < records.size(); ++seen) {
      const auto& r = records[seen];
      if (r.kind == "scene") scene = r.Str("name");
      if (r.kind != "death" || r.Str("tag") != contract::tag::Enemy) continue;
      for (const auto& o : world.objects())
        if (o->alive() && o->name() == r.Str("object") && o->GetComponent<EnemyController>() &&
            o->GetComponent<EnemyController>()->dead &&
            std::none_of(falls.begin(), falls.end(), [&](const Fall& x) { return x.enemy == o.get(); })) {
          const auto& e = *o->GetComponent<EnemyController>();
          Fall fall;
          fall.scene = scene;
          fall.name = o->name();
          fall.cause = r.Str("cause");
          fall.brute = e.type == EnemyType::Hulk;
          fall.enemy = engine::Ref<engine::SceneObject>(o.get());
          fall.frame = f;
          fall.ground = o->transform().position().y;
          const engine::SceneObject* head = Piece(e, true);
          fall.length = head ? head->transform().position().y - fall.ground : 0;
          falls.push_back(fall);
          break;
        }
    }
    for (Fall& fall : falls) {
      if (fall.checked || !fall.fault.empty()) continue;
      if (!fall.enemy) {
        fall.fault = "gone before two seconds had passed";
        continue;
      }
      const auto& e = *fall.enemy->GetComponent<EnemyController>();
      const engine::SceneObject* head = Piece(e, true);
      const engine::SceneObject* torso = Piece(e, false);
      if (!head || !torso) {
        fall.fault = "no head or torso among its ragdoll pieces";
        continue;
      }
      fall.rise = std::max(fall.rise, torso->transform().position().y - fall.ground);
      const long watch = fall.rise > fall.length ? kThrownFrames : kWatchFrames;
      for (const auto& c : e.ragdoll) {
        if (!c || &c->gameObject() == fall.enemy.get()) continue;  // the root's collider, switched off
        const engine::Vec3 p = c->transform().position();
        if (p.y < fall.ground - kSink && GroundAbove(world, p, fall.ground))
          fall.fault = c->gameObject().name() + " fell through the ground at " + std::to_string(fall.ground) + " to " +
                       std::to_string(p.y);
        else if (p.y < fall.ground - kSink) fall.overEdge = true;
        else if (fall.overEdge) continue;
        else if (f - fall.frame >= watch && glm::length(p - torso->transform().position()) > fall.length)
          fall.fault = c->gameObject().name() + " lies " +
                       std::to_string(glm::length(p - torso->transform().position())) + " from the torso";
      }
      if (!fall.fault.empty() || f - fall.frame < watch) continue;
      const float lying = head->transform().position().y - fall.ground;
      if (lying >= kLyingHead && !fall.overEdge)
        fall.fault = "head still " + std::to_string(lying) + " above the ground";
      fall.checked = true;
    }
  }
  EXPECT_TRUE(player.done());
  world.Quit();
  return falls;
}

TEST(FallenBodies, EnemiesKilledByAPowerLieDownWholeWithinTwoSeconds) {
  const std::vector<Fall> falls = PlayAndWatch();
  int byPower = 0, brutes = 0, overEdge = 0;
  for (const Fall& fall : falls) {
    if (fall.cause != "Power" && fall.cause != "Dead") continue;
    ++byPower;
    overEdge += fall.overEdge;
    brutes += fall.brute;
    EXPECT_TRUE(fall.fault.empty()) << fall.scene << " " << fall.name << " (" << fall.cause << "): " << fall.fault;
    EXPECT_GT(fall.length, 1.2f) << fall.scene << " " << fall.name << " did not stand before it died";
  }
  EXPECT_GT(byPower, 20);
  EXPECT_LE(overEdge, 2) << "bodies that went over the edge of their ground are not judged lying down";
  EXPECT_GE(brutes, 1) << "no brute among them";
}

}  // namespace
