#pragma once
#include <string>
#include <vector>

// One play of a level: the right answers, or one wrong answer with the right ones elsewhere.
struct VerifyPlay {
  int stop = 0;         // the stop answered wrong; 0 for the right answers everywhere
  int option = 0;       // its idToma
  std::string record;   // its record ("level02/stop1-plead")
  std::string nombre;   // the record's name
  std::string answers;  // as run --answers takes them
  std::string skipped;  // why it was not played (a player cannot choose it), else ""
  bool ended = false;   // won or lost within the play's cap
  bool won = false;
  std::string failed;  // the run itself failed (its exit status and message)
  double seconds = 0;  // game seconds from the scene load to the result
  int stopsPassed = 0, stops = 0;
  int lastStop = 0;     // the last stop that opened
  int firstMissed = 0;  // the first stop of the level not answered right; 0 when none
  int deaths = 0;       // everyone who died, the hero included
  bool heroDied = false;
  int hostagesFreed = 0;  // freed and still alive at the end
  struct Death {
    std::string name;
    int afterStop = 0;  // the last stop opened before it
  };
  std::vector<Death> hostagesDead;
};

// One level: its plan from the records and every play of it.
struct VerifyLevel {
  int scene = 0;
  std::string name, file;
  std::string hero;  // the hero's object name (his tag changes with his form)
  int stops = 0, hostages = 0;
  bool tutorial = false;
  std::vector<VerifyPlay> plays;  // the right answers first, then by stop and option
};

struct VerifyReport {
  std::vector<std::string> errors;  // the content is unusable (as check says) or the command line
  bool badScene = false;            // errors are about --scene
  std::vector<VerifyLevel> levels;
  std::vector<std::string> faults;  // "file: stop N: ..." per level that cannot be won as authored
  double wallSeconds = 0;
};

struct VerifySetup {
  std::string contentDir;
  int scene = -1;       // -1: every level of the build
  std::string program;  // the freezeframe executable that plays each answer
  int jobs = 0;
  long playFrames = 60L * 60 * 5;  // a play still going after these frames never ends (five minutes)         // plays
                                   // at once; 0: one per processor
};

// Plays every level's right answers and each wrong answer on its own, in parallel child
// processes of `program run`, and judges the outcomes.
VerifyReport VerifyLevels(const VerifySetup& setup);

// The report as `freezeframe verify` prints it: a block per level, a line per play.
std::string FormatLevel(const VerifyLevel& level);
