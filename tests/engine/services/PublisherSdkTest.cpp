/*
 * Checks when PublisherSdk becomes initialised and whom it tells. Stepping the world drives the
 * SDK, which counts real time and fires its initialized event once when the delay has passed. A
 * handler must therefore subscribe before that moment, and later callers ask IsInitialized
 * instead.
 */
#include "engine/services/PublisherSdk.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PublisherSdkTest : public ::testing::Test {
 protected:
  TypeRegistry types;
  World world{types};
};

TEST_F(PublisherSdkTest, InitialisesAfterTheDelayInRealTimeAndNotifiesOnce) {
  auto& sdk = world.AddSubsystem<PublisherSdk>(world, 0.5f);
  int calls = 0;
  bool readyInsideHandler = false;
  sdk.initialized.Subscribe([&] {
    ++calls;
    // The flag must already be set when handlers run, so that they can use the SDK at once.
    readyInsideHandler = sdk.IsInitialized();
  });
  world.time().timeScale = 0;  // a frozen game clock does not hold the SDK back
  int frames = 0;
  // The cap ends the loop if the SDK never becomes ready. 0.5 s needs about 30 frames.
  while (!sdk.IsInitialized() && frames < 1000) {
    world.Step(kFrame);
    ++frames;
  }
  EXPECT_GE(world.time().unscaledTime, 0.5 - 1e-6);
  EXPECT_LT(world.time().unscaledTime - kFrame, 0.5);  // the first frame past the delay
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(readyInsideHandler);
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  EXPECT_EQ(calls, 1);
}

TEST_F(PublisherSdkTest, UnsubscribedHandlerIsNotCalled) {
  auto& sdk = world.AddSubsystem<PublisherSdk>(world, 0.1f);
  int kept = 0, dropped = 0;
  sdk.initialized.Subscribe([&] { ++kept; });
  const auto token = sdk.initialized.Subscribe([&] { ++dropped; });
  sdk.initialized.Unsubscribe(token);
  sdk.initialized.Unsubscribe(token);  // twice, and a token never given: harmless
  sdk.initialized.Unsubscribe(9999);
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(dropped, 0);
}

TEST_F(PublisherSdkTest, ZeroOrInvalidDelayIsInitialisedAtConstruction) {
  // NaN fails every ordered comparison, so it needs a case of its own beside zero and the negative
  // delay.
  for (float delay : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    PublisherSdk sdk(world, delay);
    EXPECT_TRUE(sdk.IsInitialized()) << delay;
    int calls = 0;
    sdk.initialized.Subscribe([&] { ++calls; });
    // This instance was not added to the world as a subsystem, so the test calls its frame hook
    // itself.
    sdk.FrameBegin();
    EXPECT_EQ(calls, 0);  // already ready: callers check IsInitialized first
  }
  EXPECT_FALSE(PublisherSdk(world).IsInitialized());
  EXPECT_EQ(PublisherSdk(world).delay(), 0.5f);
}

}  // namespace
}  // namespace engine
