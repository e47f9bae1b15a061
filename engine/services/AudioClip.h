#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/WavFile.h"

namespace engine {

// A sound: a WAV file under content/audio/, checked and read when the asset loads.
class AudioClip : public Asset {
 public:
  // File name relative to content/audio/, e.g. "pass.wav".
  std::string file;

  static void Describe(TypeBuilder<AudioClip>& b) {
    b.Field("file", &AudioClip::file).Doc("the sound's WAV file, relative to audio/");
  }
  std::string OnLoaded(const std::string& contentDir) override;

  // The name records and logs use: the asset name, else the file.
  const std::string& name() const { return assetName.empty() ? file : assetName; }
  float length() const { return static_cast<float>(info_.seconds()); }
  const WavInfo& info() const { return info_; }
  const std::vector<uint8_t>& samples() const { return samples_; }

  // A clip that is not read from a file (tests, generated sounds).
  void SetSound(const WavInfo& info, std::vector<uint8_t> samples) {
    info_ = info;
    samples_ = std::move(samples);
  }

 private:
  WavInfo info_;
  std::vector<uint8_t> samples_;
};

}  // namespace engine
