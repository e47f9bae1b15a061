// Inputs that once broke the content loader, kept as they were found (tests/fuzz/regressions):
// each loads to clear error lines, the first naming the broken file, with no crash and no hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/ContentInput.h"

namespace {

std::vector<std::string> Inputs() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(FF_SOURCE_DIR) + "/tests/fuzz/regressions/content", ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(FuzzRegression, EndsInErrorLinesNamingTheFile) {
  std::ifstream in(std::string(FF_SOURCE_DIR) + "/tests/fuzz/regressions/content/" + GetParam(), std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fuzzsupport::ContentInput input(std::string(FF_SOURCE_DIR) + "/content");
  const std::vector<std::string> errors = input.Run(bytes.data(), bytes.size());
  ASSERT_FALSE(errors.empty()) << "the input is broken content";
  // The first line is the mistake itself, in its file; later ones may be who referred to it.
  EXPECT_EQ(errors[0].rfind(input.root() + "/", 0), 0u) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, ::testing::ValuesIn(Inputs()), [](const auto& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});
