// Broken copies of the shipped content, each as a level designer (or a stray link, or a full
// disk) might break it: `freezeframe check` exits 1 and names the file and the JSON pointer of
// the mistake, never crashing or passing a level that cannot end.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/AppProcess.h"
#include "tests/engine/services/TempDir.h"
#include "tests/support/ErrorLines.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// FF_TEST_CONTENT lets a run point the tests at another content folder. Unset and set-but-empty
// are treated alike: both fall back to the content folder of the source tree.
std::string ShippedContent() {
  const char* dir = std::getenv("FF_TEST_CONTENT");
  return dir && *dir ? dir : std::string(FF_SOURCE_DIR) + "/content";
}

// A copy of the shipped content to break.
class Copy {
 public:
  // The recursive copy gives each test its own tree, so a case can delete or rewrite files and
  // leave the shipped content as it was. root_ is built from dir_, which works only because dir_
  // is declared before it: members are initialised in the order of their declaration.
  Copy() : root_(dir_ / "content") { fs::copy(ShippedContent(), root_, fs::copy_options::recursive); }
  const std::string& root() const { return root_; }
  // For a run as another user: the copy's folder is made enterable by all.
  void OpenToOthers() const { chmod(dir_.path().c_str(), 0755); }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  // A missing or malformed file makes the parser throw, which fails the test. Once a case has
  // damaged a file's syntax, it can therefore no longer go through Read or Edit.
  Json Read(const std::string& rel) const { return Json::parse(std::ifstream(Path(rel))); }
  // dump(2) puts one space after each colon, and the ordered Json type keeps the keys in file
  // order. Text searches made after a Write, such as the one for `"name": "deep"`, depend on that
  // spacing.
  void Write(const std::string& rel, const Json& j) const { std::ofstream(Path(rel)) << j.dump(2); }
  // Parses, changes and rewrites the whole file, so it suits mistakes that are still valid JSON. A
  // repeated key or a number too large for a double cannot live in a Json value; those cases use
  // Replace on the raw text.
  void Edit(const std::string& rel, const std::function<void(Json&)>& fn) const {
    Json j = Read(rel);
    fn(j);
    Write(rel, j);
  }
  // A file that is empty or cannot be opened gives an empty string and no error. Replace then
  // reports that its text was not found.
  std::string Text(const std::string& rel) const {
    std::ostringstream s;
    s << std::ifstream(Path(rel)).rdbuf();
    return s.str();
  }
  // Replaces the first `from` in file `rel`; fails the test when it is not there.
  void Replace(const std::string& rel, const std::string& from, const std::string& to) const {
    std::string text = Text(rel);
    const size_t at = text.find(from);
    // ASSERT_NE returns from Replace only, not from the case that called it. The case goes on with
    // the file unchanged, but the test is already marked as failed.
    ASSERT_NE(at, std::string::npos) << from << " not in " << rel;
    text.replace(at, from.size(), to);
    std::ofstream(Path(rel)) << text;
  }

 private:
  engine::test::TempDir dir_;
  std::string root_;
};

// Index of the first object of scene `j` for which `match` holds.
size_t ObjectIndex(const Json& scene, const std::function<bool(const Json&)>& match) {
  // The index matters as much as the object, because the expected messages name objects by
  // position, as in /objects/7. With no match the test is marked as failed and 0 is returned, so
  // the caller can carry on without an index past the end.
  const Json& objects = scene.at("objects");
  for (size_t i = 0; i < objects.size(); ++i)
    if (match(objects[i])) return i;
  ADD_FAILURE() << "no such object";
  return 0;
}
// Finds the first object placed from the given template. Objects without a "template" key compare
// as an empty string and are passed over.
size_t Instance(const Json& scene, const std::string& templateName) {
  return ObjectIndex(scene, [&](const Json& o) { return o.value("template", "") == templateName; });
}
// An object's "name" wins over its "id"; the id counts only when there is no name.
size_t Named(const Json& scene, const std::string& name) {
  return ObjectIndex(scene, [&](const Json& o) { return o.value("name", o.value("id", "")) == name; });
}
std::string At(size_t i) { return "/objects/" + std::to_string(i); }

// Index of state `name` in controller `key` of animations/hero.json.
size_t StateIndex(const Json& controllers, const std::string& key, const std::string& name) {
  // An unknown controller key throws out of at(), while an unknown state only records a failure
  // and yields index 0.
  const Json& states = controllers.at(key).at("states");
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].at("name") == name) return i;
  ADD_FAILURE() << "no state " << name;
  return 0;
}

// What stands where a content file should be, instead of the file.
enum class Stand { Directory, LinkToDevZero, NamedPipe, OverTheCap, Unreadable };

// Who reads the file: the game (`check` and `run`), or only the window (`play`: the looks).
enum class Reader { Game, Window };

