/*
 * Checks that levels can be played through by planning, running and judging a set of plays for
 * each one. VerifyLevels validates the content first, then ReadPlan turns a level's records into
 * plays, and Play runs those that are not skipped in child processes. The child's event log is the
 * way back: ReadLog fills the VerifyPlay from it, and Judge turns the filled play into faults. A
 * play with stop 0 is the one with the right answers and is held to stricter rules. FormatLevel
 * only prints what the earlier steps left in the level.
 */
#include "app/Verify.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "app/ChildRun.h"
#include "app/Session.h"
#include "app/StopChecks.h"
#include "engine/core/World.h"
#include "engine/data/Content.h"
#include "game/characters/InocentController.h"
#include "game/core/Eventos.h"
#include "game/hero/PlayerController.h"
#include "game/level/Gameplay.h"
#include "game/rules/ContentRules.h"

namespace fs = std::filesystem;

namespace {

// Reads the level's stops and options from its director, built but not awoken.
bool ReadPlan(engine::Content& content, int scene, VerifyLevel& level, std::vector<std::string>& errors) {
  // The world lives only as long as this call, so everything the plan needs is copied into `level`
  // as strings and numbers.
  engine::World world(content.types());
  content.Install(world);
  level.scene = scene;
  level.name = content.sceneNames()[static_cast<size_t>(scene)];
  level.file = content.dir() + "/scenes/" + level.name + ".json";
  // Build errors do not end the reading here; VerifyLevels gathers those of the chosen levels and
  // stops before any play starts.
  for (auto& e : content.BuildScene(world, scene, false)) errors.push_back(std::move(e));
  const Gameplay* director = nullptr;
  for (const auto& o : world.objects()) {
    if (!o->alive()) continue;
    // The first director found is kept, but the loop goes on because the hero and the hostages may
    // come later in the list.
    if (!director) director = o->GetComponent<Gameplay>();
    if (level.hero.empty() && o->GetComponent<PlayerController>()) level.hero = o->name();
    level.hostages += o->GetComponent<InocentController>() ? 1 : 0;
  }
  if (!director) {
    errors.push_back(level.file + ": no level director; expected a LevelDirector placed in every level scene");
    return false;
  }
  level.stops = director->totalEvents;
  level.tutorial = director->tutorial;
  // Keyed by stop, so the answers come out in stop order whatever the order of the records. If two
  // records are right for one stop, emplace keeps the first.
  std::map<int, std::string> right;
  std::vector<const Eventos*> wrong;
  for (const auto& ref : director->lstEventos) {
    const Eventos* e = ref.get();
    if (!e) continue;
    if (e->correctChoise) right.emplace(e->idEvento, std::to_string(e->idEvento) + ":" + std::to_string(e->idToma));
    else wrong.push_back(e);
  }
  std::string answers;
  // Options 2 at stop 1 and 0 at stop 2 give "1:2,2:0".
  for (const auto& [stop, pair] : right) answers += (answers.empty() ? "" : ",") + pair;
  VerifyPlay rightPlay;
  rightPlay.answers = answers;
  // Its stop stays 0, which is how VerifyLevels, Judge and FormatLevel recognise the right
  // answers' play.
  level.plays.push_back(rightPlay);
  std::stable_sort(wrong.begin(), wrong.end(), [](const Eventos* a, const Eventos* b) {
    return a->idEvento != b->idEvento ? a->idEvento < b->idEvento : a->idToma < b->idToma;
  });
  for (const Eventos* e : wrong) {
    VerifyPlay p;
    p.stop = e->idEvento;
    p.option = e->idToma;
    p.record = e->assetName;
    p.nombre = e->nombre;
    // The wrong pair goes first and the right pair of the same stop is left out, so no stop is
    // answered twice. With right answers 1:2 and 2:0, the wrong option 1 of stop 2 gives
    // "2:1,1:2".
    p.answers = std::to_string(e->idEvento) + ":" + std::to_string(e->idToma);
    for (const auto& [stop, pair] : right)
      if (stop != e->idEvento) p.answers += "," + pair;
    // What no player can pick is not played: the tutorial's countdown never runs out.
    if (e->disabled) p.skipped = "its button is disabled";
    else if (!e->ButtonType && level.tutorial) p.skipped = "no button, and a tutorial's countdown never runs out";
    // Skipped plays are kept in the plan too, so that FormatLevel can say why they were not
    // played.
    level.plays.push_back(p);
  }
  return true;
}

// Frame numbers taken from the log, by stop. A stop can open more than once, so `opened` keeps a
// list, while `answered` keeps one frame.
struct Logged {
  std::map<int, std::vector<long>> opened;
  std::map<int, long> answered;
  std::set<int> right;  // stops answered right
};

// Fills `play` from the run's log, up to the level's result.
Logged ReadLog(const std::string& path, const std::string& hero, VerifyPlay& play) {
  Logged logged;
  std::ifstream in(path);
  std::set<std::string> freed, dead;
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions turns a broken line, such as one cut short when the child died,
    // into a value that is not an object, and the next line skips it.
    const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    if (!r.is_object()) continue;
    const std::string kind = r.value("kind", "");
    const long frame = r.value("frame", -1L);
    if (kind == "stop") {
      play.lastStop = r.value("stop", 0);
      logged.opened[play.lastStop].push_back(frame);
    } else if (kind == "select") {
      // emplace keeps the frame of the first answer to a stop; a correct answer given later still
      // puts the stop in `right`.
      logged.answered.emplace(r.value("stop", 0), frame);
      if (r.value("correct", false)) logged.right.insert(r.value("stop", 0));
    } else if (kind == "death") {
      ++play.deaths;
      const std::string tag = r.value("tag", "");
      if (tag == "Player" || r.value("object", "") == hero) play.heroDied = true;
      // `dead` is shared with the "hostage" records below, so a hostage reported by both kinds of
      // record is listed once, at the stop open when the first one was read.
      if (tag == "Inocent" && dead.insert(r.value("object", "")).second)
        play.hostagesDead.push_back({r.value("object", ""), play.lastStop});
    } else if (kind == "hostage") {
      const std::string who = r.value("object", ""), state = r.value("state", "");
      if (state == "freed") freed.insert(who);
      // A hostage who is freed and then lost no longer counts, unless a later record frees him
      // again.
      if (state == "lost") freed.erase(who);
      if (state == "dead" && dead.insert(who).second) play.hostagesDead.push_back({who, play.lastStop});
    } else if (kind == "level") {
      play.ended = true;
      play.won = r.value("result", "") == "won";
      play.seconds = r.value("seconds", 0.0);
      play.stopsPassed = r.value("stopsPassed", 0);
      play.stops = r.value("stops", 0);
      // The result closes the play; whatever the log holds after it must not change the counts.
      break;
    }
  }
  // Done after the loop, so a hostage who was freed and died is not counted as freed, whichever
  // record came first.
  for (const std::string& who : dead) freed.erase(who);
  play.hostagesFreed = static_cast<int>(freed.size());
  return logged;
}

