/*
 * Runs the checks over a whole content folder and gathers the problems as lines of text.
 * ValidateContent has the scenes loaded and, in the callback, notes what kind of scene each is and
 * which records it lists before passing it to CheckGameRules. Only then does it judge the build
 * list, the shared templates, the feel settings and the records, since several of these need facts
 * from the scenes. The order matters: CheckResourceRoots reads the errors found so far, and
 * CheckRecords needs the complete set of listed records.
 */
#include "game/rules/ContentRules.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/animation/ClipEventCheck.h"
#include "engine/core/SceneSources.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/characters/EmojiController.h"
#include "game/core/Eventos.h"
#include "game/core/SceneContract.h"
#include "game/level/GameCtrl.h"
#include "game/level/Gameplay.h"
#include "game/level/Splash.h"
#include "game/rules/CharacterRules.h"
#include "game/rules/EnemyRules.h"
#include "game/rules/FeelRules.h"
#include "game/rules/HostageRules.h"
#include "game/rules/PathRules.h"
#include "game/rules/SceneRules.h"
#include "game/rules/ScreenRules.h"
#include "game/rules/StartRules.h"
#include "game/rules/StateRules.h"
#include "game/rules/StopRules.h"
#include "game/rules/TargetRules.h"

namespace {

// Looks the type up by its registered name and compares exact types, so a component of a derived
// type does not count. A name the registry does not know gives false, just like a scene without
// the component.
bool HasComponentNamed(const engine::World& world, const char* typeName) {
  const engine::TypeInfo* t = world.types().Find(typeName);
  if (!t) return false;
  for (const auto& o : world.objects())
    if (o->alive())
      for (const auto& c : o->components())
        if (c->type() == t) return true;
  return false;
}

template <class T>
bool Has(const engine::World& world) {
  for (const auto& o : world.objects())
    if (o->alive() && o->GetComponent<T>()) return true;
  return false;
}

// Templates that behaviours of this scene load by name must be shipped.
void CheckResources(const engine::World& world, const engine::SceneSources& sources, const engine::Content& content,
                    std::vector<std::string>& errors) {
  // Takes the error_code form of exists, so a path that cannot be examined counts as missing and
  // yields an error line instead of an exception.
  auto need = [&](contract::Name name, const std::string& who) {
    const std::string file = content.dir() + "/templates/" + std::string(name) + ".json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
      errors.push_back(sources.file() + ": " + who + " loads the resource \"" + std::string(name) +
                       "\"; expected the template " + file);
  };
  if (Has<Gameplay>(world)) need(contract::resource::UILeftTop, "the level director");
  for (const char* character : {"EnemyController", "InocentController"})
    if (HasComponentNamed(world, character)) {
      need(contract::resource::Exclamations, std::string("every ") + character);
      // Both characters load the same template, so one finding is enough: a scene with enemies and
      // hostages reports a missing file once, under the enemies.
      break;
    }
}

// A shipped resource must carry what its loaders reach for on its root.
void CheckResourceRoots(engine::Content& content, std::vector<std::string>& errors) {
  // Templates are loaded into a throwaway world, so their roots can be inspected without touching
  // a scene; Quit closes it once the loop is done.
  engine::World scratch(content.types());
  content.Install(scratch);
  const struct {
    contract::Name name;
    const char* component;
    const char* why;
  } needs[] = {
      {contract::resource::Exclamations, "EmojiController", "every enemy and hostage shows its bubbles with it"},
      {contract::resource::UILeftTop, "RectTransform", "the level director places the copy by it"}};
  for (const auto& n : needs) {
    const std::string file = content.dir() + "/templates/" + std::string(n.name) + ".json";
    const engine::TypeInfo* type = scratch.types().Find(n.component);
    std::error_code ec;
    // A missing file is left to CheckResources, which reports it only for scenes that load it; an
    // unregistered component type cannot be looked for.
    if (!type || !std::filesystem::is_regular_file(file, ec)) continue;
    // A broken one is reported on its own, and loading it would log the same again.
    bool broken = false;
    // Matches lines that begin with the file name and a colon. The colon keeps a longer name that
    // starts the same way from matching.
    for (const auto& e : errors) broken = broken || e.rfind(file + ":", 0) == 0;
    if (broken) continue;
    const engine::SceneObject* proto = scratch.LoadTemplate(n.name);
    if (!proto) continue;
    bool has = false;
    for (const auto& c : proto->components()) has = has || c->type() == type;
    if (!has) errors.push_back(file + ": the root has no " + n.component + "; expected one, since " + n.why);
    // Bubbles show their sprite's picture: one without is a blank disc over a head.
    if (const auto* bubble = proto->GetComponentInChildren<EmojiController>(true))
      for (size_t k = 0; k < bubble->listEmojis.size(); ++k)
        if (const auto& face = bubble->listEmojis[k]; face && face->image.empty())
          errors.push_back(file + ": listEmojis/" + std::to_string(k) + ": the sprite \"" + face->assetName +
                           "\" has no image; expected an \"image\" (an SVG file under content/sprites/)");
  }
  scratch.Quit();
}

// Every record is listed by some level director, or its option never shows, and says whether
// it gets a button, which decides how it can be chosen at all.
void CheckRecords(engine::Content& content, const std::set<std::string>& listed, std::vector<std::string>& errors) {
  const engine::TypeInfo* kind = content.types().Find(Eventos::kKind);
  if (!kind) return;
  for (const auto& [name, fields] : content.LoadedAssets(*kind)) {
    // Record names have the form file/key. With `intro/run`, the error place becomes the file
    // intro.json in the kind's folder and the pointer /run.
    const size_t slash = name.find('/');
    const std::string at =
        content.dir() + "/" + kind->assetFolder + "/" + name.substr(0, slash) + ".json: /" + name.substr(slash + 1);
    if (!listed.count(name))
      errors.push_back(at + ": the record \"" + name +
                       "\" is in no level director's lstEventos; expected it listed there, or its option never shows");
    // A button shows its record's sprite as its icon: a sprite without a picture is a blank one.
    std::string error;
    if (const auto* rec = dynamic_cast<const Eventos*>(content.FindAsset(*kind, name, error)))
      if (rec->ButtonType && rec->main && rec->main->image.empty())
        errors.push_back(at + "/main: the button's sprite \"" + rec->main->assetName +
                         "\" has no image; expected an \"image\" (an SVG file under content/sprites/) for its icon");
    // Looks for the field among the record's listed fields, because the bool in the loaded record
    // cannot tell a missing ButtonType from one set to false.
    if (std::find(fields.begin(), fields.end(), "ButtonType") == fields.end())
      errors.push_back(at +
                       ": the record has no ButtonType; expected true (an option button) or false (chosen by "
                       "the time-out as option 3, or by level data)");
  }
}

// What one scene showed when it was checked. The defaults matter: a scene that never reached the
// callback keeps `checked` false, and then `boot` and `level` mean nothing.
struct SceneFacts {
  bool checked = false;  // loaded cleanly, so the facts are known
  bool boot = false;
  bool level = false;
};

}  // namespace

