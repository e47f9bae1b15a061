// libFuzzer driver for the WAV reader: any bytes give either an error or a header whose sample
// block lies inside the file and whose frames can all be read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/services/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  engine::WavInfo info;
  if (!engine::ParseWav(bytes, info).empty()) return 0;
  // What players of the clip rely on once it is accepted.
  if (info.channels <= 0 || info.sampleRate <= 0 || info.bitsPerSample <= 0) abort();
  if (info.dataOffset > bytes.size() || info.dataSize > bytes.size() - info.dataOffset) abort();
  const size_t frameBytes = size_t(info.channels) * info.bitsPerSample / 8;
  if (frameBytes == 0 || info.frames() * frameBytes > info.dataSize) abort();
  volatile uint8_t sink = 0;
  for (size_t f = 0; f < info.frames(); ++f) sink = sink ^ bytes[info.dataOffset + f * frameBytes + frameBytes - 1];
  return 0;
}
