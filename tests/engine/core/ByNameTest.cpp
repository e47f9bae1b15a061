/*
 * Checks the two ways to reach a behaviour's method by its name, and the Event type that calls its
 * subscribers directly. CallOp addresses one component and returns whether the call was made;
 * SendMessage goes to the components of an object and logs an error if none has the operation.
 * Target writes the kind and value it received into a string, which shows both that a call arrived
 * and how its argument was converted.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {
// Each operation overwrites seen, so it holds the last call only.
struct Target : Behaviour {
  std::string seen;
  void None() { seen = "none"; }
  void WithInt(int v) { seen = "int " + std::to_string(v); }
  void WithFloat(float v) { seen = "float " + std::to_string(v); }
  void WithString(const std::string& s) { seen = "string " + s; }
  void WithObject(Ref<SceneObject> o) { seen = "object " + (o ? o->name() : std::string("none")); }
  static void Describe(TypeBuilder<Target>& t) {
    t.Op("None", &Target::None).Op("WithInt", &Target::WithInt).Op("WithFloat", &Target::WithFloat);
    t.Op("WithString", &Target::WithString).Op("WithObject", &Target::WithObject);
  }
};
}  // namespace

TEST(ByName, CallsWithEachArgumentKind) {
  TypeRegistry types;
  types.Register<Target>("Target");
  World world(types);
  auto& o = world.CreateObject("o");
  auto& t = o.AddComponent<Target>();
  auto& other = world.CreateObject("other");
  struct Case {
    const char* op;
    Arg arg;
    std::string want;
  };
  // A float given to an int loses its fraction, 2.9 becoming 2, and an int given to a float is
  // widened; std::to_string prints that with six decimals.
  const Case cases[] = {
      {"None", {}, "none"},
      {"None", Arg(5), "none"},  // an argument the operation does not take is dropped
      {"WithInt", Arg(3), "int 3"},
      {"WithInt", Arg(2.9f), "int 2"},
      {"WithFloat", Arg(2), "float 2.000000"},
      {"WithString", Arg(std::string("hi")), "string hi"},
      {"WithObject", Arg(Ref<SceneObject>(&other)), "object other"},
  };
  for (const Case& c : cases) {
    // Emptied before each call, so a call that does nothing cannot pass on the text left by the
    // row before, as with the two "None" rows.
    t.seen.clear();
    EXPECT_TRUE(CallOp(t, c.op, c.arg)) << c.op;
    EXPECT_EQ(t.seen, c.want) << c.op;
  }
  log::Clear();
  // Unlike numbers, a string does not convert to an object: the call is refused with an error, not
  // made with an empty reference.
  EXPECT_FALSE(CallOp(t, "WithObject", Arg(std::string("x"))));
  EXPECT_TRUE(log::Contains("takes an object, got a string", LogLevel::Error));
  EXPECT_FALSE(CallOp(t, "Missing"));
  EXPECT_TRUE(log::Contains("no operation 'Missing'", LogLevel::Error));
}

TEST(ByName, MessageReachesEveryReceiverAndReportsNone) {
  TypeRegistry types;
  types.Register<Target>("Target");
  World world(types);
  auto& o = world.CreateObject("o");
  auto& a = o.AddComponent<Target>();
  auto& b = o.AddComponent<Target>();
  // Two components of the same type sit on the object, and the message must not stop at the first.
  world.SendMessage(o, "WithInt", 4);
  EXPECT_EQ(a.seen, "int 4");
  EXPECT_EQ(b.seen, "int 4");
  log::Clear();
  world.SendMessage(o, "Dead");
  EXPECT_TRUE(log::Contains("message 'Dead' to 'o' has no receiver", LogLevel::Error));
  log::Clear();
  // The last argument turns off the error for a message nobody receives, so the log stays empty.
  world.SendMessage(o, "Dead", {}, false);
  EXPECT_TRUE(log::Lines().empty());
}

TEST(EventType, OrderAndUnsubscribeDuringRaise) {
  Event<> e;
  std::vector<int> order;
  // Declared ahead of the subscription because the handler needs its own token, which is known
  // only once Subscribe has returned.
  Event<>::Token second = 0;
  e.Subscribe([&] { order.push_back(1); });
  second = e.Subscribe([&] {
    order.push_back(2);
    e.Unsubscribe(second);
  });
  e.Subscribe([&] { order.push_back(3); });
  e.Raise();
  e.Raise();
  // The second handler removes itself during the first Raise. The third must still be called in
  // that round, and the next round skips just the second.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
  EXPECT_EQ(e.size(), 2u);
}
