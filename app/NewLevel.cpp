/*
 * Adds a level to a content folder, either from the built-in starter or as a copy of an existing
 * level with its own copies of the records files. WriteNewLevel first works out every text in
 * memory and collects the conflicts it finds, and starts writing only when there are none. Records
 * are written first, then the scene that refers to them, and build.json last, because a level
 * becomes part of the game only once it is listed there.
 */
#include "app/NewLevel.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "app/Session.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/core/Eventos.h"
#include "game/level/Gameplay.h"

namespace fs = std::filesystem;

namespace {

// The smallest level that plays: a director, a hero running a short path through one stop with
// two buttons (the laser wins, the dance loses) and the time-out's record, one gunman, ground,
// camera, rewards and the praise banner. @NAME@, @LEVEL@ and @SCHEMA@ are filled in.
const char* const kStarterScene = R"({ @SCHEMA@"objects": [
    { "id": "director", "template": "LevelDirector",
      "set": { "Gameplay": {
        "seconds": 4, "totalEvents": 1, "idLevel": @LEVEL@,
        "lstEventos": [
          { "asset": "@NAME@/stop1-laser" }, { "asset": "@NAME@/stop1-dance" }, { "asset": "@NAME@/stop1-wait" } ] } } },
    { "name": "Rewards",
      "components": [ { "type": "Rewards", "totalEnemies": 1, "totalInocents": 0,
                        "moneyPerInocent": 50, "moneyPerEnemy": 25, "percentToUnlock": 0.2 } ] },
    { "name": "Praise", "components": [ { "type": "EventsListener",
        "prefabFeedback": { "template": "PraiseBanner" }, "congratsChallenges": [0] } ] },
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -7],
      "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
    { "name": "Ground", "tag": "Ground", "position": [0, -0.5, 14], "scale": [12, 1, 40],
      "components": [ { "type": "BoxCollider", "size": [1, 1, 1] },
                      { "type": "MeshRenderer", "shape": "box", "material": { "name": "ground", "color": "#78909C" } } ] },
    { "id": "hero", "template": "Hero", "position": [0, 0, 0],
      "set": { "PlayerController": { "speed": 6,
        "path": ["#wp1", "#stop1", "#end"],
        "enemies": ["#guard/Head"] } },
      "children": [ { "id": "heroChest", "name": "Chest", "position": [0, 1.2, 0] } ] },
    { "id": "wp1", "name": "wp1", "tag": "Path", "position": [0, 0, 6] },
    { "id": "stop1", "name": "stop1", "tag": "TimeStop", "position": [0, 0, 12],
      "components": [ { "type": "GizmosSphere", "color": "#E53935" } ] },
    { "id": "end", "name": "end", "tag": "Path", "position": [0, 0, 28] },

    { "id": "guard", "template": "EnemyAttacker", "name": "Guard", "position": [1.5, 0, 19], "rotation": [0, 185, 0],
      "set": { "EnemyController": { "target": "#heroChest" } } }
  ]
}
)";

// The three keys are what kStarterScene names after "@NAME@/" in lstEventos, so a key renamed here
// must be renamed there too. The file is saved under the level's name, which makes
// "level09/stop1-laser" point to the first record of level09.json.
const char* const kStarterRecords =
    R"({ @SCHEMA@"stop1-laser": { "idEvento": 1, "idToma": 1, "correctChoise": true, "ButtonType": true,
                   "main": { "asset": "buttons/laser" }, "instances": 1, "nombre": "Laser the guard",
                   "clipName": "laser", "secondsResume": 1.2 },
  "stop1-dance": { "idEvento": 1, "idToma": 2, "correctChoise": false, "ButtonType": true,
                   "main": { "asset": "buttons/dance" }, "instances": 1, "nombre": "Dance",
                   "clipName": "dance2", "enemyAttack": true, "secondsToDead": 0.6, "stopGame": true },
  "stop1-wait":  { "idEvento": 1, "idToma": 3, "correctChoise": false, "ButtonType": false,
                   "instances": 1, "nombre": "Too slow", "clipName": "noplease", "dead": true,
                   "secondsToDead": 1.0, "stopGame": true }
}
)";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search goes on behind the inserted value, so a value that contains its own key cannot make
// it loop forever. Keys are handled in the map's sorted order, and a value holding a later key
// would have that one filled in as well.
std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values)
    for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + value.size()))
      text.replace(p, key.size(), value);
  return text;
}

