// The snow: one frame's update of 1,024 flakes, and the title screen drawn
// with its snow and slideshow picture by the software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>
#include <sstream>

#include "app/game_app.hpp"
#include "app/settings_defs.hpp"
#include "effects/snow_effect.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"
#include "platform/render/render.hpp"

namespace {

using namespace velmoss;

// Builds the effect on a bare clip with a hand-made host, with no game or renderer behind it, so
// the time is that of frame() alone.
void BM_SnowFrame1024Flakes(benchmark::State& state) {
  auto clip = platform::Clip::make("snow");
  SnowHost host;
  auto rng = std::make_shared<std::mt19937>(5);
  // The seed is fixed, so each run draws the same sequence. The lambda holds the generator by
  // shared pointer, so its copies advance one sequence and keep it alive.
  host.random = [rng] { return std::uniform_real_distribution<double>(0, 1)(*rng); };
  SnowEffect snow(*clip, host);
  snow.componentInspectorSetting(true);
  snow.numOfFlakes = 1000;
  snow.setWind(0.5);
  snow.componentInspectorSetting(false);
  for (auto _ : state) {
    snow.frame();
    benchmark::DoNotOptimize(snow.layer(0).data());
  }
  // Counted from the layers after the timed loop, so the report shows the flakes really held
  // rather than the 1000 asked for.
  int flakes = 0;
  for (int d = 0; d < kSnowLayers; ++d) flakes += static_cast<int>(snow.layer(d).size());
  state.counters["flakes"] = flakes;
}
BENCHMARK(BM_SnowFrame1024Flakes)->Unit(benchmark::kMicrosecond);

// The game headless on its title screen, the slideshow's first picture faded in.
void titleRender(benchmark::State& state, bool flakes, bool background) {
  platform::Settings settings(gameSettings());
  AppOptions o;
  o.headless = true;
  o.dataDir = "/tmp/velmoss-bench-title";
  o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  GameApp app(o, settings);
  std::string error;
  if (!app.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::ScriptRunner runner([&]() -> platform::Engine& { return app.engine(); });
  std::ostringstream out;
  // Played before the loop, so that neither the start-up nor the wait for the picture is timed.
  runner.runText("bench", "until label . playpage within 20000\nwait 3000\n", out);
  if (auto snow = app.engine().stage.root()->find("snow")) {
    // Set once, before timing. A clip that is not found is passed over.
    if (auto c = snow->find("container")) c->visible = flakes;
    if (auto c = snow->find("loaderContainer")) c->visible = background;
  }
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  {
    // Draws through sdl, so the block ends its life before sdl is destroyed below.
    platform::Renderer r(sdl, o.assetsDir);
    for (auto _ : state) {
      // Each iteration times the game's update as well as the drawing.
      app.engine().frames(1);
      r.drawStage(app.engine().stage, app.adverts().overlay());
      r.flush();
      r.endFrame();
    }
  }
  // The renderer goes before the surface it draws into.
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
  // A quarter of a frame at 60 a second: 1000 / 60 is 16.67 ms, and a fourth of that about 4.17
  // ms. It is only reported beside the time; nothing here fails when a frame takes longer.
  state.counters["budget_ms"] = 1000.0 / 60 / 4;
}
void BM_TitleWithSnowSoftwareRender(benchmark::State& state) { titleRender(state, true, true); }
BENCHMARK(BM_TitleWithSnowSoftwareRender)->Unit(benchmark::kMillisecond);
// The same without the flakes, and without the slideshow: where the time goes.
void BM_TitleNoFlakesSoftwareRender(benchmark::State& state) { titleRender(state, false, true); }
BENCHMARK(BM_TitleNoFlakesSoftwareRender)->Unit(benchmark::kMillisecond);
void BM_TitleNoSlideshowSoftwareRender(benchmark::State& state) { titleRender(state, true, false); }
BENCHMARK(BM_TitleNoSlideshowSoftwareRender)->Unit(benchmark::kMillisecond);
// With both hidden, this is the base to subtract from the full title's time to see what flakes and
// slideshow cost together.
void BM_TitleNoSnowSoftwareRender(benchmark::State& state) { titleRender(state, false, false); }
BENCHMARK(BM_TitleNoSnowSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace
