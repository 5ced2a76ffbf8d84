// The house read at the start: its data files parsed and checked against
// the record (BM_HouseLoad), and its rows matched to the loaded scenes, what
// derives from them worked out (BM_HouseMatch). Both come before the first
// frame, which must come within 150 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/library.hpp"

namespace {

const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";

void BM_HouseLoad(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> problems;
    auto house = velmoss::House::load(kAssets + "/house", problems);
    if (!house || !problems.empty()) state.SkipWithError("the house does not load");
    benchmark::DoNotOptimize(house);
  }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond);

void BM_HouseMatch(benchmark::State& state) {
  platform::Library library;
  if (!library.loadDirectories({kAssets + "/scenes", kAssets + "/house/scenes"}).ok()) {
    state.SkipWithError("the scenes do not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> problems;
    auto house = velmoss::House::load(kAssets + "/house", problems);
    state.ResumeTiming();
    if (!house || !house->check(library).empty()) state.SkipWithError("the house does not match its scenes");
  }
}
BENCHMARK(BM_HouseMatch)->Unit(benchmark::kMillisecond);

}  // namespace
