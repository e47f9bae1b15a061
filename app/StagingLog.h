#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/RunLog.h"
#include "game/rules/Staging.h"

namespace engine {
class World;
}

// The `--staging` file: for each stop played, what its answer acted on and where the player saw
// it when the buttons appeared (one JSON line per stop, written when the next stop opens or the
// level ends). `verify` reads it to fault stops whose targets are off screen.
class StagingLog {
 public:
  bool Open(const std::string& path);  // false when the file cannot be created
  // Each run-log record as it is made; they are judged after the frame.
  void See(const engine::RunLog::Record& record);
  // After each frame, with the world as that frame left it.
  void AfterFrame(engine::World& world);
  bool Close();  // writes the open stop; false when anything failed to write

  // One closed stop's line, without the newline.
  static std::string Line(const std::string& scene, const staging::StopStaging& stop);

 private:
  void CloseStop();

  std::ofstream out_;
  std::vector<engine::RunLog::Record> pending_;
  staging::StopStaging stop_;
  std::string scene_;
};
