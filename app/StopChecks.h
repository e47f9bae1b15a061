#pragma once
#include <string>
#include <vector>

// What the right answers' play showed of one stop, for the checks that judge a stop.
struct StopView {
  std::string levelFile;  // the scene file, as faults name it
  std::string sceneName;
  int stop = 0;                // from 1
  std::vector<long> openedAt;  // frames at which this stop opened
  long answeredAt = -1;        // frame of its select record, -1 when never answered
  std::string eventsFile;      // the play's run log
  std::string stagingFile;     // its staging file (run --staging): where the stop's targets were seen
};

// Every per-stop check of `verify`: one fault line ("file: stop N: ...") per problem: a stop that
// does not open exactly once, and what its right answer acts on seen off the safe area, behind the
// camera or behind scenery as its buttons appear.
void CheckStop(const StopView& view, std::vector<std::string>& faults);
