// Editing a copied content file in place, for tests that break or change one line of it.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Replaces the first `from` in the file with `to`; fails the test when `from` is not there.
inline void ReplaceInFile(const std::string& path, const std::string& from, const std::string& to) {
  std::ostringstream s;
  s << std::ifstream(path).rdbuf();
  std::string text = s.str();
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << path;
  text.replace(at, from.size(), to);
  std::ofstream(path) << text;
}

}  // namespace testsupport
