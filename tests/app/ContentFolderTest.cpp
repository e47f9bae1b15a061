// Where a game finds its content without --content: beside an installed binary, else the source
// tree's for a binary of the build tree, and never the source tree's for any other binary.
#include "app/ContentFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/services/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Layout {
  const char* name;
  const char* exe;        // under a temporary folder
  const char* buildJson;  // a content build list made there first, or nullptr
  const char* expected;   // the folder chosen, under the temporary folder
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class ContentFolderLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(ContentFolderLayout, IsFoundFromTheExecutable) {
  const Layout& c = GetParam();
  engine::test::TempDir root;
  ASSERT_FALSE(root.path().empty());
  const fs::path base = fs::canonical(root.path());
  if (c.buildJson) {
    fs::create_directories((base / c.buildJson).parent_path());
    std::ofstream(base / c.buildJson) << "{ \"scenes\": [] }\n";
  }
  const std::string chosen = DefaultContentDirFor(base / c.exe);
  EXPECT_EQ(chosen, (base / c.expected).string());
  EXPECT_NE(chosen, std::string(FF_SOURCE_DIR) + "/content");
}

INSTANTIATE_TEST_SUITE_P(
    Installs, ContentFolderLayout,
    ::testing::Values(Layout{"Installed", "usr/bin/freezeframe", "usr/share/freezeframe/content/build.json",
                             "usr/share/freezeframe/content"},
                      Layout{"InstalledWithoutItsContent", "usr/bin/freezeframe", nullptr,
                             "usr/share/freezeframe/content"},
                      Layout{"AFolderNamedContentBesideItIsIgnored", "opt/ff/bin/freezeframe",
                             "opt/ff/bin/content/build.json", "opt/ff/share/freezeframe/content"},
                      Layout{"CopiedAloneIntoAFolder", "tools/freezeframe", nullptr, "share/freezeframe/content"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentFolder, ABinaryOfTheBuildTreeReadsTheSourceContent) {
  // This test program lives in the build tree, like build/app/freezeframe.
  EXPECT_EQ(fs::path(DefaultContentDir()), fs::path(FF_SOURCE_DIR) / "content");
}

TEST(ContentFolder, AnUnknownExecutableReadsTheWorkingFolder) { EXPECT_EQ(DefaultContentDirFor({}), "content"); }

}  // namespace
