// Whatever stands where a file should be is read only when it is a regular file within the cap:
// a pipe must not hang the reader, a device must not fill its memory.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/FileRead.h"
#include "tests/engine/services/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Kind = FileRefusal::Kind;

// Small enough that the limit can be tested from both sides: 16 bytes are read, 17 are refused.
constexpr uint64_t kCap = 16;

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// caller goes on. Binary mode keeps the byte count equal to text.size(), which the cap cases
// depend on.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The file is made by a function and not up front, because the table is built before the test that
// owns the directory runs.
struct KindCase {
  const char* name;
  // Puts something in `dir` and returns the path to read.
  std::function<std::string(const test::TempDir& dir)> make;
  Kind kind;
  const char* what;      // the refusal's words; "" when read
  std::string contents;  // what a read gives
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// A plain file in `dir` holding `text`.
std::function<std::string(const test::TempDir&)> FileOf(std::string text) {
  // Holds its own copy of the text, as the function runs long after FileOf has returned.
  return [text](const test::TempDir& dir) {
    Write(dir / "file.json", text);
    return dir / "file.json";
  };
}

// What counts is where a path leads: a link to a regular file is read, a link to a device is
// refused as the device, and a link to nothing is the same as no file.
std::vector<KindCase> KindCases() {
  using Dir = const test::TempDir&;
  return {
      {"RegularFile", FileOf("{\"a\": 1}"), Kind::None, "", "{\"a\": 1}"},
      {"EmptyFile", FileOf(""), Kind::None, "", ""},
      {"ExactlyAtTheCap", FileOf(std::string(kCap, 'x')), Kind::None, "", std::string(kCap, 'x')},
      {"OneBytePastTheCap", FileOf(std::string(kCap + 1, 'x')), Kind::TooLarge, "larger than 16 bytes", ""},
      {"LinkToARegularFile",
       [](Dir dir) {
         Write(dir / "target", "linked");
         fs::create_symlink(dir / "target", dir / "link.json");
         return dir / "link.json";
       },
       Kind::None, "", "linked"},
      {"Directory",
       [](Dir dir) {
         fs::create_directory(dir / "folder.json");
         return dir / "folder.json";
       },
       Kind::NotAFile, "a directory", ""},
      {"NamedPipe",
       [](Dir dir) {
         // Nobody opens this pipe for writing, so a plain blocking open for reading would wait
         // forever.
         EXPECT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
         return dir / "pipe.json";
       },
       Kind::NotAFile, "a named pipe (FIFO)", ""},
      {"LinkToDevZero",
       [](Dir dir) {
         // Reading /dev/zero never reaches an end, so the reader has to refuse it by its type and
         // not wait for the data to stop.
         fs::create_symlink("/dev/zero", dir / "zero.json");
         return dir / "zero.json";
       },
       Kind::NotAFile, "a device", ""},
      {"Missing", [](Dir dir) { return dir / "none.json"; }, Kind::Missing, "nothing", ""},
      {"DanglingLink",
       [](Dir dir) {
         // The link itself exists but its target is never made, so the answer has to come from
         // following it.
         fs::create_symlink(dir / "gone", dir / "dangling.json");
         return dir / "dangling.json";
       },
       Kind::Missing, "nothing", ""},
      {"BelowAFile",
       [](Dir dir) {
         // The path runs through a regular file as if it were a folder. The system reports that
         // differently from a file that is absent, yet it has to come out as Missing too.
         Write(dir / "plain", "x");
         return dir / "plain/file.json";
       },
       Kind::Missing, "nothing", ""},
  };
}

class FileKinds : public ::testing::TestWithParam<KindCase> {};

// Runs each case through the string reader, the byte reader and WhatIsThere, which must agree
// about the same path.
TEST_P(FileKinds, ReadOnlyARegularFileWithinTheCap) {
  const KindCase& c = GetParam();
  test::TempDir dir;
  const std::string path = c.make(dir);
  // Both outputs start with old contents, so a refusal has to clear them and a read has to replace
  // them, not append.
  std::string text = "left over";
  const FileRefusal r = ReadRegularFile(path, kCap, text);
  EXPECT_EQ(r.kind, c.kind);
  EXPECT_EQ(r.what, c.what);
  EXPECT_EQ(text, c.contents);
  std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(ReadRegularFile(path, kCap, bytes).kind, c.kind);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contents);
  // The question asked without reading gives the same answer, for a file of any size.
  EXPECT_EQ(WhatIsThere(path), c.kind == Kind::TooLarge ? "" : c.what);
}

INSTANTIATE_TEST_SUITE_P(Table, FileKinds, ::testing::ValuesIn(KindCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileRead, AFileThatClaimsNoSizeIsReadToItsEndAndStillCapped) {
  // The kernel's own files say they are empty and are not.
  std::string text;
  // A refusal tests as true, so ASSERT_FALSE means the file was read. The 1 MB cap leaves ample
  // room for this file.
  ASSERT_FALSE(ReadRegularFile("/proc/self/status", 1 << 20, text)) << text;
  EXPECT_NE(text.find("Name:"), std::string::npos);
  const FileRefusal r = ReadRegularFile("/proc/self/status", kCap, text);
  EXPECT_EQ(r.kind, Kind::TooLarge);
  // The size reported with the refusal has to exceed the cap even though the file system gives the
  // file's size as 0.
  EXPECT_GT(r.size, kCap);
  EXPECT_EQ(text, "");
}

TEST(FileRead, AFileTheReaderMayNotOpenIsSaidToBeUnreadable) {
  // Permission bits do not stop root, so the read below would succeed and the test would have
  // nothing to check.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  test::TempDir dir;
  Write(dir / "locked.json", "{}");
  chmod((dir / "locked.json").c_str(), 0);
  std::string text;
  const FileRefusal r = ReadRegularFile(dir / "locked.json", kCap, text);
  EXPECT_EQ(r.kind, Kind::Unreadable);
  EXPECT_EQ(r.what, "a file that cannot be read (Permission denied)");
}

// The limit is worded in MB when it is a whole number of them: 64u << 20 is 67108864 bytes and
// reads as 64 MB, while 1000 stays in bytes. The size found is given in bytes either way, and no
// refusal gives an empty text.
TEST(FileRead, RefusalsReadAsWhatWasExpected) {
  const struct {
    const char* name;
    FileRefusal refusal;
    const char* text;
  } cases[] = {
      {"read", {}, ""},
      {"missing", {Kind::Missing, "nothing", 0, 0}, "expected a WAV file, there is none"},
      {"folder", {Kind::NotAFile, "a directory", 0, 0}, "expected a WAV file, got a directory"},
      {"megabytes",
       {Kind::TooLarge, "larger than 67108864 bytes", 70000000, 64u << 20},
       "expected a WAV file of at most 64 MB, got 70000000 bytes"},
      {"bytes",
       {Kind::TooLarge, "larger than 1000 bytes", 1001, 1000},
       "expected a WAV file of at most 1000 bytes, got 1001 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpectedFile(c.refusal, "a WAV file"), c.text) << c.name;
}

}  // namespace
}  // namespace engine
