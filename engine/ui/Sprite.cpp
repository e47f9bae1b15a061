/*
 * Checks a loaded sprite's image name and resolves it to a path on disk. An empty result means the
 * sprite is accepted; otherwise the text names the asset and what was expected.
 */
#include "engine/ui/Sprite.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/FileRead.h"

namespace engine {

std::string Sprite::OnLoaded(const std::string& contentDir) {
  // Cleared first, so a load that fails or has no image leaves no earlier path behind.
  imagePath_.clear();
  if (image.empty()) return {};
  const std::string where = "sprites/" + assetName + ": field \"image\": ";
  if (!IsPlainRelativePath(image) || std::filesystem::path(image).extension() != ".svg")
    return where + "expected an .svg file name relative to content/sprites/ (no '..', no absolute path), got '" +
           image + "'";
  const std::filesystem::path path = std::filesystem::path(contentDir) / "sprites" / image;
  std::ifstream in(path, std::ios::binary);
  if (!in) return where + "expected the file " + path.string() + ", which cannot be opened";
  // Enough of the head to tell an SVG document from some other file under that name.
  std::string head(512, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A shorter file ends the read early; trimming to the bytes read keeps the zero padding out of
  // the search.
  head.resize(static_cast<size_t>(in.gcount()));
  if (head.find("<svg") == std::string::npos)
    return where + "expected an SVG document in " + path.string() + ", found no <svg element at its start";
  imagePath_ = path.string();
  return {};
}

}  // namespace engine
