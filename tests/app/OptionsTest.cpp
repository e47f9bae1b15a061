/*
 * Checks command-line parsing by calling ParseOptions directly, with no game process started. Each
 * test hands it a list of words, an Options to fill and a string for the error, then looks at the
 * return value and at what the case is about. Bad lines are mostly rows of a table, split by Words
 * and run one by one through RejectedCommandLine; good lines are spelled out as word lists. The
 * last test sets UsageText against ParseOptions, so that the help and the parser are held to the
 * same options.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// Splits at spaces only, with no quoting, so a word can hold no space and can't be empty. An empty
// line gives an empty list, which is how the NoArguments row tests a call with nothing after the
// program's name.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::string w;
  for (char c : line) {
    if (c == ' ') {
      if (!w.empty()) out.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  // The last word has no space after it, so the loop alone would drop it: "run --bogus" would come
  // out as just "run".
  if (!w.empty()) out.push_back(w);
  return out;
}

struct Rejected {
  // Becomes the end of the test's name through the lambda at the foot of the table. GoogleTest
  // takes only letters, digits and underscores there, and no name twice in a suite.
  const char* name;
  const char* args;
  const char* fragment;  // the error must contain it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Rejected. Without it a failing row would be shown as raw bytes.
void PrintTo(const Rejected& c, std::ostream* os) { *os << c.name; }

class RejectedCommandLine : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedCommandLine, FailsNamingTheProblem) {
  const Rejected& c = GetParam();
  Options o;
  std::string error;
  EXPECT_FALSE(ParseOptions(Words(c.args), o, error)) << c.args;
  // A substring search, so a fragment may come from the middle of the message. Rows use this to
  // check either the rule that was broken or the value as typed, such as got '0x2'.
  EXPECT_NE(error.find(c.fragment), std::string::npos) << "error: " << error;
}

// Every number form here once passed or was undefined behaviour in a cast.
INSTANTIATE_TEST_SUITE_P(
    BadForms, RejectedCommandLine,
    ::testing::Values(
        Rejected{"LevelsFraction", "run --policy correct --levels 1.5", "--levels: expected a whole number from 1"},
        Rejected{"LevelsHex", "run --policy correct --levels 0x2", "got '0x2'"},
        Rejected{"LevelsNan", "run --policy correct --levels nan", "got 'nan'"},
        Rejected{"LevelsInf", "run --policy correct --levels inf", "got 'inf'"},
        Rejected{"LevelsPastInt", "run --policy correct --levels 3000000000", "got '3000000000'"},
        Rejected{"LevelsZero", "run --policy correct --levels 0", "got '0'"},
        Rejected{"LevelsNegative", "run --policy correct --levels -1", "got '-1'"},
        Rejected{"LevelsPlusSign", "run --policy correct --levels +2", "got '+2'"},
        Rejected{"SeedExponent", "run --policy correct --seed 1e23", "--seed: expected a whole number"},
        Rejected{"SeedPast64Bits", "run --policy correct --seed 18446744073709551616", "got '18446744073709551616'"},
        Rejected{"FramesExponent", "run --policy correct --frames 1e300", "--frames: expected a whole number"},
        Rejected{"FramesPastInt", "run --policy correct --frames 2147483648", "got '2147483648'"},
        Rejected{"SdkDelayExponent", "run --policy correct --sdk-delay 1e300", "--sdk-delay: expected seconds"},
        Rejected{"SdkDelayNan", "run --policy correct --sdk-delay nan", "got 'nan'"},
        Rejected{"SdkDelayNegative", "run --policy correct --sdk-delay -0.5", "got '-0.5'"},
        Rejected{"SdkDelayBareDot", "run --policy correct --sdk-delay .5", "got '.5'"},
        Rejected{"SdkDelayTrailingDot", "run --policy correct --sdk-delay 5.", "got '5.'"},
        Rejected{"SdkDelayHuge", "run --policy correct --sdk-delay 61", "got '61'"},
        Rejected{"AnswersWithoutOption", "run --policy correct --answers 1", "--answers: expected stop:option pairs"},
        Rejected{"AnswersStopZero", "run --policy correct --answers 0:1", "got '0:1'"},
        Rejected{"AnswersTrailingComma", "run --policy correct --answers 1:2,", "got '1:2,'"},
        Rejected{"AnswersStopTwice", "run --policy correct --answers 1:2,1:3", "stop 1 is given twice"},
        Rejected{"AnswersOnCheck", "check --answers 1:2", "unknown option '--answers'"},
        Rejected{"SceneZero", "run --policy correct --scene 0", "--scene: expected a whole number from 1"},
        Rejected{"UnknownPolicy", "run --policy clever", "expected correct, wrong, random or timeout"},
        Rejected{"RunWithoutPolicy", "run --levels 2", "choose who plays with --policy"},
        Rejected{"RunBare", "run", "choose who plays with --policy"},
        Rejected{"NoFramesButLevels", "run --policy correct --frames 0 --levels 2", "--frames 0 plays no frame"},
        Rejected{"UnknownOptionTakingNoValue", "run --bogus", "unknown option '--bogus'"},
        Rejected{"UnknownOptionWithValue", "run --policy correct --bogus 3", "unknown option '--bogus'"},
        Rejected{"OptionOfAnotherCommand", "check --levels 3", "freezeframe check: unknown option '--levels'"},
        Rejected{"ScreenshotOnRun", "run --policy correct --screenshot a.png", "unknown option '--screenshot'"},
        Rejected{"TraceEveryWithoutTrace", "run --policy correct --trace-every 5", "--trace-every needs --trace FILE"},
        Rejected{"TraceEveryZero", "run --policy correct --trace t --trace-every 0", "got '0'"},
        Rejected{"RecordEveryWithoutRecord", "play --record-every 5", "--record-every needs --record DIR"},
        Rejected{"RecordOnRun", "run --policy correct --record frames", "unknown option '--record'"},
        Rejected{"TraceOnPlay", "play --trace t", "unknown option '--trace'"},
        Rejected{"FixedStepOnRun", "run --policy correct --fixed-step", "unknown option '--fixed-step'"},
        Rejected{"StrayArgument", "run --policy correct levels", "unexpected argument 'levels'"},
        Rejected{"ValueMissingAtEnd", "run --policy", "option --policy needs a value"},
        Rejected{"ValueIsTheNextOption", "run --data-dir --policy correct", "option --data-dir needs a value"},
        Rejected{"UnknownCommand", "launch", "unknown command 'launch'"},
        Rejected{"TopLevelUnknownOption", "--bogus", "unknown option '--bogus'"},
        Rejected{"NoArguments", "", "no command given"},
        // Which of two values was meant would be a guess.
        Rejected{"LevelsTwice", "run --policy correct --levels 2 --levels 3",
                 "freezeframe run: option --levels is given more than once"},
        Rejected{"PolicyTwice", "run --policy correct --policy wrong", "option --policy is given more than once"},
        Rejected{"SameValueTwice", "run --policy correct --seed 7 --seed 7", "option --seed is given more than once"},
        Rejected{"FlagTwice", "run --policy correct --verbose --verbose", "option --verbose is given more than once"},
        Rejected{"TwiceOnPlay", "play --content a --content b", "freezeframe play: option --content is given"},
        Rejected{"VersionWithMore", "--version extra", "--version takes nothing more, got 'extra'"},
        Rejected{"HelpOfAnUnknownCommand", "--help launch", "--help takes a command or nothing, got 'launch'"},
        Rejected{"HelpWithMore", "help run extra", "help run takes nothing more, got 'extra'"},
        Rejected{"NewLevelWithoutName", "new-level --from level02", "give the new level's NAME"},
        Rejected{"NewLevelTwoNames", "new-level one two", "unexpected argument 'two'"},
        Rejected{"NewLevelFromWithoutScene", "new-level one --from", "option --from needs a value"},
        Rejected{"NewLevelScene", "new-level one --scene 2", "freezeframe new-level: unknown option '--scene'"},
        Rejected{"VerifyJobsZero", "verify --jobs 0", "--jobs: expected a whole number from 1"},
        Rejected{"VerifyPolicy", "verify --policy wrong", "freezeframe verify: unknown option '--policy'"},
        Rejected{"VerifyStray", "verify level02", "unexpected argument 'level02'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The words are listed directly because Words can't produce an empty one. The value is present
// here but empty, a different case from a value missing at the end, which gives "needs a value".
TEST(CommandLine, AnEmptyFolderOrFileNameIsAnError) {
  for (const char* option : {"--data-dir", "--content", "--events"}) {
    SCOPED_TRACE(option);
    Options o;
    std::string error;
    EXPECT_FALSE(ParseOptions({"run", "--policy", "correct", option, ""}, o, error));
    EXPECT_NE(error.find(std::string("option ") + option + ": expected a"), std::string::npos) << error;
  }
}

TEST(CommandLine, GoodFormsGiveTheirValues) {
  Options o;
  std::string error;
  ASSERT_TRUE(
      ParseOptions({"run",      "--policy",  "random",      "--levels", "007",     "--seed",   "18446744073709551615",
                    "--frames", "90",        "--sdk-delay", "0.25",     "--scene", "2",        "--data-dir",
                    "d",        "--content", "c",           "--events", "e.jsonl", "--verbose"},
                   o, error))
      << error;
  EXPECT_EQ(o.command, "run");
  EXPECT_EQ(o.policy, "random");
  // Typed as 007: leading zeros are accepted, though the signs and fractions in the table above
  // are not.
  EXPECT_EQ(o.levels, 7);
  // 18446744073709551615 is 2^64 - 1, the largest value 64 bits can hold; the SeedPast64Bits row
  // is one more and is refused.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.frames, 90);
  EXPECT_FLOAT_EQ(o.sdkDelay, 0.25f);
  EXPECT_EQ(o.scene, 2);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_EQ(o.eventsPath, "e.jsonl");
  EXPECT_TRUE(o.verbose);
  EXPECT_TRUE(o.answers.empty());

  // The same Options goes in again without being cleared, here and in the parses below, so these
  // also show that nothing is carried over from the line before.
  ASSERT_TRUE(ParseOptions({"run", "--policy", "timeout", "--answers", "3:1,1:12"}, o, error)) << error;
  // The stop is the key and the option the value, so 3:1 means option 1 at stop 3. The map sorts
  // by stop, which is why the order typed doesn't matter.
  EXPECT_EQ(o.answers, (std::map<int, int>{{1, 12}, {3, 1}}));

  // Without --levels, zero frames is a run that only starts; a later parse starts afresh.
  ASSERT_TRUE(ParseOptions({"run", "--policy", "wrong", "--frames", "0"}, o, error)) << error;
  EXPECT_EQ(o.frames, 0);
  ASSERT_TRUE(ParseOptions({"run", "--policy", "correct", "--trace", "t.jsonl", "--trace-every", "10"}, o, error))
      << error;
  EXPECT_EQ(o.tracePath, "t.jsonl");
  EXPECT_EQ(o.traceEvery, 10);
  ASSERT_TRUE(ParseOptions({"play", "--fixed-step"}, o, error)) << error;
  EXPECT_TRUE(o.fixedStep);
  // An earlier parse set this to t.jsonl, so an empty path proves the reset.
  EXPECT_TRUE(o.tracePath.empty());
  ASSERT_TRUE(ParseOptions({"play"}, o, error)) << error;
  EXPECT_FALSE(o.fixedStep);
  // -1 stands for an option not given. It can't be mistaken for a typed value, as --levels and
  // --scene take whole numbers from 1.
  EXPECT_EQ(o.levels, -1);
  EXPECT_EQ(o.scene, -1);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_FALSE(o.verbose);
}

// A word that is neither an option nor an option's value is the name, wherever it stands. The
// first line puts it between two options, after level02, which must go to --from and not be taken
// for the name.
TEST(CommandLine, NewLevelTakesItsNameAnywhereAndVerifyItsScene) {
  Options o;
  std::string error;
  ASSERT_TRUE(ParseOptions({"new-level", "--from", "level02", "roof_top-2", "--content", "c"}, o, error)) << error;
  EXPECT_EQ(o.command, "new-level");
  EXPECT_EQ(o.levelName, "roof_top-2");
  EXPECT_EQ(o.fromScene, "level02");
  EXPECT_EQ(o.contentDir, "c");
  // The name is judged when the files are written, where the reason can be given in full.
  ASSERT_TRUE(ParseOptions({"new-level", "../x"}, o, error)) << error;
  EXPECT_EQ(o.levelName, "../x");
  ASSERT_TRUE(ParseOptions({"verify", "--scene", "3", "--jobs", "2"}, o, error)) << error;
  EXPECT_EQ(o.scene, 3);
  EXPECT_EQ(o.jobs, 2);
  EXPECT_TRUE(o.levelName.empty());
}

// "help run" and "run --help" must come out alike, with the command named and help set, so that
// code reading Options needn't know which form was typed.
TEST(CommandLine, HelpAndVersionNeedNoOtherOption) {
  const struct {
    std::vector<std::string> args;
    std::string command;
    bool help, version;
  } cases[] = {
      {{"--help"}, "", true, false},           {{"-h"}, "", true, false},
      {{"help", "run"}, "run", true, false},   {{"run", "--help"}, "run", true, false},  // no --policy needed to ask
      {{"check", "-h"}, "check", true, false}, {{"--version"}, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions(c.args, o, error)) << error;
    EXPECT_EQ(o.command, c.command);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
  }
}

// The usage and the parser come from one table; a drift between them would send users to
// options that fail, or hide ones that work.
TEST(CommandLine, EachUsageListsExactlyTheOptionsItsCommandTakes) {
  const std::regex option("--[a-z-]+");
  // Gathers the options named in the usage of four commands, to try each of them on each command.
  // An option belonging to one command is thereby tried on the others too, where it must be both
  // absent from the usage and unknown to the parser.
  std::set<std::string> everyOption;
  for (const std::string command : {"run", "play", "check", "schema"}) {
    const std::string usage = UsageText(command);
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
      everyOption.insert(it->str());
  }
  everyOption.erase("--help");
  for (const std::string command : {"run", "play", "check", "schema"}) {
    SCOPED_TRACE(command);
    const std::string usage = UsageText(command);
    EXPECT_EQ(usage.rfind("usage: freezeframe " + command, 0), 0u) << usage;
    for (const std::string& name : everyOption) {
      // The option must follow an opening bracket and be followed by a space or a closing one. The
      // last part keeps --trace from being found in [--trace-every, where a hyphen comes next.
      const bool listed = std::regex_search(usage, std::regex("\\[" + name + "[ \\]]"));
      Options o;
      std::string error;
      // A value that every option taking one accepts; a flag ignores the extra word.
      std::vector<std::string> args{command, name, "1"};
      // run refuses to go without --policy, so one is added unless --policy is the option being
      // tried; a second would be refused as given more than once.
      if (command == "run" && name != "--policy") args.insert(args.end(), {"--policy", "correct"});
      // Only an unknown option error counts as not taken. For example, run --answers 1 fails
      // because 1 is not a stop:option pair, yet the parser knows the option, so parsed is true.
      const bool parsed =
          ParseOptions(args, o, error) || error.find("unknown option '" + name + "'") == std::string::npos;
      EXPECT_EQ(listed, parsed) << name << ": " << error;
    }
  }
  // An empty command asks for the overall usage, where each of these commands must start its own
  // line, two spaces in, followed by spaces and a lower-case letter.
  const std::string top = UsageText("");
  for (const char* command : {"run", "play", "check", "schema"})
    EXPECT_TRUE(std::regex_search(top, std::regex(std::string("\n  ") + command + " +[a-z]"))) << command << "\n"
                                                                                               << top;
}

}  // namespace