// The "$schema" line the folder's other files of this kind carry, so a new file links the same
// way; "" when they carry none.
std::string SchemaLineLike(const std::string& file) {
  // Matches the key and its value without the comma that follows. The comma and a line break are
  // added on return, so the result fits straight after the opening "{ " of a template, and an
  // empty result leaves valid JSON too.
  static const std::regex schema(R"re("\$schema"\s*:\s*"[^"\\]*")re");
  std::smatch m;
  const std::string text = Slurp(file);
  return std::regex_search(text, m, schema) ? m.str() + ",\n  " : std::string();
}

// Every record file the director of scene `buildIndex` draws its options from ("level02").
bool RecordFilesOf(engine::Content& content, int buildIndex, std::set<std::string>& files,
                   std::vector<std::string>& errors) {
  // The scene is built in a world of its own that ends with this function. Reading the finished
  // Gameplay objects also finds options that come from a template and not from the scene's own
  // text.
  engine::World world(content.types());
  content.Install(world);
  const auto built = content.BuildScene(world, buildIndex, false);
  // Any build error stops the search, since a half-built scene could leave records files out of
  // the copy.
  errors.insert(errors.end(), built.begin(), built.end());
  if (!built.empty()) return false;
  for (const auto& o : world.objects())
    if (const Gameplay* g = o->alive() ? o->GetComponent<Gameplay>() : nullptr)
      for (const auto& ref : g->lstEventos)
        if (ref) files.insert(ref->assetName.substr(0, ref->assetName.find('/')));
  return true;
}

// build.json with `name` appended to its "scenes" list, the rest of the text as it was.
bool AppendToBuild(const std::string& text, const std::string& name, std::string& out) {
  // Works on the text instead of parsing and writing it again, which keeps the file's layout. The
  // list is taken to end at the first ']' after its '[', which holds for a flat list of names. A
  // missing piece is carried along as npos and ends in false.
  const size_t key = text.find("\"scenes\"");
  const size_t open = key == std::string::npos ? key : text.find('[', key);
  const size_t close = open == std::string::npos ? open : text.find(']', open);
  if (close == std::string::npos) return false;
  size_t last = close;
  while (last > open + 1 && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // The name goes right behind the last entry, before any space or line break that precedes the
  // bracket: ["menu", "level01" ] with level02 becomes ["menu", "level01", "level02" ]. An empty
  // list gets no comma.
  out = text.substr(0, last) + (last > open + 1 ? ", " : "") + "\"" + name + "\"" + text.substr(last);
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test flushes the buffer, so a full disk is noticed here and not lost in the
  // destructor.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

// The name becomes part of file paths and is put into JSON without escaping, so quotes, slashes,
// dots and spaces must stay out.
bool SafeLevelName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '-') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// `errors` should be empty on entry: whatever it holds after the checks, including what
// Content::Open put there, stops the call before it writes.
bool WriteNewLevel(const NewLevelRequest& request, std::vector<std::string>& written,
                   std::vector<std::string>& errors) {
  if (!SafeLevelName(request.name)) {
    errors.push_back("'" + request.name +
                     "': expected a level name of 1 to 64 letters, digits, '-' or '_' (it names files: no '/', "
                     "no '..', no spaces), not starting with '-'");
    return false;
  }
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  auto content = engine::Content::Open(request.contentDir, types, errors);
  if (!content) return false;
  const std::string dir = content->dir();
  const auto& scenes = content->sceneNames();
  const std::string buildPath = dir + "/build.json", scenePath = dir + "/scenes/" + request.name + ".json";
  // This does not return yet, so a taken name is reported together with files that already exist.
  if (std::find(scenes.begin(), scenes.end(), request.name) != scenes.end())
    errors.push_back(buildPath + ": already lists a scene \"" + request.name + "\"; expected a new name");

  // What to write: the records files by their new names, then the scene.
  std::map<std::string, std::string> records;  // new path -> text
  std::string sceneText;
  if (request.from.empty()) {
    // The new scene is appended to the list, so the current size is the index it will get: with 4
    // scenes, 0 to 3, the new level is 4.
    const std::map<std::string, std::string> values{
        {"@NAME@", request.name},
        {"@LEVEL@", std::to_string(scenes.size())},
        {"@SCHEMA@", SchemaLineLike(dir + "/scenes/" + scenes.front() + ".json")}};
    sceneText = Fill(kStarterScene, values);
    std::string recordsSchema;
    // With an error code a missing records folder gives an empty loop instead of an exception, and
    // the new file then gets no schema line. Files without such a line are passed over until one
    // has it.
    std::error_code listed;
    for (const auto& f : fs::directory_iterator(dir + "/records", listed))
      if (recordsSchema.empty() && f.path().extension() == ".json") recordsSchema = SchemaLineLike(f.path().string());
    records[dir + "/records/" + request.name + ".json"] =
        Fill(kStarterRecords, {{"@NAME@", request.name}, {"@SCHEMA@", recordsSchema}});
  } else {
    // The search starts at index 1, so scene 0 cannot be copied as a level and is refused like an
    // unknown name.
    const auto from = std::find(scenes.begin() + 1, scenes.end(), request.from);
    if (from == scenes.end()) {
      std::string levels;
      for (size_t k = 1; k < scenes.size(); ++k) levels += (k > 1 ? ", " : "") + scenes[k];
      errors.push_back("--from " + request.from + ": " + buildPath + " has no level scene of that name (it has " +
                       levels + ")");
      return false;
    }
    std::set<std::string> files;
    // The position in the list is the build index, so the director is read from the same scene
    // whose text is copied below.
    if (!RecordFilesOf(*content, static_cast<int>(from - scenes.begin()), files, errors)) return false;
    sceneText = Slurp(dir + "/scenes/" + request.from + ".json");
    for (const std::string& file : files) {
      // One records file takes the level's name; more keep theirs after it.
      const std::string renamed = files.size() == 1 ? request.name : request.name + "-" + file;
      // Copying from a level that uses the files level02 and shared, a new level09 gets
      // level09-level02.json and level09-shared.json; with level02 alone it gets level09.json.
      records[dir + "/records/" + renamed + ".json"] = Slurp(dir + "/records/" + file + ".json");
      const std::regex ref("(\"asset\"\\s*:\\s*\")" + file + "/");
      sceneText = std::regex_replace(sceneText, ref, "$1" + renamed + "/");
    }
  }
  std::error_code ec;
  // All targets are checked before the first write, so the files that undo removes later are ones
  // this call made and not older work.
  for (const auto& [path, text] : records)
    if (fs::exists(path, ec)) errors.push_back(path + ": already exists; new-level never overwrites a file");
  if (fs::exists(scenePath, ec)) errors.push_back(scenePath + ": already exists; new-level never overwrites a file");
  std::string build;
  // The new list is prepared here, while nothing has been written, so a build.json that cannot be
  // extended stops the call early.
  if (!AppendToBuild(Slurp(buildPath), request.name, build))
    errors.push_back(buildPath + ": /scenes: expected a list of scene names");
  if (!errors.empty()) return false;

  fs::create_directories(dir + "/records", ec);
  fs::create_directories(dir + "/scenes", ec);
  // Holds the finished new files for undo. build.json never goes in, so undo cannot delete it.
  std::vector<std::string> made;
  const auto undo = [&](const std::string& failed) {
    errors.push_back(failed + ": cannot write it; nothing was added");
    for (const std::string& m : made) fs::remove(m, ec);
    return false;
  };
  for (const auto& [path, text] : records) {
    if (!WriteFile(path, text)) return undo(path);
    made.push_back(path);
  }
  if (!WriteFile(scenePath, sceneText)) return undo(scenePath);
  made.push_back(scenePath);
  // The build list last, through a file beside it, so a failure leaves it as it was.
  const std::string staged = buildPath + ".new-level";
  if (!WriteFile(staged, build)) {
    fs::remove(staged, ec);
    return undo(buildPath);
  }
  fs::rename(staged, buildPath, ec);
  if (ec) {
    fs::remove(staged, ec);
    return undo(buildPath);
  }
  // `written` is set only on success, in the order of writing, with build.json at the end.
  written = made;
  written.push_back(buildPath);
  return true;
}
