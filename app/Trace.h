#pragma once
#include <fstream>
#include <string>

namespace engine {
class World;
}

// The `--trace` file: where things were, one JSON line per traced frame. The camera with its
// view-projection for the portrait canvas; every character, prop and power effect with its
// name, tag and position; a character's ragdoll pieces while its ragdoll is on.
class TraceFile {
 public:
  static constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;  // the portrait canvas

  // False when the file cannot be created; checked before the run starts. `every` > 0 writes
  // the frames whose number is a multiple of it.
  bool Open(const std::string& path, long every);
  // Call after each frame: writes it when its number is due.
  void Frame(const engine::World& world);
  bool Close();  // false when anything failed to write

  // One frame's line, without the newline.
  static std::string Line(const engine::World& world);

 private:
  std::ofstream out_;
  long every_ = 1;
};