// "5 minutes of play", "300 frames of play".
std::string PlayTime(long frames) {
  // Counts 3600 frames to the minute: 18000 frames give "5 minutes of play", while 300 do not
  // divide evenly and stay as frames.
  return frames % 3600 == 0 ? std::to_string(frames / 3600) + " minutes of play"
                            : std::to_string(frames) + " frames of play";
}

// Without a newline, find returns npos and substr gives the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Plays one answer set in a child process; with `faults`, also runs the per-stop checks.
void Play(const VerifySetup& setup, const std::string& contentDir, const VerifyLevel& level, VerifyPlay& play,
          std::vector<std::string>* faults) {
  std::string pattern = (fs::temp_directory_path() / "ff-verify-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name. Each play has
  // its own folder, which keeps parallel children from sharing logs or saved data.
  if (!mkdtemp(pattern.data())) {
    play.failed = "cannot create a scratch folder in " + fs::temp_directory_path().string();
    return;
  }
  const std::string dir = pattern, events = dir + "/events.jsonl", staging = dir + "/staging.jsonl";
  std::vector<std::string> argv{setup.program, "run",
                                "--policy",    "correct",
                                "--scene",     std::to_string(level.scene),
                                "--frames",    std::to_string(setup.playFrames),
                                "--content",   contentDir,
                                "--data-dir",  dir + "/data",
                                "--events",    events};
  if (!play.answers.empty()) argv.insert(argv.end(), {"--answers", play.answers});
  // Only the right answers' play judges its stops, and only it needs to say where they were seen.
  if (faults) argv.insert(argv.end(), {"--staging", staging});
  const ChildResult r = RunChild(argv, dir);
  // The log is read even when the child failed, so that the fault can still name the last stop
  // that opened.
  const Logged logged = ReadLog(events, level.hero, play);
  // Counting down leaves the lowest missed stop as the last one written. With 3 stops and only the
  // first answered right, it is set to 3 and then to 2.
  for (int stop = level.stops; stop >= 1; --stop)
    if (!logged.right.count(stop)) play.firstMissed = stop;
  if (r.status != 0) {
    play.failed = "exit status " + std::to_string(r.status) + (r.err.empty() ? "" : ": " + FirstLine(r.err));
  } else {
    // The stops are judged on a right path that holds; one that does not is its own fault.
    if (faults && play.won)
      for (int stop = 1; stop <= level.stops; ++stop) {
        // The empty list and the -1 stay in place when the log has no opening or no answer for
        // this stop.
        StopView view{level.file, level.name, stop, {}, -1, events, staging};
        if (auto it = logged.opened.find(stop); it != logged.opened.end()) view.openedAt = it->second;
        if (auto it = logged.answered.find(stop); it != logged.answered.end()) view.answeredAt = it->second;
        CheckStop(view, *faults);
      }
  }
  std::error_code ec;
  // Comes last because the log and the staging file handed to CheckStop lie in this folder. With
  // the error code, a failed removal throws nothing and does not change the play.
  fs::remove_all(dir, ec);
}

// The faults of one play, each naming the scene file and the stop.
void Judge(const VerifySetup& setup, const VerifyLevel& level, const VerifyPlay& p, std::vector<std::string>& faults) {
  if (!p.skipped.empty()) return;
  // lastStop is 0 when the play ended or failed before any stop opened; such a fault is placed at
  // stop 1.
  const std::string at = level.file + ": stop " + std::to_string(std::max(p.lastStop, 1)) + ": ";
  const std::string who = p.stop == 0 ? "the right answers (" + p.answers + ")"
                                      : "option " + std::to_string(p.option) + " \"" + p.nombre + "\" (" + p.record +
                                            ", the right answers elsewhere)";
  if (!p.failed.empty()) {
    faults.push_back(at + who + ": the play failed, " + p.failed);
    return;
  }
  if (!p.ended) {
    // A wrong answer's play is placed at the stop it answers wrong, the right answers' play at the
    // last stop that opened.
    faults.push_back((p.stop ? level.file + ": stop " + std::to_string(p.stop) + ": " : at) + who +
                     ": the level never ends (still going after " + PlayTime(setup.playFrames) +
                     "); expected a win or a loss");
    return;
  }
  // A wrong answer may win or lose the level as long as the level ends; the rules below hold for
  // the right answers only.
  if (p.stop != 0) return;
  // A win still has to pass every stop, and the count in the log has to match the director's. A
  // log saying 3/3 for a level planned with 4 stops is a fault too.
  if (!p.won)
    faults.push_back(at + who + ": the level is lost (stops " + std::to_string(p.stopsPassed) + "/" +
                     std::to_string(p.stops) + (p.heroDied ? ", the hero died" : "") + "); expected a win");
  else if (p.stopsPassed != p.stops || p.stops != level.stops)
    faults.push_back(
        level.file + ": stop " + std::to_string(std::max(p.firstMissed, 1)) + ": " + who + ": won with stops " +
        std::to_string(p.stopsPassed) + "/" + std::to_string(p.stops) +
        (p.stops != level.stops ? " (the director's totalEvents is " + std::to_string(level.stops) + ")" : "") +
        "; expected every stop passed");
  // Checked for a lost play as well, so one play can yield the loss and a fault for each dead
  // hostage.
  for (const VerifyPlay::Death& d : p.hostagesDead)
    faults.push_back(level.file + ": stop " + std::to_string(std::max(d.afterStop, 1)) + ": " + who + ": hostage '" +
                     d.name + "' dies; expected every hostage to live on the right path");
}
}  // namespace