// The table is built before any test has a copy, so a case carries a function and not a finished
// edit. The function runs inside the test and works out its expected lines from the same copy it
// breaks, which keeps object indexes and paths right when the levels change. The name becomes part
// of the test's name, so it must be unique and made of letters and digits.
struct BrokenCase {
  std::string name;
  // Breaks the copy; returns the lines (their start: "file: pointer: message...", without the
  // line, column and object name testsupport::Unplaced takes out) check must print.
  std::function<std::vector<std::string>(const Copy&)> breakIt;
  // Window adds a `play` run to the `check` and `run` ones, in builds that define FF_WINDOW.
  Reader reader = Reader::Game;
  bool asNobody = false;  // permission bits must hold, which they do not for root
};

// Puts `stand` where `rel` was; a file over the cap is sparse, so it costs no disk.
void PutInstead(const Copy& c, const std::string& rel, Stand stand, uintmax_t cap) {
  const std::string path = c.Path(rel);
  // The real file has to go first: a directory, link or pipe cannot be created under a name that
  // is taken.
  fs::remove(path);
  switch (stand) {
    case Stand::Directory: fs::create_directories(path); break;
    // /dev/zero never reaches an end, so a reader that reads to the end of the file before looking
    // at what it opened would not come back.
    case Stand::LinkToDevZero: fs::create_symlink("/dev/zero", path); break;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A reader
    // has to recognise the pipe without a blocking open, or the test hangs.
    case Stand::NamedPipe: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Stand::OverTheCap:
      std::ofstream(path).put('R');
      // One byte past the cap is the smallest size that must be refused: for 64 MB that is
      // 67108864 + 1 = 67108865 bytes. The stream above is a temporary, closed at the end of its
      // statement, so its byte is written before the file is stretched.
      fs::resize_file(path, cap + 1);
      break;
    case Stand::Unreadable:
      std::ofstream(path) << "{}";
      // Mode 0 shuts out the owner too, but root reads the file regardless, which is why these
      // cases run as another user. That user must be able to enter the copy's folder, or the
      // refusal would be about the folder and not about this file.
      chmod(path.c_str(), 0);
      c.OpenToOthers();
      break;
  }
}

// Builds the end of the message for what PutInstead placed, so both must be given the same cap in
// bytes. With "64 MB" and 67108864 the over-the-cap text reads "of at most 64 MB, got 67108865
// bytes". The other kinds leave both cap arguments unused.
std::string Got(Stand stand, const std::string& kind, const std::string& cap, uintmax_t capBytes) {
  switch (stand) {
    case Stand::Directory: return "expected " + kind + ", got a directory";
    case Stand::LinkToDevZero: return "expected " + kind + ", got a device";
    case Stand::NamedPipe: return "expected " + kind + ", got a named pipe (FIFO)";
    case Stand::OverTheCap:
      return "expected " + kind + " of at most " + cap + ", got " + std::to_string(capBytes + 1) + " bytes";
    case Stand::Unreadable: return "expected " + kind + ", got a file that cannot be read (Permission denied)";
  }
  // Each Stand value has returned by now; this line only gives the function an end.
  return "";
}

// One case per kind of thing in the place of a sound, of the looks and of a pose file.
std::vector<BrokenCase> FileKindCases() {
  const std::pair<const char*, Stand> stands[] = {{"Directory", Stand::Directory},
                                                  {"LinkToDevZero", Stand::LinkToDevZero},
                                                  {"NamedPipe", Stand::NamedPipe},
                                                  {"OverTheCap", Stand::OverTheCap},
                                                  {"Unreadable", Stand::Unreadable}};
  std::vector<BrokenCase> cases;
  for (const auto& [standName, stand] : stands) {
    // Before C++20 a lambda cannot capture a structured binding, so the lambdas below take this
    // plain copy.
    const Stand s = stand;
    const bool nobody = s == Stand::Unreadable;
    // A bad sound is reported at the entry of sounds.json that names it, with the path of the WAV
    // file inside the message. The line to match therefore starts with sounds.json and not with
    // the file that was replaced.
    cases.push_back({std::string("Sound") + standName,
                     [s](const Copy& c) {
                       PutInstead(c, "audio/laser.wav", s, uintmax_t{64} << 20);
                       return std::vector<std::string>{
                           c.Path("audio/sounds.json") + ": /laser: audio/sounds/laser: field \"file\": " +
                           c.Path("audio/laser.wav") + ": " + Got(s, "a WAV file", "64 MB", uintmax_t{64} << 20)};
                     },
                     Reader::Game, nobody});
    // These two are opened directly by name, so the message starts with the file itself and has no
    // JSON pointer: nothing was parsed that a pointer could lead into.
    for (const std::string file : {"look.json", "animations/poses/hero.json"}) {
      cases.push_back({(file == "look.json" ? "Look" : "Poses") + std::string(standName),
                       [s, file](const Copy& c) {
                         PutInstead(c, file, s, uintmax_t{16} << 20);
                         return std::vector<std::string>{c.Path(file) + ": " +
                                                         Got(s, "a JSON file", "16 MB", uintmax_t{16} << 20)};
                       },
                       Reader::Window, nobody});
    }
  }
  return cases;
}

