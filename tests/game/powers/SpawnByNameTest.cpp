// The spawning powers reached by name, as an animation event reaches them: each operation makes
// its own power, from its own fist, and the run log names it.
#include "tests/game/powers/PowerRig.h"

using namespace powertest;

namespace {
enum class Fist { Left, Right };

struct ByNameCase {
  const char* op;
  const char* made;    // the template copied
  const char* logged;  // the run log's power name
  Fist fist;
  // A power that truly pulsed Success could not be described in this table, because a row holding
  // that value demands an empty haptic record.
  HapticPulse pulse;  // Success stands for none
  size_t queueLeft;   // of two queued enemies
};

void PrintTo(const ByNameCase& c, std::ostream* os) { *os << c.op; }

// Queues two enemies so that the queue length tells the powers apart: a power that takes one entry
// leaves 1, a power that takes none leaves 2.
class SpawnByName : public PowerRig, public ::testing::WithParamInterface<ByNameCase> {
 protected:
  SpawnByName() {
    Hero();
    // Every template and held piece at once, so a call that reaches the wrong row shows.
    hero->punch = &Effect<PunchController>("PunchFx");
    hero->superPunch = &Effect<SuperPunchController>("SuperPunchFx");
    hero->laser = &Effect<LaserController>("LaserFx");
    hero->hammer = &Template("HammerFx");
    hero->shield = &Template("ShieldFx");
    hero->headBomb = &Template("HeadBombFx");
    hero->aim = &Template("Aim");
    // The head bomb drops this many leading entries, so with two queued it leaves 1, as its row
    // expects. A count above the queue's length would stop the throw.
    hero->enemyDeleted = 1;
    instancer->hammer = &Make("heldHammer", {0, 1, 0}, "Untagged", model);
    instancer->thunderFX = &Make("thunder", {0, 1, 0}, "Untagged", model);
    instancer->shield = &Make("heldShield", {0, 1, 0}, "Untagged", model);
    instancer->head_bomb = &Make("bombHead", {0, 1.8f, 0}, "Untagged", model);
    instancer->head_bomb->SetActive(false);
    // The super punch makes nothing until an object of this name exists, so its row depends on
    // this line.
    Make("void", {0, 0, 20});
    hero->enemies = {Ref<SceneObject>(&Enemy("a", {0, 0, 8})), Ref<SceneObject>(&Enemy("b", {0, 0, 10}))};
    Step();
  }
  // Adds the behaviour alone, with no collider or body, which is enough here because the test
  // reads the effects before another step runs.
  template <class T>
  SceneObject& Effect(const std::string& name) {
    SceneObject& t = Template(name);
    t.AddComponent<T>();
    return t;
  }
};

TEST_P(SpawnByName, MakesItsOwnPowerFromItsFist) {
  const ByNameCase& c = GetParam();
  world->SendMessage(*model, c.op);
  // The total over all six templates must be 1, and so must the count of the row's own template.
  // Together they leave no room for a second effect from another power.
  size_t made = 0;
  for (const char* name : {"PunchFx", "SuperPunchFx", "LaserFx", "HammerFx", "ShieldFx", "HeadBombFx"})
    made += Named(name).size();
  ASSERT_EQ(made, 1u) << "one effect, of this power only";
  ASSERT_EQ(Named(c.made).size(), 1u);
  const Transform& fist = c.fist == Fist::Left ? *hero->leftPunch : *hero->rightPunch;
  // No step runs between the message and this check, so the effect is still where it was created
  // and has not begun to fly.
  EXPECT_LT(Distance(Named(c.made)[0]->transform().position(), fist.position()), 1e-4f);
  const auto logged = world->runLog().OfKind("power");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]->Str("power"), c.logged);
  EXPECT_EQ(logged[0]->Str("object"), c.made);
  if (c.pulse == HapticPulse::Success) {
    EXPECT_TRUE(haptics->records.empty());
  } else {
    ASSERT_EQ(haptics->records.size(), 1u);
    EXPECT_EQ(haptics->records[0].pulse, c.pulse);
  }
  EXPECT_EQ(hero->enemies.size(), c.queueLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Powers, SpawnByName,
    ::testing::Values(ByNameCase{"Punch", "PunchFx", "rocketpunch", Fist::Left, HapticPulse::Light, 1},
                      ByNameCase{"SuperPunch", "SuperPunchFx", "superpunch", Fist::Left, HapticPulse::Medium, 2},
                      ByNameCase{"Laser", "LaserFx", "laser", Fist::Left, HapticPulse::Light, 1},
                      ByNameCase{"Hammer", "HammerFx", "hammer", Fist::Right, HapticPulse::Light, 2},
                      ByNameCase{"ShieldAttack", "ShieldFx", "shieldattack", Fist::Left, HapticPulse::Light, 2},
                      ByNameCase{"HeadBomb", "HeadBombFx", "headbomb", Fist::Right, HapticPulse::Success, 1}),
    [](const auto& info) { return std::string(info.param.op); });

}  // namespace
