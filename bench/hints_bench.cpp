// The solver's plan to the end screen: from a new game (the whole house,
// some 280 steps) and from a game near its end (the last 20 steps left).
#include <benchmark/benchmark.h>

#include "app/solve.hpp"

namespace {

using velmoss::Plan;
using velmoss::Situation;
using velmoss::Solver;

const velmoss::SolvedHouse& house() {
  static velmoss::SolvedHouse h = [] {
    velmoss::SolvedHouse loaded;
    const std::string assets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    loaded.load(assets, assets + "/house", nullptr);
    return loaded;
  }();
  return h;
}

void plan(benchmark::State& state, std::size_t stepsLeft) {
  const auto& h = house();
  if (!h.model) return state.SkipWithError("the house does not load");
  const Solver solver(*h.model);
  Situation s = h.model->newGame();
  const Plan whole = solver.solve(s);
  if (!whole.found) return state.SkipWithError("no way out of a new game");
  for (std::size_t k = 0; k + stepsLeft < whole.steps.size(); ++k) velmoss::follow(*h.model, whole.steps[k], s);
  std::size_t steps = 0;
  for (auto _ : state) {
    const Plan p = solver.solve(s);
    steps = p.steps.size();
    benchmark::DoNotOptimize(steps);
  }
  state.counters["steps"] = static_cast<double>(steps);
}

void BM_PlanFromANewGame(benchmark::State& state) { plan(state, static_cast<std::size_t>(-1)); }
void BM_PlanNearTheEnd(benchmark::State& state) { plan(state, 20); }

BENCHMARK(BM_PlanFromANewGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanNearTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