const char* kL1 = "scenes/level01.json";

std::vector<BrokenCase> Cases() {
  // Makes the breakIt function for one hero speed. `shown` is passed apart from the number because
  // it must match the printed form, as with 1e6 and "1000000.0". Expected lines are compared by
  // their start only, so "0" would also accept "0.0".
  auto heroSpeed = [](double speed, const std::string& shown) {
    return [speed, shown](const Copy& c) {
      Json scene = c.Read(kL1);
      const size_t hero = Instance(scene, "Hero");
      scene["objects"][hero]["set"]["PlayerController"]["speed"] = speed;
      c.Write(kL1, scene);
      return std::vector<std::string>{c.Path(kL1) + ": " + At(hero) +
                                      "/set/PlayerController/speed: expected a number in "
                                      "[0.5, 20], got " +
                                      shown};
    };
  };
  // Makes the breakIt function for one wrong field of the record stop1-laser. The outer lambda
  // captures by value because it runs long after this helper's arguments are gone; the inner one
  // may use references, since Edit calls it at once.
  auto record = [](const std::string& field, const Json& value, const std::string& message) {
    return [=](const Copy& c) {
      c.Edit("records/level01.json", [&](Json& r) { r["stop1-laser"][field] = value; });
      return std::vector<std::string>{c.Path("records/level01.json") + ": /stop1-laser/" + field + ": " + message};
    };
  };
  std::vector<BrokenCase> cases = {
      {"HeroSpeedZero", heroSpeed(0, "0")},
      {"HeroSpeedNegative", heroSpeed(-3, "-3")},
      {"HeroSpeedAbsurd", heroSpeed(1e6, "1000000.0")},
      {"CountdownNotPositive",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t d = Instance(scene, "LevelDirector");
         scene["objects"][d]["set"]["Gameplay"]["seconds"] = 0;
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) +
                                         "/set/Gameplay/seconds: expected a number in [0.5, 60], got 0"};
       }},
      {"TotalEventsAbsurd",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t d = Instance(scene, "LevelDirector");
         scene["objects"][d]["set"]["Gameplay"]["totalEvents"] = 100000000;
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) +
                                         "/set/Gameplay/totalEvents: expected an integer in [0, 99], got 100000000"};
       }},
      {"StopNumberAbsurd", record("idEvento", 2147483647, "expected an integer in [1, 99], got 2147483647")},
      {"InstancesAbsurd", record("instances", 1000000, "expected an integer in [0, 20], got 1000000")},
      {"SecondsResumeAbsurd", record("secondsResume", 1e9, "expected a number in [0, 30], got 1000000000.0")},
      {"NumberPastDoubleRange",
       [](const Copy& c) {
         // Written as text because a double cannot hold 1e400, so a Json value could not carry it
         // into the file.
         c.Replace("records/level01.json", "\"idToma\": 1,", "\"idToma\": 1e400,");
         return std::vector<std::string>{c.Path("records/level01.json") +
                                         ": /stop1-laser/idToma: expected a number within double range, got 1e400"};
       }},
      {"DuplicateKey",
       [](const Copy& c) {
         // A Json object keeps one value per key, so the repeated key can only be put in as text.
         c.Replace("records/level01.json", "\"idToma\": 1,", "\"idToma\": 1, \"idToma\": 2,");
         return std::vector<std::string>{c.Path("records/level01.json") +
                                         ": /stop1-laser/idToma: expected each key once in an object"};
       }},
      // Icons: a button or bubble sprite needs a picture, and a picture must be an SVG of the content.
      {"ButtonSpriteWithoutImage",
       [](const Copy& c) {
         // The sprite file is what changes, but the error is expected at the record whose button
         // uses the sprite.
         c.Edit("sprites/buttons.json", [](Json& j) { j["laser"].erase("image"); });
         return std::vector<std::string>{c.Path("records/level01.json") +
                                         ": /stop1-laser/main: the button's sprite \"buttons/laser\" has no image"};
       }},
      {"BubbleSpriteWithoutImage",
       [](const Copy& c) {
         // The expected place, listEmojis/1, has no leading slash and so does not count as a JSON
         // pointer. The test then does not ask for a line and column in the printed message.
         c.Edit("sprites/emoji.json", [](Json& j) { j["cry"].erase("image"); });
         return std::vector<std::string>{c.Path("templates/Exclamations.json") +
                                         ": listEmojis/1: the sprite \"emoji/cry\" has no image"};
       }},
      {"SpriteImageMissing",
       [](const Copy& c) {
         // The expected line stops at the pointer /coin, so this case and the next two fix where
         // the error is reported but leave its wording open.
         fs::remove(c.Path("sprites/icons/coin.svg"));
         return std::vector<std::string>{c.Path("sprites/hud.json") + ": /coin"};
       }},
      {"SpriteImageOutsideContent",
       [](const Copy& c) {
         c.Edit("sprites/hud.json", [](Json& j) { j["coin"]["image"] = "../../etc/passwd.svg"; });
         return std::vector<std::string>{c.Path("sprites/hud.json") + ": /coin"};
       }},
      {"SpriteImageNotAnSvg",
       [](const Copy& c) {
         std::ofstream(c.Path("sprites/icons/coin.svg")) << "PNG not really";
         return std::vector<std::string>{c.Path("sprites/hud.json") + ": /coin"};
       }},
      {"MalformedJson",
       [](const Copy& c) {
         // The text must be read before the file is opened for writing, because opening it empties
         // it. Half a JSON document cannot be complete, and with no parsed document there is no
         // pointer to expect. The line ends at the bracket, leaving the parser's own detail open.
         const std::string text = c.Text("records/level02.json");
         std::ofstream(c.Path("records/level02.json")) << text.substr(0, text.size() / 2);
         return std::vector<std::string>{c.Path("records/level02.json") + ": expected valid JSON ("};
       }},
      {"DeepNesting",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         // The 100000 nested arrays are spliced in as text at the end, so the test never has to
         // build or dump a value that deep itself. A small marker object is added first, to give
         // Replace something to find.
         std::string deep(100000, '[');
         deep += std::string(100000, ']');
         scene["objects"].push_back({{"name", "deep"}});
         c.Write(kL1, scene);
         c.Replace(kL1, "\"name\": \"deep\"", "\"name\": \"deep\", \"position\": " + deep);
         // The marker was pushed last, so its index is the size less one. The pointer stops where
         // the nesting passes 64 levels, far short of the 100000 in the file: the reader must give
         // up at the limit and not go to the bottom.
         return std::vector<std::string>{
             c.Path(kL1) + ": " + At(scene["objects"].size() - 1) +
             "/position/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"
             "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: expected at most 64 levels"};
       }},
      {"DirectoryForAFile",
       [](const Copy& c) {
         fs::remove(c.Path("records/level02.json"));
         fs::create_directories(c.Path("records/level02.json"));
         return std::vector<std::string>{c.Path("records/level02.json") + ": expected a JSON file, got a directory"};
       }},
      {"NamedPipeForAFile",
       [](const Copy& c) {
         fs::remove(c.Path("templates/ProgressMarker.json"));
         mkfifo(c.Path("templates/ProgressMarker.json").c_str(), 0600);
         return std::vector<std::string>{c.Path("templates/ProgressMarker.json") +
                                         ": expected a JSON file, got a named pipe (FIFO)"};
       }},
      {"LevelAnimatorWithoutController",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t d = Instance(scene, "LevelDirector");
         scene["objects"][d]["set"]["Animator"]["controller"] = nullptr;
         c.Write(kL1, scene);
         return std::vector<std::string>{
             c.Path(kL1) + ": " + At(d) +
             "/set/Animator/controller: Animator controller is not set; expected a reference"};
       }},
      {"BuildListWithoutBoot",
       [](const Copy& c) {
         // Removing entry 0 moves the next scene into its place, so the error is expected at
         // /scenes/0, on the scene that now stands first.
         c.Edit("build.json", [](Json& b) { b["scenes"].erase(0); });
         return std::vector<std::string>{c.Path("build.json") + ": /scenes/0: expected the boot scene first"};
       }},
      {"BuildListWithoutLevel",
       [](const Copy& c) {
         // Json::array makes the one-element list explicit. The boot scene is copied into it
         // before the old list is overwritten.
         c.Edit("build.json", [](Json& b) { b["scenes"] = Json::array({b["scenes"][0]}); });
         return std::vector<std::string>{c.Path("build.json") +
                                         ": /scenes: expected at least one level scene after the boot scene"};
       }},
      {"WaypointFarOutside",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t wp = Named(scene, "wp2");
         // The waypoint moves but the hero is blamed: the error is expected at the entry of the
         // hero's path that leads to it.
         scene["objects"][wp]["position"] = {0, 0, 100000};
         const size_t hero = Instance(scene, "Hero");
         c.Write(kL1, scene);
         const Json& path = scene["objects"][hero]["set"]["PlayerController"]["path"];
         // Looks up where "#wp2" stands in the path, so the case survives a reordered route. If it
         // were not there, k would end at the path's length and the expected line would match
         // nothing, failing the test.
         size_t k = 0;
         while (k < path.size() && path[k] != "#wp2") ++k;
         return std::vector<std::string>{c.Path(kL1) + ": " + At(hero) + "/set/PlayerController/path/" +
                                         std::to_string(k) + ": waypoint 'wp2' lies"};
       }},
      {"DirectorReferenceRemoved",
       [](const Copy& c) {
         // The template loses the reference, but the error is expected at the object in the level
         // that was placed from it. The scene is read afterwards only to find that object's index.
         c.Edit("templates/LevelDirector.json", [](Json& t) { t["components"][0].erase("sombra"); });
         const size_t d = Instance(c.Read(kL1), "LevelDirector");
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) +
                                         ": Gameplay sombra is not set; expected a reference"};
       }},
      {"EventArgumentOfTheWrongType",
       [](const Copy& c) {
         Json hero = c.Read("animations/hero.json");
         const size_t s = StateIndex(hero, "levelStart", "intro");
         // The pointer ends at /events without an index; the message tells the events apart by
         // state and time instead. The time 0.3 therefore has to agree with the "0.3 s" expected
         // below.
         hero["levelStart"]["states"][s]["events"].push_back(
             {{"time", 0.3}, {"operation", "Options"}, {"argument", "three"}});
         c.Write("animations/hero.json", hero);
         return std::vector<std::string>{c.Path("animations/hero.json") + ": /levelStart/states/" + std::to_string(s) +
                                         "/events: state 'intro': the event at 0.3 s calls 'Options' with a string; "
                                         "expected an int"};
       }},
      {"ClipEventWithNoReceiver",
       [](const Copy& c) {
         Json hero = c.Read("animations/hero.json");
         const size_t s = StateIndex(hero, "normal", "laser");
         // The operation name is the only mistake. The expected line stops after "a component on",
         // before the part that says which object was searched.
         hero["normal"]["states"][s]["events"].push_back({{"time", 0.1}, {"operation", "Lazer"}});
         c.Write("animations/hero.json", hero);
         return std::vector<std::string>{c.Path("animations/hero.json") + ": /normal/states/" + std::to_string(s) +
                                         "/events: state 'laser': the event at 0.1 s calls 'Lazer'; expected an "
                                         "operation of a component on"};
       }},
      {"StateMissingFromTheController",
       [](const Copy& c) {
         Json hero = c.Read("animations/hero.json");
         // With the state gone, the error is expected at the record that plays "laser", since that
         // is where the name no longer leads anywhere.
         hero["normal"]["states"].erase(StateIndex(hero, "normal", "laser"));
         c.Write("animations/hero.json", hero);
         return std::vector<std::string>{c.Path("records/level01.json") +
                                         ": /stop1-laser/clipName: plays \"laser\"; expected a state of that name"};
       }},
      {"MissingOption3",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t d = Instance(scene, "LevelDirector");
         Json& list = scene["objects"][d]["set"]["Gameplay"]["lstEventos"];
         // Only the director's list loses the entry; the record stays in its own file. The fault
         // is thus a stop left incomplete, not a reference to something absent.
         for (size_t k = 0; k < list.size(); ++k)
           if (list[k]["asset"] == "level01/stop1-wait") list.erase(k);
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) +
                                         "/set/Gameplay/lstEventos: stop 1 has no record with idToma 3"};
       }},
      {"StopWithoutButtons",
       [](const Copy& c) {
         // Turns the flag off on each record of stop 2, since a single one left on would satisfy
         // the check. Entries that are not objects are skipped because value() throws on them.
         c.Edit("records/level01.json", [](Json& r) {
           for (auto& [key, rec] : r.items())
             if (rec.is_object() && rec.value("idEvento", 0) == 2) rec["ButtonType"] = false;
         });
         const size_t d = Instance(c.Read(kL1), "LevelDirector");
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) +
                                         "/set/Gameplay/lstEventos: stop 2 has no record with ButtonType set"};
       }},
      {"TooFewMarkers",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t d = Instance(scene, "LevelDirector");
         // 1 lies inside the allowed range [0, 99], so the range check lets it through and the
         // comparison with the level itself has to catch it.
         scene["objects"][d]["set"]["Gameplay"]["totalEvents"] = 1;
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(d) + "/set/Gameplay/totalEvents: totalEvents is 1"};
       }},
      {"UnknownTag",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t wp = Named(scene, "wp1");
         scene["objects"][wp]["tag"] = "Pth";
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(wp) +
                                         "/tag: 'wp1' is tagged \"Pth\", which no behaviour knows"};
       }},
      {"DanglingReference",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t hero = Instance(scene, "Hero");
         scene["objects"][hero]["set"]["PlayerController"]["path"][0] = "#wp9";
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(hero) +
                                         "/set/PlayerController/path/0: expected the id of an object in this file, got "
                                         "\"#wp9\""};
       }},
      {"TargetQueueHoldsAWaypoint",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t hero = Instance(scene, "Hero");
         // The id exists, so the reference resolves; what is wrong is the kind of object it leads
         // to. The braces make a list of one, hence /enemies/0 in the pointer.
         scene["objects"][hero]["set"]["PlayerController"]["enemies"] = {"#wp1"};
         c.Write(kL1, scene);
         return std::vector<std::string>{
             c.Path(kL1) + ": " + At(hero) +
             "/set/PlayerController/enemies/0: 'wp1' is tagged \"Path\"; expected a target"};
       }},
      {"RopeArmWithoutRoute",
       [](const Copy& c) {
         // Two halves are needed: a record that plays "ropearm", and a level where no object keeps
         // either tag the move depends on. Both lines below must appear, so the check may not stop
         // after the first.
         c.Edit("records/level01.json", [](Json& r) { r["stop1-laser"]["clipName"] = "ropearm"; });
         Json scene = c.Read(kL1);
         for (auto& o : scene["objects"])
           if (o.value("tag", "") == "GrapPoint" || o.value("tag", "") == "PoleaPoint") o["tag"] = "Untagged";
         c.Write(kL1, scene);
         const size_t d = Instance(scene, "LevelDirector");
         return std::vector<std::string>{
             c.Path(kL1) + ": " + At(d) +
                 "/set/Gameplay/lstEventos: a record plays \"ropearm\"; expected a \"GrapPoint\" route",
             c.Path(kL1) + ": " + At(d) +
                 "/set/Gameplay/lstEventos: a record plays \"ropearm\"; expected a \"PoleaPoint\" anchor"};
       }},
      {"RewardsCountWrong",
       [](const Copy& c) {
         Json scene = c.Read(kL1);
         const size_t r = ObjectIndex(scene, [](const Json& o) {
           for (const auto& comp : o.value("components", Json::array()))
             if (comp.value("type", "") == "Rewards") return true;
           return false;
         });
         // The search accepts a Rewards component at any position, while the edit and the pointer
         // use the first one. Rewards must therefore come first in its object.
         Json& rewards = scene["objects"][r]["components"][0];
         // The shipped number is taken as the true count of enemies, so the case needs no change
         // when a level gains or loses some. A level with 5 would claim 6 and expect "totalEnemies
         // is 6 but the level places 5 enemies".
         const int paid = rewards.value("totalEnemies", 0);
         rewards["totalEnemies"] = paid + 1;
         c.Write(kL1, scene);
         return std::vector<std::string>{c.Path(kL1) + ": " + At(r) + "/components/0/totalEnemies: totalEnemies is " +
                                         std::to_string(paid + 1) + " but the level places " + std::to_string(paid) +
                                         " enemies"};
       }},
      {"BubbleTemplateWithoutItsBehaviour",
       [](const Copy& c) {
         c.Edit("templates/Exclamations.json", [](Json& t) {
           // Copies the components worth keeping into a new list, which avoids erasing from the
           // array while walking over it.
           Json kept = Json::array();
           for (const auto& comp : t["components"])
             if (comp["type"] != "EmojiController") kept.push_back(comp);
           t["components"] = kept;
         });
         return std::vector<std::string>{c.Path("templates/Exclamations.json") +
                                         ": the root has no EmojiController; expected one"};
       }},
      {"HudResourceMissing",
       [](const Copy& c) {
         fs::remove(c.Path("templates/UILeftTop.json"));
         return std::vector<std::string>{c.Path(kL1) + ": the level director loads the resource \"UILeftTop\""};
       }},
      {"EnemyIdleNotOnItsController",
       [](const Copy& c) {
         const std::string l3 = "scenes/level03.json";
         Json scene = c.Read(l3);
         const size_t lookout = Named(scene, "Lookout");
         scene["objects"][lookout]["set"]["EnemyController"]["defaultAnimation"] = "sleep";
         c.Write(l3, scene);
         return std::vector<std::string>{c.Path(l3) + ": " + At(lookout) +
                                         ": EnemyController plays \"sleep\"; expected a "
                                         "state of that name on 'Lookout'"};
       }},
      {"BruteWithoutItsSmash",
       [](const Copy& c) {
         Json clips = c.Read("animations/enemy.json");
         // The state is removed from the shared clips, but the error is expected at the enemy in
         // level 3 that plays it. The name 'Brute/hulk' shows that the animation belongs to a
         // child of the placed object.
         clips["bruteHulk"]["states"].erase(StateIndex(clips, "bruteHulk", "h_attack"));
         c.Write("animations/enemy.json", clips);
         const std::string l3 = "scenes/level03.json";
         return std::vector<std::string>{
             c.Path(l3) + ": " + At(Named(c.Read(l3), "Brute")) +
             ": EnemyController plays \"h_attack\"; expected a state of that name on 'Brute/hulk'"};
       }},
      {"FeelOutOfRange",
       [](const Copy& c) {
         // Two mistakes in one file, one above its range and one below. Both lines are expected,
         // so the check has to go on after the first.
         c.Edit("feel/feel.json", [](Json& j) {
           j["default"]["explosion"]["amplitude"] = 2;
           j["default"]["deathSeconds"] = -1;
         });
         const std::string f = c.Path("feel/feel.json");
         return std::vector<std::string>{f + ": /default/explosion/amplitude: expected a number in [0, 0.5], got 2",
                                         f + ": /default/deathSeconds: expected a number in [0, 3], got -1"};
       }},
      {"HitStopOfPartFrames",
       [](const Copy& c) {
         c.Edit("feel/feel.json", [](Json& j) {
           j["default"]["hitStopScale"] = 0.3;
           j["default"]["hitStopFrames"] = 4;
         });
         return std::vector<std::string>{c.Path("feel/feel.json") + ": /default/hitStopScale: hitStopScale 0.3"};
       }},
      {"BubbleResourceMissing",
       [](const Copy& c) {
         fs::remove(c.Path("templates/Exclamations.json"));
         return std::vector<std::string>{c.Path(kL1) + ": every EnemyController loads the resource \"Exclamations\""};
       }},
      {"LookSettingUnknown",
       [](const Copy& c) {
         c.Edit("look.json", [](Json& look) { look["figures"]["hero"]["colour"] = "#FFFFFF"; });
         return std::vector<std::string>{c.Path("look.json") + ": /figures/hero/colour: expected one of height, bulk"};
       },
       Reader::Window},
      {"PoseJointUnknown",
       [](const Copy& c) {
         // In a JSON pointer a slash inside a key is written ~1, so the key "hero/normal" appears
         // as hero~1normal in the expected line.
         c.Edit("animations/poses/hero.json",
                [](Json& poses) { poses["controllers"]["hero/normal"]["idle"][0]["elbow"] = 30; });
         return std::vector<std::string>{c.Path("animations/poses/hero.json") +
                                         ": /controllers/hero~1normal/idle/0/elbow: expected a joint name"};
       },
       Reader::Window},
  };
  // The temporary vector lives until the loop ends, so its cases can be moved out of it and not
  // copied.
  for (BrokenCase& c : FileKindCases()) cases.push_back(std::move(c));
  return cases;
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BrokenCase.
// Without it, a failing case would be printed as raw bytes and not by its name.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

}  // namespace

