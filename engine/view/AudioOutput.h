#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioClip;
struct SoundRecord;

// The window's sound: mixes one-shots and looping sources to the default audio device.
class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // False (with the reason) when there is no audio device; the game then plays silent.
  bool Open(std::string& error);
  // Starts, or for a stop record ends, what an audio source did; `clip` is null for a stop.
  void Apply(const SoundRecord& record, const AudioClip* clip);
  size_t voices() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
