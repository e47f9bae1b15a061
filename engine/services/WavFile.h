#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What a WAV file's header says about its samples.
struct WavInfo {
  int format = 0;  // 1 integer PCM, 3 IEEE float
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  size_t dataOffset = 0;  // byte offset of the samples in the file
  size_t dataSize = 0;
  size_t frames() const { return channels && bitsPerSample ? dataSize / (size_t(channels) * bitsPerSample / 8) : 0; }
  double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0; }
};

// Checks a whole WAV file held in `bytes`; "" when it is a usable PCM or float WAV, else an
// error naming the byte offset and what was expected there.
std::string ParseWav(const std::vector<uint8_t>& bytes, WavInfo& info);

// Larger sound files are refused unread: over six minutes of 16-bit stereo at 44.1 kHz.
inline constexpr size_t kMaxWavBytes = size_t{64} << 20;

// Reads and checks the file at `path`; the error names the file and, when it is not a regular
// file within kMaxWavBytes, what is there instead.
std::string ReadWavFile(const std::string& path, WavInfo& info, std::vector<uint8_t>& samples);

}  // namespace engine