// Everything the game printed, its errors first, as lines.
std::vector<std::string> Lines(const apptest::AppResult& r) {
  std::vector<std::string> lines;
  // The two streams are joined, so a message is found whichever of them it was printed to.
  std::istringstream in(r.err + r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The ground the broken cases stand on: if the untouched content failed too, their exit status of
// 1 would prove nothing about the mistake put in.
TEST(BrokenContentBaseline, ShippedContentPassesTheCheck) {
  const apptest::AppResult r = apptest::RunApp({"check", "--content", ShippedContent()});
  EXPECT_EQ(r.status, 0) << r.err;
}

// Both refuse it the same way: `run` validates exactly as `check` does before it starts. The
// looks are drawn by the window only, but checked by both with the window's reader, and `play`
// refuses them before it opens one.
TEST_P(BrokenContent, CheckAndRunExitOneNamingFileAndPointer) {
  const BrokenCase& c = GetParam();
  // Where the app cannot be started as another user, the case is skipped with the reason. Run as
  // root, it would be able to read the file and fail for no fault of the game.
  if (c.asNobody)
    if (const std::string why = apptest::UnprivilegedRunBlocked(); !why.empty()) GTEST_SKIP() << why;
  Copy copy;
  // The copy is broken once, and each command below then reads that same copy.
  const std::vector<std::string> expected = c.breakIt(copy);
  engine::test::TempDir data;
  std::vector<std::vector<std::string>> commands;
  commands.push_back({"check", "--content", copy.root()});
  // The same arguments serve cases that damage level 3 or an animation file: the whole content
  // must be refused before any level is played.
  commands.push_back(
      {"run", "--policy", "correct", "--levels", "1", "--data-dir", data.path(), "--content", copy.root()});
#ifdef FF_WINDOW
  if (c.reader == Reader::Window)
    commands.push_back({"play", "--frames", "1", "--data-dir", data.path(), "--content", copy.root()});
#endif
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    const apptest::AppResult r = apptest::RunApp({command, c.asNobody});
    // EXPECT and not ASSERT, so one command with the wrong status does not hide what the others
    // do.
    EXPECT_EQ(r.status, 1) << r.err << r.out;
    const std::vector<std::string> lines = Lines(r);
    for (const auto& want : expected) {
      // A line naming a place in a file names its line and column too.
      const bool wantsPlace = want.find(".json: /") != std::string::npos;
      bool found = false;
      for (const auto& line : lines) {
        bool placed = false;
        // rfind(want, 0) matches only at the very start of the line. A want with a pointer, such
        // as "...hud.json: /coin", also needs the line to have carried a line and column; one such
        // as "...look.json: expected a JSON file" does not. One fitting line is enough.
        found = found || (testsupport::Unplaced(line, &placed).rfind(want, 0) == 0 && (placed || !wantsPlace));
      }
      // Further lines are not held against the game here; the tests of OneCauseOneError are the
      // ones that limit them.
      EXPECT_TRUE(found) << "expected a line starting\n  " << want << "\ngot\n" << r.err << r.out;
    }
  }
}

// Cases() runs while the tests are being registered, before any of them starts. It may therefore
// only describe the damage and must not touch the content.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A mistake in a file many levels use, and the one line it must give at its own place.
struct OneCauseCase {
  const char* name;
  // `from` must occur in this file. Only its first occurrence is replaced, so `cause` has to point
  // at that one, even where the same text comes again further down.
  const char* file;
  const char* from;
  const char* to;
  const char* cause;           // "pointer: message" start in `file`
  bool placementsFail = true;  // the scenes cannot load it: one line per placement, naming it
};

void PrintTo(const OneCauseCase& c, std::ostream* os) { *os << c.name; }

class OneCauseOneError : public ::testing::TestWithParam<OneCauseCase> {};

}  // namespace

