#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

namespace engine {

// One thing an audio source did.
struct SoundRecord {
  enum class Kind { Play, OneShot, Stop };
  Kind kind = Kind::OneShot;
  std::string clip;    // clip name; empty for a stop
  std::string object;  // name of the source's scene object
  double time = 0;     // game seconds
  long frame = 0;
  float volume = 1;
  bool loop = false;
};

// The audio output of headless runs: keeps every play and stop in order. The window's sound
// output listens to `played`.
class AudioRecorder : public Subsystem {
 public:
  void Record(SoundRecord record);
  // Plays and one-shots of the clip.
  size_t Count(std::string_view clip) const;
  void Clear() { records.clear(); }

  std::vector<SoundRecord> records;
  Event<const SoundRecord&> played;
};

}  // namespace engine
