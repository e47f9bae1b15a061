#pragma once
#include <fstream>
#include <string>

namespace engine {
class RunLog;
}

// The `--events` file: every run-log record as one JSON line, written as it happens so a long
// run keeps nothing in memory.
class EventLogFile {
 public:
  // False when the file cannot be created; checked before the run starts.
  bool Open(const std::string& path);
  void Attach(engine::RunLog& log);
  bool Close();  // false when anything failed to write

 private:
  std::ofstream out_;
};
