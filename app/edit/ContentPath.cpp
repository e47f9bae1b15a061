/*
 * Turns a path requested by the page into a real path inside the content folder, or refuses it
 * with a reason. ConfinePath first judges the text alone, part by part, and only then asks the
 * file system to resolve symlinks and compare the result with the resolved root. An existing file
 * and a new name take separate branches, because only the first can be resolved whole.
 */
#include "app/edit/ContentPath.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr size_t kMaxPathLength = 512;

// An empty part is refused too, which rules out "a//b" and a trailing slash.
bool SafePart(std::string_view part) {
  if (part.empty() || part.front() == '.') return false;
  return std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-' || c == '.';
  });
}

// Compares whole path components, so "/a/content2" is not within "/a/content". Both paths must
// already be resolved, since symlinks are not followed here.
bool Within(const fs::path& path, const fs::path& dir) {
  return std::mismatch(dir.begin(), dir.end(), path.begin(), path.end()).first == dir.end();
}
}  // namespace

bool ConfinePath(const fs::path& root, std::string_view request, bool mustExist, fs::path& out, std::string& error) {
  const std::string shown = "'" + std::string(request.substr(0, 80)) + (request.size() > 80 ? "...'" : "'");
  if (request.empty() || request.size() > kMaxPathLength) {
    error = "expected a path inside the content folder of at most 512 characters, got " + shown;
    return false;
  }
  if (request.front() == '/') {
    error = "expected a path relative to the content folder, got the absolute path " + shown;
    return false;
  }
  size_t start = 0;
  // The `<=` lets a trailing slash yield one last empty part: for "a/", start becomes 2, equal to
  // the size, and SafePart refuses the empty rest.
  while (start <= request.size()) {
    const size_t slash = std::min(request.find('/', start), request.size());
    const std::string_view part = request.substr(start, slash - start);
    // SafePart would refuse these as well; testing them first gives the clearer message.
    if (part == ".." || part == ".") {
      error = "expected a path inside the content folder, got " + shown + " (no '.' or '..' parts)";
      return false;
    }
    if (!SafePart(part)) {
      error =
          "expected a path of names made of letters, digits, spaces, '_', '-' and '.', not starting with '.', got " +
          shown;
      return false;
    }
    start = slash + 1;
  }
  std::error_code ec;
  // The root is resolved as well, or a root reached through a symlink would never match the
  // resolved paths below.
  const fs::path base = fs::canonical(root, ec);
  if (ec) {
    error = "the content folder " + root.string() + " cannot be resolved: " + ec.message();
    return false;
  }
  const fs::path candidate = base / fs::path(std::string(request));
  // Looks at the name itself without following it, so a dangling symlink counts as existing and is
  // refused below instead of passing for a free name.
  const fs::file_status link = fs::symlink_status(candidate, ec);
  if (fs::exists(link)) {
    const fs::path resolved = fs::canonical(candidate, ec);
    if (ec) {
      error = shown + " is a symlink that leads nowhere";
      return false;
    }
    if (!Within(resolved, base)) {
      error = shown + " leads outside the content folder (through a symlink)";
      return false;
    }
    if (!fs::is_regular_file(resolved, ec)) {
      error = "expected a file, got " + shown + " which is not a regular file";
      return false;
    }
    // For a symlink this is its target, so the caller works on the real file and the link stays.
    out = resolved;
    return true;
  }
  if (mustExist) {
    error = "there is no " + shown + " in the content folder";
    return false;
  }
  // The name does not exist yet and cannot be resolved, so its folder is resolved instead and the
  // bare name is added back.
  const fs::path folder = fs::canonical(candidate.parent_path(), ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = "the folder of " + shown + " does not exist in the content folder";
    return false;
  }
  if (!Within(folder, base)) {
    error = shown + " leads outside the content folder (through a symlink)";
    return false;
  }
  out = folder / candidate.filename();
  return true;
}