void CheckGameRules(engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& errors,
                    const engine::Content* content) {
  engine::CheckClipEvents(world, sources, errors);
  CheckStops(world, sources, errors);
  CheckLevelStart(world, sources, errors);
  CheckPlayedStates(world, sources, errors);
  CheckSceneParts(world, sources, errors);
  CheckHeroPath(world, sources, errors);
  CheckHostageReach(world, sources, errors);
  CheckPowerTargets(world, sources, errors);
  CheckCharacterBodies(world, sources, errors);
  CheckIdleStates(world, sources, errors);
  CheckEnemies(world, sources, errors);
  CheckLevelScreens(world, sources, errors);
  if (content) CheckResources(world, sources, *content, errors);
}

// Passes no content, so the search for templates on disk is skipped.
void CheckGameRules(engine::World& world, const std::string& sceneFile, std::vector<std::string>& errors) {
  CheckGameRules(world, engine::SceneSources(sceneFile), errors);
}

std::vector<std::string> ValidateContent(engine::Content& content) {
  std::map<std::string, SceneFacts> facts;  // by scene file
  std::set<std::string> listed;             // records some director lists
  std::vector<std::string> errors =
      content.Check([&](engine::World& world, const engine::SceneSources& sources, std::vector<std::string>& out) {
        // The key must be spelled exactly as factsOf builds it below; otherwise the scene looks
        // unchecked and the build-list rules pass over it silently.
        SceneFacts& f = facts[sources.file()];
        f.checked = true;
        f.boot = Has<Splash>(world) && Has<GameCtrl>(world);
        f.level = Has<Gameplay>(world);
        for (const auto& o : world.objects())
          if (o->alive())
            for (const Gameplay* g : o->GetComponents<Gameplay>())
              for (const auto& rec : g->lstEventos)
                if (rec) listed.insert(rec->assetName);
        CheckGameRules(world, sources, out, &content);
      });
  const auto& names = content.sceneNames();
  const std::string build = content.dir() + "/build.json";
  // Indexing the map creates a blank entry for a scene that never got checked, so callers must
  // test `checked` before they trust the other facts.
  auto factsOf = [&](size_t i) { return facts[content.dir() + "/scenes/" + names[i] + ".json"]; };
  if (factsOf(0).checked && !factsOf(0).boot)
    errors.push_back(build + ": /scenes/0: expected the boot scene first (one with Splash and GameCtrl), \"" +
                     names[0] + "\" is not");
  for (size_t i = 1; i < names.size(); ++i) {
    // With three scenes, 1 and 2 must each have a Gameplay. A scene that did not load is passed
    // over here, since its missing director would be a false finding.
    const SceneFacts f = factsOf(i);
    if (f.checked && !f.level)
      errors.push_back(build + ": /scenes/" + std::to_string(i) +
                       ": expected a level scene (one with a Gameplay) "
                       "after the boot scene, \"" +
                       names[i] + "\" has none");
  }
  if (names.size() < 2) errors.push_back(build + ": /scenes: expected at least one level scene after the boot scene");
  CheckResourceRoots(content, errors);
  CheckFeelSettings(content, errors);
  // A scene that failed to load lists nothing, which would make its records look unused.
  bool allScenes = true;
  for (size_t i = 0; i < names.size(); ++i) allScenes = allScenes && factsOf(i).checked;
  // One unchecked scene turns the whole record check off, including its icon and ButtonType
  // findings, so those can appear only after the scene loads again.
  if (allScenes) CheckRecords(content, listed, errors);
  return engine::WithPositions(std::move(errors));
}

std::vector<std::string> ValidateContent(const std::string& dir, const engine::TypeRegistry& types) {
  std::vector<std::string> errors;
  auto content = engine::Content::Open(dir, types, errors);
  if (!content) return engine::WithPositions(std::move(errors));
  // These lines already have their positions from the inner call, so they are copied as they are.
  for (auto& e : ValidateContent(*content)) errors.push_back(e);
  return errors;
}
