/*
 * Validates a WAV file in memory and extracts its sample bytes. ReadWavFile loads the file,
 * ParseWav walks its chunks and hands the format chunk to ParseFormat, and the walk ends at the
 * first data chunk. Errors travel up as text, with an empty string meaning success, and each level
 * adds its own context in front.
 */
#include "engine/services/WavFile.h"

#include <cstring>

#include "engine/core/FileRead.h"

namespace engine {

namespace {

// Little-endian whatever the host: bytes 44 AC 00 00 give 44100. These readers do no bounds check,
// so callers must have checked the size first.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
bool Tag(const std::vector<uint8_t>& b, size_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

std::string At(size_t offset, const std::string& what) { return "at byte " + std::to_string(offset) + ": " + what; }

std::string ParseFormat(const std::vector<uint8_t>& b, size_t at, size_t size, WavInfo& info) {
  if (size < 16) return At(at, "expected a 'fmt ' chunk of at least 16 bytes, got " + std::to_string(size));
  int format = U16(b, at);
  // The sub-format occupies bytes 24 and 25 of the chunk, hence the minimum of 26.
  if (format == 0xFFFE && size >= 26) format = U16(b, at + 24);  // extensible: the sub-format's first field
  info.format = format;
  info.channels = U16(b, at + 2);
  info.sampleRate = static_cast<int>(U32(b, at + 4));
  info.bitsPerSample = U16(b, at + 14);
  const int blockAlign = U16(b, at + 12);
  if (format != 1 && format != 3)
    return At(at, "expected PCM (1) or float (3) samples, got format " + std::to_string(format));
  if (info.channels < 1 || info.channels > 8)
    return At(at + 2, "expected 1 to 8 channels, got " + std::to_string(info.channels));
  // Tests the raw unsigned value, since the int stored in info could turn negative for huge rates.
  if (U32(b, at + 4) < 1 || U32(b, at + 4) > 384000)
    return At(at + 4, "expected a sample rate of 1 to 384000 Hz, got " + std::to_string(U32(b, at + 4)));
  const int bits = info.bitsPerSample;
  const bool bitsOk = format == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bitsOk) return At(at + 14, "expected 8, 16, 24 or 32 bits (32 or 64 for float), got " + std::to_string(bits));
  // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes per frame.
  if (blockAlign != info.channels * bits / 8)
    return At(at + 12, "expected a block size of " + std::to_string(info.channels * bits / 8) + " bytes, got " +
                           std::to_string(blockAlign));
  return {};
}

}  // namespace

std::string ParseWav(const std::vector<uint8_t>& b, WavInfo& info) {
  info = {};
  if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE"))
    return At(0, "expected a 'RIFF' header of type 'WAVE'");
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // The loop condition ensures body <= b.size(), so the subtraction cannot wrap, whereas adding
    // body and size could where size_t is 32 bits.
    if (size > b.size() - body)
      return At(at, "chunk claims " + std::to_string(size) + " bytes but only " + std::to_string(b.size() - body) +
                        " follow (file cut short?)");
    if (Tag(b, at, "fmt ")) {
      if (std::string e = ParseFormat(b, body, size, info); !e.empty()) return e;
      haveFormat = true;
    } else if (Tag(b, at, "data")) {
      // Without a checked format, frameBytes would be 0 and the remainder below would divide by
      // zero.
      if (!haveFormat) return At(at, "expected the 'fmt ' chunk before the 'data' chunk");
      const size_t frameBytes = size_t(info.channels) * info.bitsPerSample / 8;
      if (size % frameBytes != 0)
        return At(at, "expected sample data in whole frames of " + std::to_string(frameBytes) + " bytes, got " +
                          std::to_string(size) + " bytes");
      info.dataOffset = body;
      info.dataSize = size;
      return {};
    }
    // A 5-byte chunk advances by 6. A missing final pad byte puts `at` past the end, which just
    // ends the loop.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return At(b.size(), haveFormat ? "expected a 'data' chunk" : "expected a 'fmt ' chunk");
}

std::string ReadWavFile(const std::string& path, WavInfo& info, std::vector<uint8_t>& samples) {
  info = {};
  // Cleared first, so samples is empty after any error; info may still hold the fields read before
  // the error.
  samples.clear();
  std::vector<uint8_t> bytes;
  if (const FileRefusal refused = ReadRegularFile(path, kMaxWavBytes, bytes))
    return path + ": " + ExpectedFile(refused, "a WAV file");
  if (std::string e = ParseWav(bytes, info); !e.empty()) return path + ": not a usable WAV file, " + e;
  // ParseWav has checked that this range lies within the file. dataOffset still counts from the
  // start of the file, not of samples.
  samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(info.dataOffset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(info.dataOffset + info.dataSize));
  return {};
}

}  // namespace engine
