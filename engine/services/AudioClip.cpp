#include "engine/services/AudioClip.h"

#include <filesystem>

namespace engine {

namespace {

// Only a plain relative name below the audio folder: content must not reach other files.
bool IsSafeRelative(const std::string& name) {
  if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  const std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

std::string AudioClip::OnLoaded(const std::string& contentDir) {
  const std::string where = "audio/" + assetName + ": field \"file\": ";
  if (!IsSafeRelative(file))
    return where + "expected a WAV file name relative to content/audio/ (no '..', no absolute path), got '" + file +
           "'";
  const std::string path = (std::filesystem::path(contentDir) / "audio" / file).string();
  if (std::string e = ReadWavFile(path, info_, samples_); !e.empty()) return where + e;
  return {};
}

}  // namespace engine
