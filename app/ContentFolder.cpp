#include "app/ContentFolder.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

#if defined(FF_SOURCE_CONTENT) && defined(FF_BUILD_DIR)
namespace {

// Whether `path` lies inside `dir`, both resolved; a missing `dir` holds nothing.
bool Inside(const fs::path& path, const fs::path& dir) {
  std::error_code ec;
  fs::path d = fs::weakly_canonical(dir, ec);
  if (ec || !fs::is_directory(d, ec)) return false;
  if (!d.has_filename()) d = d.parent_path();
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec) return false;
  return std::mismatch(d.begin(), d.end(), p.begin(), p.end()).first == d.end();
}

}  // namespace
#endif

std::string DefaultContentDirFor(const fs::path& exe) {
  // Without a known executable, the folder the game is started from, as before any install.
  if (exe.empty()) return "content";
  const fs::path installed = (exe.parent_path() / FF_INSTALLED_CONTENT).lexically_normal();
  std::error_code ec;
  if (fs::exists(installed / "build.json", ec)) return installed.string();
#if defined(FF_SOURCE_CONTENT) && defined(FF_BUILD_DIR)
  if (Inside(exe, FF_BUILD_DIR)) return FF_SOURCE_CONTENT;
#endif
  // Named even when missing, so the error says where an installed game keeps its content.
  return installed.string();
}

std::string DefaultContentDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return DefaultContentDirFor(ec ? fs::path() : exe);
}
