// What measuring a picture before it is decoded costs beside the decode:
// the plan of the busiest wall at 1920 pixels wide, and the wall planned
// and rasterised at that width; and a picture at the edge of the budget
// (a hundred rectangles over a 1024-pixel raster) rasterised.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "platform/core/file_text.hpp"
#include "platform/render/picture_budget.hpp"
#include "platform/render/pictures.hpp"

namespace {

std::string wall() {
  std::string text, why;
  platform::readTextFile(std::string(VELMOSS_SOURCE_DIR) + "/assets/house/images/walls/f3.svg", text, why);
  return text;
}

void BM_PlanWallAt1920(benchmark::State& state) {
  const std::string bytes = wall();
  for (auto _ : state) benchmark::DoNotOptimize(platform::planPicture(bytes, 1920, {}).cost.work);
}
BENCHMARK(BM_PlanWallAt1920)->Unit(benchmark::kMicrosecond);

void BM_DecodeWallAt1920(benchmark::State& state) {
  const std::string bytes = wall();
  for (auto _ : state) {
    SDL_Surface* s = platform::decodePictureBytes(bytes, 1920, {});
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_DecodeWallAt1920)->Unit(benchmark::kMillisecond);

void BM_DecodeAtTheEdgeOfTheBudget(benchmark::State& state) {
  std::string bytes = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\">";
  for (int i = 0; i < 100; ++i) bytes += "<rect width=\"4096\" height=\"4096\" fill=\"#ff000080\"/>";
  bytes += "</svg>";
  for (auto _ : state) {
    SDL_Surface* s = platform::decodePictureBytes(bytes, 0, {});
    benchmark::DoNotOptimize(s);
    state.counters["width"] = s ? s->w : 0;
    SDL_FreeSurface(s);
  }
}
BENCHMARK(BM_DecodeAtTheEdgeOfTheBudget)->Unit(benchmark::kMillisecond);

}  // namespace
