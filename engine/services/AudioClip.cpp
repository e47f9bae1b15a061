/*
 * Checks a clip's file name and reads its WAV data at load, returning an empty string on success
 * or an error naming the asset.
 */
#include "engine/services/AudioClip.h"

#include <filesystem>

#include "engine/core/FileRead.h"

namespace engine {

std::string AudioClip::OnLoaded(const std::string& contentDir) {
  const std::string where = "audio/" + assetName + ": field \"file\": ";
  // Checked before the path is built and opened.
  if (!IsPlainRelativePath(file))
    return where + "expected a WAV file name relative to content/audio/ (no '..', no absolute path), got '" + file +
           "'";
  const std::string path = (std::filesystem::path(contentDir) / "audio" / file).string();
  if (std::string e = ReadWavFile(path, info_, samples_); !e.empty()) return where + e;
  return {};
}

}  // namespace engine
