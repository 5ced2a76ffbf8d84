// Per-frame cost of the real game in its first wall view with a close-up
// open (when the wall has one) and an item dragged across it over a full
// strip; and the cost of a release that tries every rule and matches none.
#include <benchmark/benchmark.h>

#include <cmath>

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
    benchmark::DoNotOptimize(velmoss::matchingRule(scene));
  }
}
BENCHMARK(BM_ReleaseThatMatchesNoRule)->Unit(benchmark::kMicrosecond);

}  // namespace
