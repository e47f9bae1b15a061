// Cost of validating content: the shipped folder as `check`, `run` and `play` do at start,
// and an asset file of many keys, whose load must grow with its size, not its square.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/EngineTypes.h"
#include "engine/data/Content.h"
#include "game/GameTypes.h"
#include "game/core/Eventos.h"
#include "game/rules/ContentRules.h"

namespace {

// Built once, on the first call, and shared by both benchmarks.
engine::TypeRegistry& Types() {
  static engine::TypeRegistry types = [] {
    engine::TypeRegistry t;
    engine::RegisterEngineTypes(t);
    RegisterGameTypes(t);
    return t;
  }();
  return types;
}

void ShippedContent(benchmark::State& state) {
  const std::string dir = std::string(FF_SOURCE_DIR) + "/content";
  for (auto _ : state) benchmark::DoNotOptimize(ValidateContent(dir, Types()));
}
BENCHMARK(ShippedContent)->Unit(benchmark::kMillisecond);

// Writes a throwaway content folder with one empty scene and one file of range(0) records, then
// times opening and checking it. For 2 records the file holds the keys "k0" and "k1".
void ManyRecords(benchmark::State& state) {
  std::string root = (std::filesystem::temp_directory_path() / "ff-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) return state.SkipWithError("no temp folder");
  std::filesystem::create_directories(root + "/scenes");
  std::filesystem::create_directories(root + "/records");
  std::ofstream(root + "/build.json") << R"({"scenes": ["s"]})";
  std::ofstream(root + "/scenes/s.json") << R"({"objects": []})";
  {
    // The inner block closes the stream, so the whole file is on disk before the timed loop opens
    // it.
    std::ofstream out(root + "/records/many.json");
    out << "{";
    for (int64_t i = 0; i < state.range(0); ++i)
      out << (i ? "," : "") << "\"k" << i << R"(": {"idEvento": 1, "idToma": 3})";
    out << "}";
  }
  for (auto _ : state) {
    std::vector<std::string> errors;
    auto content = engine::Content::Open(root, Types(), errors);
    benchmark::DoNotOptimize(content->Check());
  }
  // Gives the record count to the complexity fit, which relates time to size across the runs.
  state.SetComplexityN(state.range(0));
  std::filesystem::remove_all(root);
}
// Runs with 1024, 4096, 16384 and 65536 records; linear cost shows as about four times the time
// per step, quadratic as about sixteen.
BENCHMARK(ManyRecords)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
