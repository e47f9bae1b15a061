#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Content.h"

struct Session;

// The designer's reload: reads the content folder again and, when every file and rule holds,
// switches the world to it and restarts the current scene at the end of the frame. Otherwise
// nothing changes: the running scene goes on and the report lists the errors.
class ContentReload {
 public:
  explicit ContentReload(Session& session) : session_(session) {}

  // True when the scene will restart from the fresh content; `report` says what happened.
  bool Reload(std::string& report);

 private:
  Session& session_;
  // Objects kept across scene loads may still point into earlier content.
  std::vector<std::unique_ptr<engine::Content>> retired_;
};
