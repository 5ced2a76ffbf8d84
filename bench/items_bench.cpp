// Per-frame cost of the real game in its first wall view with a close-up
// open (when the wall has one) and an item dragged across it over a full
// strip; the same played into "f5" with its stick rack open, updated and
// drawn by the software renderer; and the cost of a release that tries every
// rule and matches none.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>

#include "platform/render/render.hpp"

#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testing_support::HeadlessGame;

// The game in "main" holding eighteen items, the close-up m1 open if the
// wall has it, item 1 pressed and on the finger.
struct DragInFlight {
  testing_support::TempDir data{"velmoss-bench"};
  HeadlessGame game{data.path()};
  bool ready = false;

  DragInFlight() {
    std::string error;
    if (!game.boot(&error) || game.play(HeadlessGame::kNewGame, nullptr) != 0) return;
    velmoss::Ads& ads = game.ads();
    ads.array = {1, 2, 3, 4, 5, 6, 8, 13, 15, 16, 17, 18, 20, 22, 25, 26, 28, 29};
    ads.strip().layOutAtOnce();
    if (auto m1 = game.root().find("dor1/dor/m1")) m1->gotoAndStop(2);
    game.play("wait 500\npressat 46 71\n", nullptr);
    ready = game.engine().stage.dragged() != nullptr;
  }
};

void BM_FrameWithADragInFlight(benchmark::State& state) {
  DragInFlight d;
  if (!d.ready) {
    state.SkipWithError("the drag did not start");
    return;
  }
  auto& engine = d.game.engine();
  double t = 0;
  for (auto _ : state) {
    t += 0.05;
    engine.stage.move({480 + 300 * std::cos(t), 320 + 200 * std::sin(t)});
    engine.frames(1);
  }
}
BENCHMARK(BM_FrameWithADragInFlight)->Unit(benchmark::kMicrosecond);

// Played as a player would: from the title through "main" and the rooms up to
// "f5" (thirteen items over three pages of the strip), the stick rack m6
// open, the scissors pressed and on the finger.
struct PlayedDrag {
  testing_support::TempDir data{"velmoss-bench-played"};
  HeadlessGame game{data.path()};
  bool ready = false;

  PlayedDrag() {
    std::string error;
    if (!game.boot(&error)) return;
    const std::string steps = std::string(VELMOSS_SOURCE_DIR) + "/tests/scripts/steps/";
    const std::string lines = "include " + steps + "new_game.inc\nwait 300\ninclude " + steps +
                              "main_early.inc\ninclude " + steps +
                              "collect_rooms.inc\ntap dor6/dor/m6\nwait 1000\npress pannals/content/md33\n";
    if (game.play(lines, nullptr) != 0) return;
    ready = game.engine().stage.dragged() != nullptr && game.root().at("dor6/dor/m6").currentFrame() == 2;
  }
};

// One frame: the finger moves, the game updates, and (with `draw`) the stage
// is drawn at 960 x 640 on a software surface.
void playedDragFrames(benchmark::State& state, bool draw) {
  PlayedDrag d;
  if (!d.ready) {
    state.SkipWithError("the drag did not start in the open close-up");
    return;
  }
  auto& engine = d.game.engine();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!sdl) {
    state.SkipWithError("no software renderer");
    if (target) SDL_FreeSurface(target);
    return;
  }
  {
    platform::Renderer r(sdl, std::string(VELMOSS_SOURCE_DIR) + "/assets");
    double t = 0;
    for (auto _ : state) {
      t += 0.05;
      engine.stage.move({520 + 280 * std::cos(t), 320 + 200 * std::sin(t)});
      engine.frames(1);
      if (draw) {
        r.drawStage(engine.stage, d.game.app().adverts().overlay());
        r.flush();
        r.endFrame();
      }
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
  // A frame at 30 frames a second.
  state.counters["budget_ms"] = 1000.0 / 30;
}
void BM_CloseUpDragUpdate(benchmark::State& state) { playedDragFrames(state, false); }
BENCHMARK(BM_CloseUpDragUpdate)->Unit(benchmark::kMicrosecond);
void BM_CloseUpDragUpdateAndSoftwareRender(benchmark::State& state) { playedDragFrames(state, true); }
BENCHMARK(BM_CloseUpDragUpdateAndSoftwareRender)->Unit(benchmark::kMillisecond);

void BM_ReleaseThatMatchesNoRule(benchmark::State& state) {
  DragInFlight d;
  if (!d.ready) {
    state.SkipWithError("the drag did not start");
    return;
  }
  velmoss::Ads& ads = d.game.ads();
  const auto& copy = *ads.drag().dummymovieclip;
  for (auto _ : state) {
    const velmoss::DropScene scene{ads.root(), copy, 1, false, ads.myVar};
    benchmark::DoNotOptimize(velmoss::matchingRule(ads.house().rules(), scene));
  }
}
BENCHMARK(BM_ReleaseThatMatchesNoRule)->Unit(benchmark::kMicrosecond);

}  // namespace
