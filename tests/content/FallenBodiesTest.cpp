// Every body that falls in the shipped levels falls whole: within two seconds of its death its
// head lies low, its pieces stay together around the torso and none sinks below the ground it
// stood on. Enemies a power kills in levels played right; the hero and hostages killed by wrong
// answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "engine/core/RunLog.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/PublisherSdk.h"
#include "game/characters/EnemyController.h"
#include "game/characters/InocentController.h"
#include "game/core/SceneContract.h"
#include "game/hero/PlayerController.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/GameRegistry.h"
#include "tests/support/ShippedCampaign.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kWatchFrames = 120;   // two seconds
constexpr float kLyingHead = 0.6f;   // above the ground it stood on
constexpr float kSink = 0.05f;       // below that ground, with ground above it: fallen through it
constexpr long kThrownFrames = 240;  // for a body a blast threw higher than its own length

// One body from its death on, judged once it has had time to fall.
struct Fall {
  std::string scene, name, cause, kind;
  std::string model;  // "hulk" for a brute that fell in hulk form
  engine::Ref<engine::SceneObject> root;
  std::vector<engine::Ref<engine::Collider>> pieces;  // the ragdoll, the root's own collider left out
  engine::Ref<engine::SceneObject> head, torso;
  long frame = 0;
  float ground = 0;  // the root's height when it died: it stood there
  float length = 0;  // head above the ground then
  float rise = 0;    // highest the torso went above the ground
  bool checked = false;
  bool overEdge = false;  // went down past the edge of the ground it stood on: no floor to lie on
  float lying = 0;        // head above the ground when judged
  float spread = 0;       // farthest piece from the torso when judged
  std::string fault;
};

// Whether ground the body stood on lies above `p` (rather than the body having gone off its edge).
bool GroundAbove(engine::World& world, engine::Vec3 p, float ground) {
  const auto hit = engine::PhysicsWorld::Of(world).Raycast({p.x, ground + 0.5f, p.z}, {0, -1, 0}, 0.6f, false);
  return hit && hit->collider->gameObject().CompareTag(contract::tag::Ground);
}

Fall StartFall(const std::string& scene, const std::string& cause, const std::string& kind, engine::SceneObject& root,
               const std::vector<engine::Ref<engine::Collider>>& ragdoll, const engine::SceneObject* head,
               const engine::SceneObject* torso, long frame) {
  Fall fall;
  fall.scene = scene;
  fall.name = root.name();
  fall.cause = cause;
  fall.kind = kind;
  fall.root = engine::Ref<engine::SceneObject>(&root);
  for (const auto& c : ragdoll)
    if (c && &c->gameObject() != &root) fall.pieces.push_back(c);
  fall.head = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(head));
  fall.torso = engine::Ref<engine::SceneObject>(const_cast<engine::SceneObject*>(torso));
  fall.frame = frame;
  fall.ground = root.transform().position().y;
  fall.length = head ? head->transform().position().y - fall.ground : 0;
  return fall;
}

// One frame of watching: a fault as soon as a piece sinks through the ground, the rest judged
// two seconds on (four for a body thrown high).
void Watch(engine::World& world, Fall& fall, long f) {
  if (fall.checked || !fall.fault.empty()) return;
  if (!fall.root) {
    fall.fault = "gone before two seconds had passed";
    return;
  }
  if (!fall.head || !fall.torso) {
    fall.fault = "no head or torso among its ragdoll pieces";
    return;
  }
  const engine::Vec3 torso = fall.torso->transform().position();
  fall.rise = std::max(fall.rise, torso.y - fall.ground);
  const long watch = fall.rise > fall.length ? kThrownFrames : kWatchFrames;
  const bool judge = f - fall.frame >= watch;
  for (const auto& c : fall.pieces) {
    if (!c) continue;
    const engine::Vec3 p = c->transform().position();
    if (p.y < fall.ground - kSink && GroundAbove(world, p, fall.ground))
      fall.fault = c->gameObject().name() + " fell through the ground at " + std::to_string(fall.ground) + " to " +
                   std::to_string(p.y);
    else if (p.y < fall.ground - kSink) fall.overEdge = true;
    else if (fall.overEdge || !judge) continue;
    const float apart = glm::length(p - torso);
    fall.spread = std::max(fall.spread, apart);
    if (apart > fall.length) fall.fault = c->gameObject().name() + " lies " + std::to_string(apart) + " from the torso";
  }
  if (!fall.fault.empty() || !judge) return;
  fall.lying = fall.head->transform().position().y - fall.ground;
  if (fall.lying >= kLyingHead && !fall.overEdge)
    fall.fault = "head still " + std::to_string(fall.lying) + " above the ground";
  fall.checked = true;
}

