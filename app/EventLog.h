#pragma once
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RunLog.h"

// The `--events` file: every run-log record as one JSON line, written as it happens so a long
// run keeps nothing in memory.
class EventLogFile {
 public:
  // False when the file cannot be created; checked before the run starts.
  bool Open(const std::string& path);
  void Attach(engine::RunLog& log);
  // Also hands each record to `see` (before Attach); a log never opened writes no file.
  void Observe(std::function<void(const engine::RunLog::Record&)> see);
  bool Close();  // false when anything failed to write

 private:
  std::ofstream out_;
  std::vector<std::function<void(const engine::RunLog::Record&)>> observers_;
};
