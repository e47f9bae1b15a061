// The designer's reload of a running scene: a broken edit is reported with its file and place
// and the scene goes on untouched; a sound edit restarts the scene from the new files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ContentReload.h"
#include "app/Session.h"
#include "game/level/Gameplay.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/TextFile.h"

namespace {
namespace fs = std::filesystem;

void Replace(const std::string& path, const std::string& from, const std::string& to) {
  testsupport::ReplaceInFile(path, from, to);
}

struct ReloadScene : testing::Test {
  engine::test::TempDir dir;
  std::string content = dir / "content";
  Session session;

  void SetUp() override {
    fs::copy(std::string(FF_SOURCE_DIR) + "/content", content, fs::copy_options::recursive);
    Options options;
    options.command = "play";
    options.contentDir = content;
    options.dataDir = dir / "data";
    options.scene = 1;
    std::vector<std::string> errors;
    ASSERT_TRUE(session.Open(options, errors)) << errors.front();
    for (int i = 0; i < 240 && !(Gameplay::i && Gameplay::i->startGame); ++i) session.Step(1.0f / 60);
    ASSERT_TRUE(Gameplay::i && session.world->ActiveSceneIndex() == 1);
  }
  void TearDown() override {
    if (session.world) session.world->Quit();
  }
};

TEST_F(ReloadScene, ABrokenEditIsReportedAndTheSceneGoesOn) {
  Gameplay* before = Gameplay::i.get();
  const int loads = session.world->scenesLoaded();
  Replace(content + "/scenes/level01.json", "\"seconds\": 4,", "\"seconds\": \"four\",");
  ContentReload reload(session);
  std::string report;
  EXPECT_FALSE(reload.Reload(report));
  EXPECT_NE(report.find("scenes/level01.json"), std::string::npos) << report;
  EXPECT_NE(report.find("/seconds"), std::string::npos) << report;
  for (int i = 0; i < 10; ++i) session.Step(1.0f / 60);
  EXPECT_EQ(Gameplay::i.get(), before) << "the running scene was replaced";
  EXPECT_EQ(session.world->scenesLoaded(), loads);
  EXPECT_EQ(session.world->lastLoadError(), "");
}

TEST_F(ReloadScene, ASoundEditRestartsTheSceneFromTheNewFiles) {
  ASSERT_EQ(Gameplay::i->seconds, 4);
  Replace(content + "/scenes/level01.json", "\"seconds\": 4,", "\"seconds\": 7,");
  ContentReload reload(session);
  std::string report;
  ASSERT_TRUE(reload.Reload(report)) << report;
  const int loads = session.world->scenesLoaded();
  session.Step(1.0f / 60);
  session.Step(1.0f / 60);  // the new scene's behaviours register as they start
  EXPECT_EQ(session.world->scenesLoaded(), loads + 1);
  EXPECT_EQ(session.world->ActiveSceneIndex(), 1);
  ASSERT_TRUE(Gameplay::i);
  EXPECT_EQ(Gameplay::i->seconds, 7);
  // Later loads read the folder as it is then, as a fresh start would.
  Replace(content + "/scenes/level01.json", "\"seconds\": 7,", "\"seconds\": 9,");
  session.world->LoadScene(1);
  session.Step(1.0f / 60);
  session.Step(1.0f / 60);
  EXPECT_EQ(Gameplay::i->seconds, 9);
}

}  // namespace
