// Saves keep the bytes they do not change: the shipped scenes' layouts survive the editor.
#include "app/edit/JsonEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/app/AppProcess.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Directory iteration has no defined order; sorting makes the scenes, and so the failures, come in
// the same order on each machine.
std::vector<fs::path> ShippedScenes() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(fs::path(FF_SOURCE_DIR) / "content/scenes")) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Escapes a key for use in a JSON Pointer. Tildes go first: done the other way round, the tilde of
// a fresh ~1 would be escaped again. For example a/b~c becomes a/b~0c and then a~1b~0c.
std::string Escape(std::string key) {
  // The search resumes two characters on, past the ~0 just written. Resuming at the same place
  // would find its tilde again and loop forever.
  for (size_t at = key.find('~'); at != std::string::npos; at = key.find('~', at + 2)) key.replace(at, 1, "~0");
  for (size_t at = key.find('/'); at != std::string::npos; at = key.find('/', at + 2)) key.replace(at, 1, "~1");
  return key;
}

// Every value of `doc` by pointer, containers before what they hold.
void Pointers(const Json& doc, const std::string& at, std::vector<std::pair<std::string, Json>>& out) {
  // The root goes in under the empty pointer, and a container is recorded before the recursion
  // into its children.
  out.emplace_back(at, doc);
  if (doc.is_array())
    for (size_t i = 0; i < doc.size(); ++i) Pointers(doc[i], at + "/" + std::to_string(i), out);
  if (doc.is_object())
    for (const auto& [key, value] : doc.items()) Pointers(value, at + "/" + Escape(key), out);
}

TEST(JsonEdit, EveryValueOfEveryShippedSceneSetToItselfChangesNoByte) {
  for (const fs::path& scene : ShippedScenes()) {
    const std::string original = apptest::ReadFile(scene.string());
    std::vector<std::pair<std::string, Json>> values;
    Pointers(Json::parse(original), "", values);
    std::vector<JsonEdit> edits;
    // A container and the values inside it are all edited in one call, so the edits overlap.
    // dump() gives compact text without the scene's spaces and line breaks, so the byte comparison
    // holds only if an equal value leaves the old text in place.
    for (const auto& [pointer, value] : values) edits.push_back({pointer, value.dump()});
    std::string text = original, error;
    ASSERT_TRUE(ApplyJsonEdits(text, edits, error)) << scene << ": " << error;
    EXPECT_EQ(text, original) << scene;
  }
}

TEST(JsonEdit, AMovedObjectChangesOnlyItsPositionNumbers) {
  for (const fs::path& scene : ShippedScenes()) {
    const std::string original = apptest::ReadFile(scene.string());
    const Json doc = Json::parse(original);
    for (size_t i = 0; i < doc["objects"].size(); ++i) {
      const Json& object = doc["objects"][i];
      if (!object.contains("position")) continue;
      const std::string pointer = "/objects/" + std::to_string(i) + "/position";
      Json moved = object["position"];
      // Elements 0 and 2 move while 1 is left alone, which lets the end of the loop check that the
      // untouched number keeps its spelling inside an edited array.
      moved[0] = moved[0].get<double>() + 1.25;
      moved[2] = moved[2].get<double>() - 0.5;
      std::string text = original, error;
      ASSERT_TRUE(ApplyJsonEdits(text, {{pointer, moved.dump()}}, error)) << scene << pointer << ": " << error;
      // The document is the old one with that one value changed...
      Json expected = doc;
      expected[Json::json_pointer(pointer)] = moved;
      EXPECT_EQ(Json::parse(text), expected) << scene << pointer;
      // ...and every byte outside the array stayed, the untouched number's spelling too.
      JsonSpan old;
      ASSERT_TRUE(FindJsonSpan(original, pointer, old, error)) << error;
      // The size is unsigned, so a shorter result wraps around, and adding it to old.end wraps
      // back to the right offset. With sizes 100 and 98 and old.end at 40, the sum is 38.
      const size_t grown = text.size() - original.size();
      EXPECT_EQ(text.substr(0, old.begin), original.substr(0, old.begin)) << scene << pointer;
      // Spans are half open: end is the first byte after the value. Shifted by the growth, it
      // marks where the same tail starts in the new text.
      EXPECT_EQ(text.substr(old.end + grown), original.substr(old.end)) << scene << pointer;
      JsonSpan oldY, newY;
      ASSERT_TRUE(FindJsonSpan(original, pointer + "/1", oldY, error));
      ASSERT_TRUE(FindJsonSpan(text, pointer + "/1", newY, error));
      // Compares the text of the number, not its value: 1.0 rewritten as 1 would pass the document
      // comparison above but fail here.
      EXPECT_EQ(text.substr(newY.begin, newY.end - newY.begin), original.substr(oldY.begin, oldY.end - oldY.begin));
      // The edited array has to sit on one line, from its old start to its shifted end.
      EXPECT_EQ(text.substr(old.begin, old.end + grown - old.begin).find('\n'), std::string::npos);
    }
  }
}