bool Watching(const std::vector<Fall>& falls) {
  return std::any_of(falls.begin(), falls.end(), [](const Fall& x) { return !x.checked && x.fault.empty(); });
}

bool Seen(const std::vector<Fall>& falls, const engine::SceneObject* o) {
  return std::any_of(falls.begin(), falls.end(), [&](const Fall& x) { return x.root == o; });
}

// The enemy's head (tagged as one, or the round piece) or its torso (the piece the others are
// jointed to).
const engine::SceneObject* EnemyPiece(const EnemyController& e, bool head) {
  for (const auto& c : e.ragdoll) {
    if (!c) continue;
    const engine::SceneObject& o = c->gameObject();
    if (head && (o.CompareTag(contract::tag::EnemyHead) || o.GetComponent<engine::SphereCollider>())) return &o;
    const auto* joint = o.GetComponent<engine::Joint>();
    if (!head && joint && joint->connectedBody) return &joint->connectedBody->gameObject();
  }
  return nullptr;
}

const engine::SceneObject* NamedPiece(const std::vector<engine::Ref<engine::Collider>>& ragdoll,
                                      const std::string& name) {
  for (const auto& c : ragdoll)
    if (c && c->gameObject().name() == name) return &c->gameObject();
  return nullptr;
}

// Starts watching the body a death record names, if it is of a kind `tags` lists.
void OnDeath(engine::World& world, const engine::RunLog::Record& r, const std::string& scene, long f,
             std::vector<Fall>& falls) {
  const std::string tag = r.Str("tag");
  for (const auto& o : world.objects()) {
    if (!o->alive() || o->name() != r.Str("object") || Seen(falls, o.get())) continue;
    if (tag == contract::tag::Enemy) {
      const auto* e = o->GetComponent<EnemyController>();
      if (!e || !e->dead) continue;
      falls.push_back(StartFall(scene, r.Str("cause"), e->type == EnemyType::Hulk ? "brute" : "enemy", *o, e->ragdoll,
                                EnemyPiece(*e, true), EnemyPiece(*e, false), f));
      // A brute killed in hulk form falls as the hulk.
      if (e->hulk && e->hulk->activeSelf()) {
        falls.back().model = "hulk";
        for (const auto& piece : falls.back().pieces)
          if (piece && piece->transform().parent() != &e->hulk->transform())
            falls.back().fault = piece->gameObject().name() + " is not a piece of the hulk it was";
      }
    } else if (tag == contract::tag::Inocent) {
      const auto* h = o->GetComponent<InocentController>();
      if (!h) continue;
      falls.push_back(StartFall(scene, r.Str("cause"), "hostage", *o, h->ragdoll, NamedPiece(h->ragdoll, "head"),
                                NamedPiece(h->ragdoll, "body"), f));
    } else if (tag == contract::tag::Player) {
      const auto* hero = o->GetComponent<PlayerController>();
      if (!hero || !hero->dead) continue;
      falls.push_back(
          StartFall(scene, r.Str("cause"), "hero", *o, hero->ragdoll, hero->head.get(), hero->body.get(), f));
    } else {
      continue;
    }
    return;
  }
}

// Plays the shipped campaign, one level at a time, with the attempts `attemptsAt(scene name)`
// lists in order; each attempt's player leaves the level once. While a body is still falling a player of a
// policy other than Correct waits, so a lose screen's retry does not take the body away before it
// is judged (the right answers keep their timing: a wait could run a stop's countdown out).
// One attempt at a level: the policy, and option numbers by stop that override it.
struct Attempt {
  Player::Policy policy;
  std::map<int, int> answers;
};

std::vector<Fall> PlayAndWatch(const std::function<std::vector<Attempt>(const std::string& level)>& attemptsAt) {
  engine::test::TempDir dir;
  engine::World world(testsupport::GameRegistry(), 1);
  testsupport::HostShippedCampaign(world, dir.path());
  const int levels = world.SceneCount() - 1;
  std::vector<Fall> falls;
  std::string scene;
  size_t seen = 0;
  long f = 0;
  for (int level = 1; level <= levels; ++level) {
    for (const Attempt& attempt : attemptsAt(world.sceneNames()[static_cast<size_t>(level)])) {
      const Player::Policy policy = attempt.policy;
      std::ostringstream out;
      Player player(policy, 1, 1, out);
      player.SetAnswers(attempt.answers);
      for (long start = f; f - start < 60L * 60 * 4 && (!player.done() || Watching(falls)); ++f) {
        world.Step(kFrame);
        if (!player.done() && (policy == Player::Policy::Correct || !Watching(falls))) player.Tick(world);
        const auto& records = world.runLog().records();
        for (; seen < records.size(); ++seen) {
          const auto& r = records[seen];
          if (r.kind == "scene") scene = r.Str("name");
          if (r.kind == "death") OnDeath(world, r, scene, f, falls);
        }
        for (Fall& fall : falls) Watch(world, fall, f);
      }
      EXPECT_TRUE(player.done()) << "level " << level << ": " << out.str();
    }
  }
  world.Quit();
  return falls;
}