// Works in strict order: open, validate, check the scene number, read the plans, play, judge.
// Errors at any step before the plays return at once, with no play started and wallSeconds left at
// 0.
VerifyReport VerifyLevels(const VerifySetup& setup) {
  const auto start = std::chrono::steady_clock::now();
  VerifyReport report;
  engine::TypeRegistry types;
  RegisterAllTypes(types);
  auto content = engine::Content::Open(setup.contentDir, types, report.errors);
  if (!content) return report;
  report.errors = ValidateContent(*content);
  if (!report.errors.empty()) return report;
  const int scenes = static_cast<int>(content->sceneNames().size());
  // Scene 0 is not a level, so asking for it is refused, while a negative number means all levels.
  // With 5 scenes, 1 to 4 are accepted.
  if (setup.scene >= 0 && (setup.scene < 1 || setup.scene >= scenes)) {
    report.badScene = true;
    report.errors.push_back(scenes > 1 ? "expected a level scene from 1 to " + std::to_string(scenes - 1) + " (" +
                                             content->dir() + "/build.json)"
                                       : content->dir() + "/build.json has no level scene");
    return report;
  }
  // A chosen scene 3 runs the loop from 3 up to but not including 4; otherwise it goes from 1 to
  // the last scene.
  for (int scene = setup.scene > 0 ? setup.scene : 1; scene < (setup.scene > 0 ? setup.scene + 1 : scenes); ++scene) {
    VerifyLevel level;
    if (ReadPlan(*content, scene, level, report.errors)) report.levels.push_back(std::move(level));
  }
  if (!report.errors.empty()) return report;

  // Points into report.levels and its plays, so neither vector may grow once the jobs are made.
  // The stop faults are kept per job so that threads do not write to one shared list.
  struct Job {
    VerifyLevel* level;
    VerifyPlay* play;
    std::vector<std::string> stopFaults;
  };
  std::vector<Job> jobs;
  for (VerifyLevel& level : report.levels)
    for (VerifyPlay& play : level.plays)
      if (play.skipped.empty()) jobs.push_back({&level, &play, {}});
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  const int threads = setup.jobs > 0 ? setup.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  ForEachInParallel(static_cast<int>(jobs.size()), threads, [&](int k) {
    Job& j = jobs[static_cast<size_t>(k)];
    // Only the right answers' play gets a fault list, which also makes Play ask the child for the
    // staging file.
    Play(setup, content->dir(), *j.level, *j.play, j.play->stop == 0 ? &j.stopFaults : nullptr);
  });
  // Judged after the parallel part and in plan order, so the faults come out in the same order
  // whichever child finished first.
  for (const VerifyLevel& level : report.levels) {
    for (const VerifyPlay& play : level.plays) Judge(setup, level, play, report.faults);
    for (const Job& j : jobs)
      if (j.level == &level) report.faults.insert(report.faults.end(), j.stopFaults.begin(), j.stopFaults.end());
  }
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

std::string FormatLevel(const VerifyLevel& level) {
  std::ostringstream s;
  s << level.name << " (scene " << level.scene << ", " << level.file << ")\n";
  const auto label = [](const VerifyPlay& p) {
    return p.stop == 0
               ? "right answers " + p.answers
               : "stop " + std::to_string(p.stop) + " option " + std::to_string(p.option) + " \"" + p.nombre + "\"";
  };
  // The first pass finds the longest label and adds two spaces; the second pads each label to that
  // width so the results line up.
  size_t width = 0;
  for (const VerifyPlay& p : level.plays) width = std::max(width, label(p).size() + 2);
  for (const VerifyPlay& p : level.plays) {
    std::string what = label(p);
    what.resize(width, ' ');
    s << "  " << what;
    if (!p.skipped.empty()) {
      s << "not played: " << p.skipped << "\n";
      continue;
    }
    if (!p.failed.empty()) {
      s << "failed: " << p.failed << "\n";
      continue;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", p.seconds);
    // A play without an end has no result record to take its stop count from, so the total comes
    // from the plan and the seconds are shown as "-".
    s << (!p.ended ? "no end"
          : p.won  ? "won "
                   : "lost")
      << "  stops " << p.stopsPassed << "/" << (p.ended ? p.stops : level.stops) << "  seconds "
      << (p.ended ? seconds : "-") << "  deaths " << p.deaths << (p.heroDied ? " (hero)" : "") << "  hostages "
      << p.hostagesFreed << "/" << level.hostages << " freed";
    if (!p.hostagesDead.empty()) s << ", " << p.hostagesDead.size() << " dead";
    s << "\n";
  }
  return s.str();
}
