// The editor's schema link of every content file: `check` names a wrong one, tools/link-schema
// repairs it, and the editor settings map every schema the build writes.
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/ErrorLines.h"

namespace {

namespace fs = std::filesystem;

// A non-zero exit appends "(failed)" to the output. Callers compare the whole text, so a failing
// tool cannot match even if it printed the expected tally; if the command cannot be started, the
// result is empty and does not match either.
std::string LinkSchema(const std::string& content) {
  const std::string command = "python3 '" + std::string(FF_SOURCE_DIR) + "/tools/link-schema' '" + content + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (pclose(p) != 0) out += "(failed)";
  }
  return out;
}

}  // namespace

// Three files are altered in three ways: a link to the wrong folder, a link to the wrong kind of
// schema and no link at all. The check must report the first two and accept the third, while the
// tool must mend all three.
TEST(SchemaLinks, CheckNamesAWrongLinkAndLinkSchemaRepairsIt) {
  engine::test::TempDir dir;
  // Links are relative to the file's own folder. From content/scenes, "../.." is the folder that
  // holds content, where build/schema is expected; a single ".." would look for it inside content.
  const std::string content =
      apptest::CopyContent(dir.path(), "scenes/level03.json", R"("$schema": "../../build/schema/scene.schema.json")",
                           R"("$schema": "../build/schema/scene.schema.json")");
  // The text is kept from before the damage, so the repaired file can be compared with it in full.
  const std::string shippedRecords = apptest::ReadFile(content + "/records/level03.json");
  apptest::WriteFile(content + "/records/level03.json",
                     std::regex_replace(shippedRecords, std::regex("records\\.schema\\.json"), "scene.schema.json"));
  const std::string hero = apptest::ReadFile(content + "/templates/Hero.json");
  // The dollar sign is escaped because it would otherwise match the end of the input. The whole
  // member goes, with its comma, so the file stays valid JSON.
  apptest::WriteFile(content + "/templates/Hero.json", std::regex_replace(hero, std::regex(R"("\$schema": "[^"]*",)"),
                                                                          "", std::regex_constants::format_first_only));

  const apptest::AppResult broken = apptest::RunApp({"check", "--content", content});
  EXPECT_EQ(broken.status, 1);
  const std::string lines = testsupport::UnplacedLines(broken.err);
  for (const std::string& want :
       {content + "/scenes/level03.json: /$schema: expected the link to the scene schema "
                  "(\"../../build/schema/scene.schema.json\", from this file's folder), got "
                  "\"../build/schema/scene.schema.json\"",
        content + "/records/level03.json: /$schema: expected the link to the records schema "
                  "(\"../../build/schema/records.schema.json\", from this file's folder), got "
                  "\"../../build/schema/scene.schema.json\""})
    EXPECT_EQ(apptest::Occurrences(lines, want), 1u) << want << "\n" << broken.err;
  EXPECT_EQ(apptest::Occurrences(broken.err, "templates/Hero.json"), 0u) << "a file without a link is fine";
  EXPECT_EQ(apptest::Occurrences(broken.err, "content error(s)"), 1u) << broken.err;
  // The summary must count two errors, not three, since the missing link is not one.
  EXPECT_NE(broken.err.find("2 content error(s)"), std::string::npos) << broken.err;

  // The template without a link counts as linked and the two wrong links as repaired. Every other
  // file must be left alone, or the tallies would be higher.
  EXPECT_EQ(LinkSchema(content), "1 file(s) linked to their schema, 2 link(s) repaired\n");
  const apptest::AppResult repaired = apptest::RunApp({"check", "--content", content});
  EXPECT_EQ(repaired.status, 0) << repaired.err;
  EXPECT_EQ(apptest::ReadFile(content + "/records/level03.json"), shippedRecords) << "only the link changes";
  EXPECT_NE(apptest::ReadFile(content + "/templates/Hero.json").find("\"../../build/schema/template.schema.json\""),
            std::string::npos);
  // A second run must find nothing to change, so the tool can be run again at any time.
  EXPECT_EQ(LinkSchema(content), "0 file(s) linked to their schema, 0 link(s) repaired\n") << "nothing left to do";
}

// The installed game's links name the schema folder beside its content; check takes them.
TEST(SchemaLinks, TheInstalledFormAndAUrlAreRight) {
  engine::test::TempDir dir;
  // From content/scenes this link leads to a schema folder that is a sibling of content, with no
  // build folder between.
  const std::string content =
      apptest::CopyContent(dir.path(), "scenes/level01.json", R"("$schema": "../../build/schema/scene.schema.json")",
                           R"("$schema": "../../schema/scene.schema.json")");
  const std::string build = apptest::ReadFile(content + "/build.json");
  // The build file lies directly in the content folder, so its link climbs one level, not two. The
  // replacement keeps the schema's file name and changes only what stands before it.
  apptest::WriteFile(content + "/build.json",
                     std::regex_replace(build, std::regex(R"(\.\./build/schema/)"), "https://example.org/schema/"));
  const apptest::AppResult r = apptest::RunApp({"check", "--content", content});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(SchemaLinks, EditorSettingsMapEverySchemaTheBuildWrites) {
  engine::test::TempDir dir;
  const apptest::AppResult written = apptest::RunApp({"schema", "--json-schema", dir / "schema"});
  ASSERT_EQ(written.status, 0) << written.err;
  std::set<std::string> schemas;
  for (const auto& e : fs::directory_iterator(dir / "schema")) schemas.insert(e.path().filename().string());
  // The parser takes strict JSON by default and throws on comments or trailing commas, so the
  // settings file must contain neither, although the editor itself would accept comments.
  const auto settings = nlohmann::json::parse(apptest::ReadFile(std::string(FF_SOURCE_DIR) + "/.vscode/settings.json"));
  std::set<std::string> mapped;
  for (const auto& entry : settings.at("json.schemas")) {
    const std::string url = entry.at("url").get<std::string>();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // address begins with the build's schema folder.
    EXPECT_EQ(url.rfind("./build/schema/", 0), 0u) << url;
    mapped.insert(fs::path(url).filename().string());
    // An empty pattern list would leave the schema mapped in name but applied to no file.
    EXPECT_FALSE(entry.at("fileMatch").empty()) << url;
  }
  // Equality works both ways: a schema that is written but not mapped fails, and so does a mapping
  // to a schema that is no longer written. Being sets, they ignore order and repeated entries.
  EXPECT_EQ(mapped, schemas);
}