// Per level: bodies judged, the highest head and the farthest piece when judged.
void PrintFigures(const std::vector<Fall>& falls, const std::string& kind) {
  std::map<std::string, std::vector<const Fall*>> byScene;
  for (const Fall& fall : falls)
    if (fall.kind == kind || (kind == "enemy" && fall.kind == "brute")) byScene[fall.scene].push_back(&fall);
  for (const auto& [scene, list] : byScene) {
    float head = 0, spread = 0;
    for (const Fall* fall : list) head = std::max(head, fall->lying), spread = std::max(spread, fall->spread);
    int hulks = 0;
    for (const Fall* fall : list) hulks += fall->model == "hulk";
    std::cout << kind << " " << scene << ": " << list.size() << " fallen" << (hulks ? " (a brute as its hulk)" : "")
              << ", highest head " << head << ", farthest piece " << spread << "\n";
  }
}

TEST(FallenBodies, EnemiesKilledByAPowerLieDownWholeWithinTwoSeconds) {
  std::vector<Fall> falls = PlayAndWatch([](const std::string&) {
    return std::vector<Attempt>{{Player::Policy::Correct, {}}};
  });
  falls.erase(std::remove_if(falls.begin(), falls.end(),
                             [](const Fall& x) {
                               return (x.kind != "enemy" && x.kind != "brute") ||
                                      (x.cause != "Power" && x.cause != "Dead");
                             }),
              falls.end());
  int brutes = 0, hulks = 0, overEdge = 0;
  for (const Fall& fall : falls) {
    overEdge += fall.overEdge;
    brutes += fall.kind == "brute";
    hulks += fall.model == "hulk";
    EXPECT_TRUE(fall.fault.empty()) << fall.scene << " " << fall.name << " (" << fall.cause << "): " << fall.fault;
    EXPECT_GT(fall.length, 1.2f) << fall.scene << " " << fall.name << " did not stand before it died";
  }
  EXPECT_GT(falls.size(), 20u);
  EXPECT_LE(overEdge, 2) << "bodies that went over the edge of their ground are not judged lying down";
  EXPECT_GE(brutes, 1) << "no brute among them";
  EXPECT_GE(hulks, 1) << "no brute killed in hulk form among them";
  PrintFigures(falls, "enemy");
}

// Each level played wrong first (the hero dies), then right to reach the next; the keg of level 8
// left to blow up by the hostages first.
TEST(FallenBodies, TheHeroAndHostagesKilledByWrongAnswersLieDownWhole) {
  const std::vector<Fall> falls = PlayAndWatch([](const std::string& level) {
    std::vector<Attempt> attempts;
    if (level == "level08") attempts.push_back({Player::Policy::Wrong, {{1, 1}, {2, 1}}});
    attempts.push_back({Player::Policy::Wrong, {}});
    attempts.push_back({Player::Policy::Correct, {}});
    return attempts;
  });
  int heroes = 0, hostages = 0;
  for (const Fall& fall : falls) {
    if (fall.kind != "hero" && fall.kind != "hostage") continue;
    heroes += fall.kind == "hero";
    hostages += fall.kind == "hostage";
    EXPECT_TRUE(fall.fault.empty()) << fall.scene << " " << fall.kind << " " << fall.name << " (" << fall.cause
                                    << "): " << fall.fault;
    EXPECT_GT(fall.length, 1.2f) << fall.scene << " " << fall.name << " did not stand before it died";
    EXPECT_EQ(fall.pieces.size(), 3u) << fall.scene << " " << fall.name << ": legs, torso and head";
  }
  EXPECT_GE(heroes, 15) << "a wrong answer kills the hero in every level";
  EXPECT_GE(hostages, 2) << "the keg of level 8 kills both hostages";
  PrintFigures(falls, "hero");
  PrintFigures(falls, "hostage");
}

}  // namespace