TEST_P(OneCauseOneError, ReportedOnceWhereItIsAndOncePerPlacement) {
  const OneCauseCase& c = GetParam();
  Copy copy;
  copy.Replace(c.file, c.from, c.to);
  const apptest::AppResult r = apptest::RunApp({"check", "--content", copy.root()});
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  // Keeps the lines that start with a path inside the copy, which are the errors about content
  // files. Anything else the game prints is left out of the counts.
  for (const auto& line : Lines(r))
    if (line.rfind(copy.root(), 0) == 0) lines.push_back(line);
  const std::string cause = copy.Path(c.file) + ": " + c.cause;
  // Counts the follow-up lines by the file they start with. For "<root>/scenes/level01.json: ..."
  // the key is the text before the first ": ", that is, the path of the scene.
  std::map<std::string, int> perFile;
  int causes = 0;
  for (const auto& line : lines) {
    const std::string plain = testsupport::Unplaced(line);
    if (plain.rfind(cause, 0) == 0) {
      ++causes;
      continue;
    }
    // A line that is not the cause itself may only be a follow-up, recognised by " has errors".
    // Any other message means that the one mistake was reported a second time in other words.
    EXPECT_NE(line.find(" has errors"), std::string::npos) << "a line that does not name the broken file: " << line;
    // When the hero cannot be loaded, references to it lead nowhere. Reporting those as well would
    // bury the real cause, so no line may quote an id that begins with #hero.
    EXPECT_EQ(line.find("\"#hero"), std::string::npos) << line;
    ++perFile[plain.substr(0, plain.find(": "))];
  }
  // Several levels load the broken file, yet the mistake must be printed once and not once per
  // level.
  EXPECT_EQ(causes, 1) << r.err;
  for (const auto& [file, n] : perFile) EXPECT_EQ(n, 1) << file << "\n" << r.err;
  // If the file cannot be loaded, the first level must have its follow-up line, because it places
  // the hero. Otherwise the cause has to be the only line about content, so the levels stay
  // silent.
  if (c.placementsFail) {
    EXPECT_EQ(perFile.count(copy.Path(kL1)), 1u) << "the first level places the hero\n" << r.err;
  } else {
    EXPECT_EQ(lines.size(), 1u) << r.err;
  }
}

