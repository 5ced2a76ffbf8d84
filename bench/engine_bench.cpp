// Per-frame cost of a busy scene: 1,000 clips, 200 of them playing, 100
// tweens running; and how fast the headless runner moves through frames.
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"

using namespace platform;

namespace {

void buildScene(Engine& e) {
  Symbol spinner;
  spinner.name = "Spinner";
  spinner.frames = 8;
  Graphic g;
  g.w = g.h = 10;
  spinner.graphics.push_back(g);
  e.library.addSymbol(spinner);
  Symbol still = spinner;
  still.name = "Still";
  still.frames = 1;
  e.library.addSymbol(still);

  auto root = Clip::make("root");
  int made = 0;
  for (int group = 0; group < 10; ++group) {
    auto holder = Clip::make("g" + std::to_string(group));
    root->addChild(holder);
    ++made;
    for (int i = 0; i < 100 && made < 1000; ++i, ++made) {
      bool plays = (made % 5) == 0;  // 200 of 1,000
      auto c = e.library.create(plays ? "Spinner" : "Still");
      c->setName("c" + std::to_string(i));
      c->x = i * 9;
      c->y = group * 60;
      holder->addChild(c);
    }
  }
  e.stage.setRoot(root);
  int tweens = 0;
  for (auto& holder : root->children())
    for (auto& c : holder->children())
      if (!c->isPlaying() && tweens < 100) {
        e.tweens.to(c, {{Prop::X, 900}, {Prop::Alpha, 0.2}}, platform::Seconds(1e6), {}, Ease::Linear);
        ++tweens;
      }
}

void BM_FrameUpdate(benchmark::State& state) {
  Engine e;
  buildScene(e);
  for (auto _ : state) e.frames(1);
  state.counters["tweens"] = double(e.tweens.running());
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_HeadlessRunnerFrames(benchmark::State& state) {
  Engine e;
  buildScene(e);
  ScriptRunner runner([&]() -> Engine& { return e; });
  std::ostringstream out;
  const int perScript = 1000;
  for (auto _ : state) runner.runText("bench.play", "frames 1000\n", out);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * perScript, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRunnerFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
