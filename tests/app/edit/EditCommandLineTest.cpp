// The edit command's options, and the check's lines split as the page lists them.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/edit/ContentCheck.h"

namespace {

// Runs the option parser and the splitter of check lines over tables of cases, one test for each
// row. An OptionCase is either a refusal, told by a fragment of its message, or an accepted line
// with the port and open flag it must give. A LineCase pairs one raw line with the file, pointer,
// place and message it must split into. A row's name becomes the end of its test's name, so it
// must be unique in its table and hold only letters, digits and underscores.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  const char* error;  // fragment; null when the line is accepted
  int port;
  bool open;
};
// GoogleTest finds this by the argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class EditOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EditOptions, Parse) {
  const OptionCase& c = GetParam();
  Options o;
  std::string error;
  const bool ok = ParseOptions(c.args, o, error);
  // A refused row ends here, so the port and open values written in it are never compared.
  if (c.error) {
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(o.command, "edit");
  EXPECT_EQ(o.port, c.port);
  EXPECT_EQ(o.open, c.open);
}

// Port 0 is what an accepted line without --port leaves behind, yet typing 0 is refused. 65536 is
// one past the top of the range, and "80a" must fail as a whole instead of being read as 80.
INSTANTIATE_TEST_SUITE_P(
    Lines, EditOptions,
    ::testing::Values(
        OptionCase{"Plain", {"edit"}, nullptr, 0, false},
        OptionCase{"PortAndOpen", {"edit", "--port", "8123", "--open"}, nullptr, 8123, true},
        OptionCase{"Content", {"edit", "--content", "/tmp/c"}, nullptr, 0, false},
        OptionCase{"PortZero", {"edit", "--port", "0"}, "expected a whole number from 1 to 65535", 0, false},
        OptionCase{"PortTooHigh", {"edit", "--port", "65536"}, "from 1 to 65535", 0, false},
        OptionCase{"PortNotANumber", {"edit", "--port", "80a"}, "option --port", 0, false},
        OptionCase{"PolicyIsNotEdits", {"edit", "--policy", "correct"}, "unknown option '--policy'", 0, false},
        OptionCase{"OpenIsNotRuns", {"run", "--policy", "correct", "--open"}, "unknown option '--open'", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditOptions, UsageListsTheCommandAndItsOptions) {
  EXPECT_NE(UsageText("").find("edit"), std::string::npos);
  const std::string edit = UsageText("edit");
  for (const char* option : {"--content", "--port", "--open"})
    EXPECT_NE(edit.find(option), std::string::npos) << option;
  // Matches the PolicyIsNotEdits row: an option the command refuses must not be in its help.
  EXPECT_EQ(edit.find("--policy"), std::string::npos);
}

struct LineCase {
  const char* name;
  const char* line;
  const char* file;
  const char* pointer;
  // Both this and the column are 0 when the line names no place.
  int lineNo;
  int column;
  const char* message;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CheckLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CheckLines, Split) {
  const LineCase& c = GetParam();
  // The second argument is the content folder. It is cut from the front of a path inside it, while
  // a path elsewhere stays whole, as the OutsideTheFolder row shows.
  const CheckProblem p = ParseCheckLine(c.line, "/c/content");
  EXPECT_EQ(p.file, c.file);
  EXPECT_EQ(p.pointer, c.pointer);
  EXPECT_EQ(p.line, c.lineNo);
  EXPECT_EQ(p.column, c.column);
  EXPECT_EQ(p.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CheckLines,
    ::testing::Values(
        LineCase{"Pointer", "/c/content/scenes/a.json: /objects/4/fieldOfView: expected a number, got \"x\"",
                 "scenes/a.json", "/objects/4/fieldOfView", 0, 0, "expected a number, got \"x\""},
        LineCase{"NoPointer", "/c/content/scenes/a.json: the hero has no path", "scenes/a.json", "", 0, 0,
                 "the hero has no path"},
        LineCase{"SyntaxPlace", "/c/content/scenes/a.json: line 21, column 49: expected valid JSON (x: y)",
                 "scenes/a.json", "", 21, 49, "expected valid JSON (x: y)"},
        LineCase{"FileLineColumn", "/c/content/scenes/a.json:12:5: /objects/0: expected an object", "scenes/a.json",
                 "/objects/0", 12, 5, "expected an object"},
        LineCase{"NamedObjects",
                 "/c/content/scenes/a.json:9:3: /objects/12 ('Thug')/children/0 ('it's (a) head')/tag: expected x",
                 "scenes/a.json", "/objects/12/children/0/tag", 9, 3, "expected x"},
        LineCase{"MessageHoldsColons", "/c/content/build.json: /scenes/1: \"x\": no such scene: see docs", "build.json",
                 "/scenes/1", 0, 0, "\"x\": no such scene: see docs"},
        LineCase{"OutsideTheFolder", "/elsewhere/t.json: /a: bad", "/elsewhere/t.json", "/a", 0, 0, "bad"},
        LineCase{"NoFile", "3 content error(s)", "", "", 0, 0, "3 content error(s)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
