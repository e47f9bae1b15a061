#include "app/Session.h"

#include <gtest/gtest.h>

#include "engine/services/AudioRecorder.h"
#include "tests/engine/services/TempDir.h"

namespace {

// What the services keep of sounds is for tests; a session of thousands of levels would pile
// it up (about a kilobyte a level) if nothing let it go.
TEST(Session, ForgetsTheSoundsOfEarlierScenes) {
  engine::test::TempDir dir;
  Options options;
  options.command = "run";
  options.policy = "correct";
  options.dataDir = dir / "data";
  Session session;
  std::vector<std::string> errors;
  ASSERT_TRUE(session.Open(options, errors)) << (errors.empty() ? "" : errors[0]);
  engine::World& world = *session.world;
  auto* sounds = world.GetSubsystem<engine::AudioRecorder>();
  ASSERT_NE(sounds, nullptr);
  ASSERT_FALSE(sounds->records.empty()) << "the boot scene starts its music";
  for (int frame = 0; frame < 600 && world.ActiveSceneIndex() == 0; ++frame) session.Step(1.0f / 60.0f);
  ASSERT_EQ(world.ActiveSceneIndex(), 1);
  const long loadedAt = world.time().frameCount;
  session.Step(1.0f / 60.0f);
  for (const auto& r : sounds->records) EXPECT_GE(r.frame, loadedAt) << r.clip << " from frame " << r.frame;
}

}  // namespace
