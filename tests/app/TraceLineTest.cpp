// One trace line, from a small world built by hand: what counts as a character, a prop and a
// power, when a ragdoll's pieces are listed, and numbers that stay JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "app/Trace.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/Camera.h"
#include "game/characters/EnemyController.h"
#include "game/hero/PlayerController.h"
#include "game/powers/PunchController.h"
#include "game/props/PropController.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using Json = nlohmann::json;

// Builds a small scene by hand, asks the trace for its single line of text and checks the JSON
// that comes back. TraceWorld carries the tests: Make puts an object into the world with a tag, a
// place and perhaps a parent, and Line turns the world into a parsed value. Names and Find then
// read the lists in that value. No test steps the world, so what a line says follows only from the
// objects, tags, components and switches set before it is asked for.
struct TraceWorld {
  // Declared ahead of the world made from it, so the registry is built first and destroyed last.
  engine::TypeRegistry types;
  std::unique_ptr<engine::World> world;
  TraceWorld() {
    RegisterAllTypes(types);
    world = std::make_unique<engine::World>(types);
  }
  SceneObject& Make(const std::string& name, Vec3 at, const std::string& tag = "Untagged",
                    SceneObject* parent = nullptr) {
    SceneObject& o = world->CreateObject(name, parent);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    return o;
  }
  Json Line() const {
    const std::string text = TraceFile::Line(*world);
    // With exceptions off, bad text gives a discarded value, and the failure can then print the
    // whole line instead of ending in a throw.
    Json j = Json::parse(text, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << text;
    return j;
  }
};

std::vector<std::string> Names(const Json& list) {
  std::vector<std::string> out;
  for (const Json& o : list) out.push_back(o["name"]);
  return out;
}

// The result points into the list, so the list must outlive it. A miss records a failure and hands
// back a static null, which keeps the reference valid for the caller.
const Json& Find(const Json& list, const std::string& name) {
  static const Json none;
  for (const Json& o : list)
    if (o["name"] == name) return o;
  ADD_FAILURE() << name << " is not listed";
  return none;
}

TEST(TraceLine, SortsTheSceneIntoCharactersPropsAndPowers) {
  TraceWorld w;
  w.Make("Main Camera", {0, 4, -7}, "MainCamera").AddComponent<engine::Camera>();
  SceneObject& hero = w.Make("Hero", {0, 0, 2}, "Player");
  hero.AddComponent<PlayerController>();
  w.Make("Held crate", {0, 1, 2}, "Props", &hero);  // carried: part of the hero, not a prop
  w.Make("Guard", {3, 0, 10}, "Enemy").AddComponent<EnemyController>();
  // The crate has the tag and no component, the keg below it the component and no tag: either is
  // enough to make a prop.
  w.Make("Crate", {-2, 0.5f, 8}, "Props");
  w.Make("Keg", {2, 0.5f, 8}).AddComponent<PropController>();
  w.Make("Fist", {0, 1.2f, 3}, "Power").AddComponent<PunchController>();
  // A tag that belongs to none of the three groups, so the marker must turn up in no list.
  w.Make("Marker", {0, 0, 12}, "TimeStop");
  SceneObject& away = w.Make("Benched", {5, 0, 5}, "Enemy");
  away.AddComponent<EnemyController>();
  // Tagged and equipped just like the guard, so only being inactive can keep it out of the
  // characters.
  away.SetActive(false);

  const Json line = w.Line();
  EXPECT_EQ(line["frame"], 0);
  // Names keeps the list's order, so these comparisons also fix the order of listing: the order in
  // which the objects were made.
  EXPECT_EQ(Names(line["characters"]), (std::vector<std::string>{"Hero", "Guard"}));
  EXPECT_EQ(Names(line["props"]), (std::vector<std::string>{"Crate", "Keg"}));
  EXPECT_EQ(Names(line["powers"]), (std::vector<std::string>{"Fist"}));
  EXPECT_EQ(Find(line["characters"], "Hero")["kind"], "hero");
  EXPECT_EQ(Find(line["characters"], "Guard")["kind"], "enemy");
  EXPECT_EQ(Find(line["characters"], "Guard")["tag"], "Enemy");
  EXPECT_EQ(Find(line["props"], "Crate")["position"], Json::parse("[-2.0, 0.5, 8.0]"));
  EXPECT_EQ(line["camera"]["name"], "Main Camera");
  EXPECT_EQ(line["camera"]["position"], Json::parse("[0.0, 4.0, -7.0]"));
}

TEST(TraceLine, AWorldWithoutACameraHasANullCamera) {
  TraceWorld w;
  w.Make("Crate", {0, 0, 0}, "Props");
  const Json line = w.Line();
  // The key has to be there with a null value; leaving it out would be a different line for a
  // reader.
  EXPECT_TRUE(line.contains("camera"));
  EXPECT_TRUE(line["camera"].is_null());
  EXPECT_EQ(line["props"].size(), 1u);
}

// Pieces are listed once the animator is off, the pose then being the bodies': the switched-on
// colliders below the character, not its own, nor one left off.
TEST(TraceLine, RagdollPiecesOnlyWhileTheAnimatorIsOff) {
  TraceWorld w;
  SceneObject& root = w.Make("Guard", {3, 0, 10}, "Enemy");
  auto& own = root.AddComponent<engine::BoxCollider>();
  auto& animator = root.AddComponent<engine::Animator>();
  auto& enemy = root.AddComponent<EnemyController>();
  enemy.anim = &animator;
  auto piece = [&](const char* name, Vec3 at, bool on) -> engine::Collider& {
    SceneObject& o = w.Make(name, at, "Untagged", &root);
    auto& c = o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::Rigidbody>();
    c.SetEnabled(on);
    return c;
  };
  // The character's own collider is put in the list on purpose, to show that it is skipped, and
  // the gun's is switched off for the same reason.
  enemy.ragdoll = {&own, &piece("Body", {3, 1, 10}, true), &piece("Head", {3, 1.7f, 10}, true),
                   &piece("Gun", {3.5f, 1.2f, 10.5f}, false)};

  EXPECT_FALSE(Find(w.Line()["characters"], "Guard").contains("ragdoll"));
  animator.SetEnabled(false);
  // Kept in a variable because guard refers into it for the rest of the checks.
  const Json line = w.Line();
  const Json& guard = Find(line["characters"], "Guard");
  ASSERT_TRUE(guard.contains("ragdoll"));
  EXPECT_EQ(Names(guard["ragdoll"]), (std::vector<std::string>{"Body", "Head"}));
  // The head was made at y 1.7 below a parent at (3, 0, 10) and reads back unchanged, so places
  // are in world space. Three decimals also make 1.7f parse as exactly 1.7.
  EXPECT_EQ(guard["ragdoll"][1]["position"], Json::parse("[3.0, 1.7, 10.0]"));
  // A piece that is gone drops out rather than ending the list.
  enemy.ragdoll.insert(enemy.ragdoll.begin(), engine::Ref<engine::Collider>());
  EXPECT_EQ(Names(Find(w.Line()["characters"], "Guard")["ragdoll"]), (std::vector<std::string>{"Body", "Head"}));
}

TEST(TraceLine, NumbersAreShortFixedAndAlwaysJson) {
  TraceWorld w;
  // Covers rounding: -0.0001 becomes 0.000 with no minus sign left, 1.23456 goes up to 1.235, and
  // -2.5 is padded to -2.500.
  w.Make("Tiny", {-0.0001f, 1.23456f, -2.5f}, "Props");
  // JSON has no way to write NaN or infinity, so each must become null while the finite z beside
  // them stays a number.
  w.Make("Lost", {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0}, "Props");
  // Reads the raw text, since parsing would hide how many digits were written.
  const std::string text = TraceFile::Line(*w.world);
  EXPECT_NE(text.find("\"name\":\"Tiny\",\"tag\":\"Props\",\"position\":[0.000,1.235,-2.500]"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\"position\":[null,null,0.000]"), std::string::npos) << text;
  EXPECT_FALSE(Json::parse(text, nullptr, false).is_discarded());
}

TEST(TraceLine, NamesAreEscaped) {
  TraceWorld w;
  // The name holds quotes, a backslash before a 2 and a line break. Unescaped, the quotes would
  // end the string early and the break would split the line in two.
  w.Make("Crate \"B\"\\2\n", {0, 0, 0}, "Props");
  const Json line = w.Line();
  EXPECT_EQ(line["props"][0]["name"], "Crate \"B\"\\2\n");
}

}  // namespace