// `value` is JSON text, so a string value carries its own quotes inside the C++ literal.
struct EditCase {
  const char* name;
  const char* text;
  const char* pointer;
  const char* value;
  const char* expected;  // null: the edit is refused
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class JsonEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(JsonEditCases, EditsInPlace) {
  const EditCase& c = GetParam();
  std::string text = c.text, error;
  const bool ok = ApplyJsonEdits(text, {{c.pointer, c.value}}, error);
  if (!c.expected) {
    EXPECT_FALSE(ok);
    // Checked against the original text because ApplyJsonEdits works on the string in place; a
    // refusal must not leave a half-made edit behind.
    EXPECT_EQ(text, c.text) << "a refused edit leaves the text";
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(text, c.expected);
}

// Equal parts keep their bytes: setting [1.0,  2] to [1, 2] changes nothing, and an object with
// the same keys in another order changes just the differing value. An array of another length is
// written anew on one line. An added entry follows the last one's layout, going on its own line if
// that one does. An index equal to the length appends, as /a/0 does on an empty array, while /a/3
// on one element is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonEditCases,
    ::testing::Values(
        EditCase{"EqualNumberKeepsItsSpelling", "{ \"a\": [1.0,  2] }", "/a", "[1, 2]", "{ \"a\": [1.0,  2] }"},
        EditCase{"OneElement", "{ \"a\": [1.0,  2] }", "/a/1", "3.5", "{ \"a\": [1.0,  3.5] }"},
        EditCase{"ArrayOfOtherLength", "{ \"a\": [1,\n 2] }", "/a", "[1, 2, 3]", "{ \"a\": [1, 2, 3] }"},
        EditCase{"ObjectSameKeysOtherOrder", "{ \"o\": {\"x\": 1,\n  \"y\": 2} }", "/o", "{\"y\": 3, \"x\": 1}",
                 "{ \"o\": {\"x\": 1,\n  \"y\": 3} }"},
        EditCase{"AddsAMember", "{ \"a\": 1\n}", "/b", "{\"c\": [1, true]}",
                 "{ \"a\": 1, \"b\": { \"c\": [1, true] }\n}"},
        EditCase{"AddsToAnEmptyObject", "{ \"o\": {} }", "/o/k", "\"v\"", "{ \"o\": { \"k\": \"v\" } }"},
        EditCase{"Appends", "{ \"a\": [1] }", "/a/-", "2", "{ \"a\": [1, 2] }"},
        EditCase{"AppendsOnItsOwnLineLikeTheLast", "{ \"a\": [\n    { \"x\": 1 },\n    { \"x\": 2 } ] }", "/a/-",
                 "{\"x\": 3}", "{ \"a\": [\n    { \"x\": 1 },\n    { \"x\": 2 },\n    { \"x\": 3 } ] }"},
        EditCase{"AddsAMemberOnItsOwnLine", "{ \"$s\": 1,\n  \"k\": { \"a\": 1 }\n}", "/n", "2",
                 "{ \"$s\": 1,\n  \"k\": { \"a\": 1 },\n  \"n\": 2\n}"},
        EditCase{"AppendsByIndex", "{ \"a\": [] }", "/a/0", "7", "{ \"a\": [7] }"},
        EditCase{"EscapedKeys", "{ \"a/b\": 1, \"m~n\": 2, \"q\\\"\": 3 }", "/a~1b", "5",
                 "{ \"a/b\": 5, \"m~n\": 2, \"q\\\"\": 3 }"},
        EditCase{"KeyWithQuote", "{ \"q\\\"\": 3 }", "/q\"", "4", "{ \"q\\\"\": 4 }"},
        EditCase{"StringsHoldingBrackets", "{ \"s\": \"]}[{\", \"t\": [1] }", "/t/0", "2",
                 "{ \"s\": \"]}[{\", \"t\": [2] }"},
        EditCase{"NewStringIsEscaped", "{ \"s\": \"a\" }", "/s", "\"line\\nbreak \\\"q\\\"\"",
                 "{ \"s\": \"line\\nbreak \\\"q\\\"\" }"},
        EditCase{"MissingParent", "{ \"a\": 1 }", "/b/c", "1", nullptr},
        EditCase{"IndexPastTheEnd", "{ \"a\": [1] }", "/a/3", "1", nullptr},
        EditCase{"IntoANumber", "{ \"a\": 1 }", "/a/b", "1", nullptr},
        EditCase{"NotAPointer", "{ \"a\": 1 }", "a", "1", nullptr},
        EditCase{"BadValue", "{ \"a\": 1 }", "/a", "[1,", nullptr},
        EditCase{"TextNotJson", "{ \"a\": 1, }", "/a", "2", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The expected text fixes the whitespace as well as the values, since a removal has to take the
// right separator and line break with it.
struct RemoveCase {
  const char* name;
  const char* text;
  const char* pointer;
  const char* expected;  // nullptr: the removal is refused and the text kept
};

void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class JsonRemoveCases : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(JsonRemoveCases, RemovesWithItsComma) {
  const RemoveCase& c = GetParam();
  std::string text = c.text, error;
  // The third field marks a removal, which needs no value, so the second is left empty.
  const bool ok = ApplyJsonEdits(text, {{c.pointer, "", true}}, error);
  if (!c.expected) {
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.pointer), std::string::npos) << error;
    EXPECT_EQ(text, c.text);
    return;
  }
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(text, c.expected);
  // Strict JSON allows no trailing comma, so this guards the expected column too: a row written
  // with a stray comma would fail here.
  EXPECT_TRUE(Json::accept(text));
}

// A removed element takes one comma with it: the one after it when something follows, as [1, 2, 3]
// without index 1 gives [1, 3], and the one before it when it is last. Removing the sole element
// also drops the padding, so [ 1 ] becomes []. Index 1 of a one-element array would append in an
// edit, but a removal finds nothing there and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRemoveCases,
    ::testing::Values(RemoveCase{"FirstOfLines", "{ \"o\": [\n  { \"a\": 1 },\n  { \"b\": 2 },\n  { \"c\": 3 } ] }",
                                 "/o/0", "{ \"o\": [\n  { \"b\": 2 },\n  { \"c\": 3 } ] }"},
                      RemoveCase{"Middle", "{ \"o\": [1, 2, 3] }", "/o/1", "{ \"o\": [1, 3] }"},
                      RemoveCase{"Last", "{ \"o\": [\n  1,\n  2 ] }", "/o/1", "{ \"o\": [\n  1 ] }"},
                      RemoveCase{"Only", "{ \"o\": [ 1 ] }", "/o/0", "{ \"o\": [] }"},
                      RemoveCase{"MemberWithKey", "{ \"a\": 1, \"b\": { \"c\": [2] }, \"d\": 3 }", "/b",
                                 "{ \"a\": 1, \"d\": 3 }"},
                      RemoveCase{"LastMember", "{ \"a\": 1,\n  \"b\": 2\n}", "/b", "{ \"a\": 1\n}"},
                      RemoveCase{"OnlyMember", "{ \"s\": { \"k\": \"]\" } }", "/s/k", "{ \"s\": {} }"},
                      RemoveCase{"Missing", "{ \"o\": [1] }", "/o/1", nullptr},
                      RemoveCase{"Root", "{ \"o\": [1] }", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonEdit, AnInsertedElementTakesTheLayoutOfTheOneItGoesBefore) {
  struct Case {
    const char* text;
    const char* pointer;
    const char* expected;  // nullptr: refused, text kept
  };
  // An index equal to the length goes after the last element and copies its line layout; one past
  // that is refused. So is an object member, because inserting before something has a meaning in
  // arrays alone.
  const Case cases[] = {
      {"{ \"o\": [\n    { \"a\": 1 },\n    { \"c\": 3 } ] }", "/o/1",
       "{ \"o\": [\n    { \"a\": 1 },\n    { \"b\": 2 },\n    { \"c\": 3 } ] }"},
      {"{ \"o\": [{ \"a\": 1 }, { \"c\": 3 }] }", "/o/0", "{ \"o\": [{ \"b\": 2 }, { \"a\": 1 }, { \"c\": 3 }] }"},
      {"{ \"o\": [\n  { \"a\": 1 } ] }", "/o/1", "{ \"o\": [\n  { \"a\": 1 },\n  { \"b\": 2 } ] }"},
      {"{ \"o\": [] }", "/o/0", "{ \"o\": [{ \"b\": 2 }] }"},
      {"{ \"o\": [1] }", "/o/2", nullptr},
      {"{ \"o\": { \"k\": 1 } }", "/o/k", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.text, error;
    // The fourth field asks for insertion, so /o/0 pushes the old element along instead of
    // replacing it. The compact value comes out spaced as { "b": 2 }.
    const bool ok = ApplyJsonEdits(text, {{c.pointer, "{\"b\": 2}", false, true}}, error);
    EXPECT_EQ(ok, c.expected != nullptr) << c.text << " " << error;
    EXPECT_EQ(text, c.expected ? c.expected : c.text);
  }
}

// Removals and edits in one save apply in order, so indexes after a removal mean the moved-up elements.
TEST(JsonEdit, AnEditAfterARemovalNamesTheShiftedElement) {
  std::string text = "{ \"o\": [ { \"x\": 1 }, { \"x\": 2 }, { \"x\": 3 } ] }", error;
  // After the removal the array holds 2 and 3, so /o/0/x names the 2 and turns it into 20, and the
  // append then adds 4. Were the pointers resolved against the starting text, the second edit
  // would hit the removed element.
  ASSERT_TRUE(ApplyJsonEdits(text, {{"/o/0", "", true}, {"/o/0/x", "20"}, {"/o/-", "{\"x\": 4}"}}, error)) << error;
  EXPECT_EQ(text, "{ \"o\": [ { \"x\": 20 }, { \"x\": 3 }, { \"x\": 4 } ] }");
}

}  // namespace
