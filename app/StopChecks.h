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
  std::string traceFile;       // its trace; written only when StopChecksReadTrace()
};

// True when some per-stop check reads the right answers' trace (which makes those plays slower).
bool StopChecksReadTrace();

// Every per-stop check of `verify`: one fault line ("file: stop N: ...") per problem. Checks of
// what a stop looks like (its targets on screen) belong here beside the others.
void CheckStop(const StopView& view, std::vector<std::string>& faults);