// A value of the wrong type stops the file from loading, so the levels that place it fail as well.
// A wrong tag is still a string and loads, so those cases pass false and expect the template's
// line alone.
INSTANTIATE_TEST_SUITE_P(
    Table, OneCauseOneError,
    ::testing::Values(
        OneCauseCase{"TemplateField", "templates/Hero.json", "\"speed\": 6,", "\"speed\": \"fast\",",
                     "/components/2/speed: expected a number, got \"fast\""},
        // Every level loads it, and only the template is wrong.
        OneCauseCase{"TemplateTag", "templates/Hero.json", "\"tag\": \"Player\"", "\"tag\": \"Playr\"",
                     "/tag: its template tags it \"Playr\", which no behaviour knows", false},
        // Placed under many names in many levels, targeted by the hero and counted by the rewards.
        OneCauseCase{"EnemyTemplateTag", "templates/EnemyAttacker.json", "\"tag\": \"Enemy\"", "\"tag\": \"Props\"",
                     "/tag: its template tags the enemy \"Props\"; expected \"Enemy\"", false},
        OneCauseCase{"EnemyPartTag", "templates/EnemyAttacker.json", "\"tag\": \"EnemyHead\"", "\"tag\": \"EnemyHed\"",
                     "/children/2/tag: its template tags it \"EnemyHed\", which no behaviour knows", false},
        OneCauseCase{"ControllerTheTemplateUses", "animations/hero.json", "\"length\": 1.0,", "\"length\": \"x\",",
                     "/normal/states/0/length: expected a number, got \"x\""}),
    [](const auto& info) { return std::string(info.param.name); });
