#include "engine/services/AudioRecorder.h"

namespace engine {

void AudioRecorder::Record(SoundRecord record) {
  records.push_back(record);
  played.Raise(record);  // our copy: a listener may record again and move the vector
}

size_t AudioRecorder::Count(std::string_view clip) const {
  size_t n = 0;
  for (const auto& r : records) n += r.kind != SoundRecord::Kind::Stop && r.clip == clip;
  return n;
}

}  // namespace engine
