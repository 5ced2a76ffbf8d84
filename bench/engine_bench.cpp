// A busy synthetic scene, built to cost what a real one costs: 1,000 clips
// that draw filled and stroked shapes and text, 200 of them playing
// timelines whose frames change what is drawn and whose child placements
// come and go and move between key frames, and 100 tweens that finish, start
// again from their completions, and are taken over half way by new ones.
// Timed: one stage frame (update), the fingerprint the window compares
// before it draws, drawing on a software surface, and the headless runner
// moving through frames.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/core/script.hpp"
#include "platform/render/redraw.hpp"
#include "platform/render/render.hpp"

using namespace platform;

namespace {

Graphic shape(ShapeKind kind, double x, double y, double w, double h, Color fill) {
  Graphic g;
  g.kind = kind;
  g.x = x;
  g.y = y;
  g.w = w;
  g.h = h;
  g.fill = fill;
  return g;
}

void addSymbols(Library& lib) {
  // A dot that placements move about.
  Symbol dot;
  dot.name = "Dot";
  dot.graphics.push_back(shape(ShapeKind::Ellipse, -3, -3, 6, 6, {250, 220, 90, 255}));
  lib.addSymbol(dot);

  // Eight frames, each with a look of its own, a dot moving across between
  // key frames, and a second dot placed on the last four frames only.
  Symbol spinner;
  spinner.name = "Spinner";
  spinner.frames = 8;
  for (int f = 1; f <= 8; ++f) {
    Graphic g = shape(ShapeKind::Rect, 0, 0, 8 + f, 8, {Uint8(30 * f), 80, 160, 255});
    g.firstFrame = g.lastFrame = f;
    spinner.graphics.push_back(g);
  }
  Graphic rim = shape(ShapeKind::Rect, -1, -1, 18, 10, {0, 0, 0, 0});
  rim.fill.reset();
  rim.stroke = Color{20, 20, 20, 255};
  spinner.graphics.push_back(rim);
  auto dotOn = [](const char* name, int first, int last) {
    Placement p;
    p.name = name;
    p.symbol = "Dot";
    p.firstFrame = first;
    p.lastFrame = last;
    return p;
  };
  Placement moving = dotOn("dot", 1, 8);
  moving.keys = {{1, 0.0, 0.0, {}, {}, {}, 1.0}, {8, 16.0, 8.0, {}, {}, {}, 0.4}};
  spinner.children.push_back(moving);
  Placement late = dotOn("late", 5, 8);
  late.x = 4;
  spinner.children.push_back(late);
  lib.addSymbol(spinner);

  // A still card: a rounded, stroked box with a label.
  Symbol card;
  card.name = "Card";
  Graphic box = shape(ShapeKind::Rect, 0, 0, 8, 40, {60, 90, 70, 230});
  box.radius = 3;
  box.stroke = Color{217, 180, 90, 255};
  card.graphics.push_back(box);
  Graphic label;
  label.kind = ShapeKind::Text;
  label.text = "7";
  label.x = 0;
  label.y = 10;
  label.w = 8;
  label.h = 14;
  label.fontSize = 10;
  card.graphics.push_back(label);
  lib.addSymbol(card);
}

// Tweens that run half a second between a clip's home and 30 to its right,
// start again from their completion, and are taken over by a fresh tween
// every so often.
void keepTweening(const ClipPtr& c, double home, bool out) {
  c->tweenTo(
      {{Prop::X, out ? home + 30 : home}, {Prop::Alpha, out ? 0.5 : 1.0}}, Seconds(0.5),
      [c, home, out] { keepTweening(c, home, !out); }, Ease::QuadOut);
}

struct Synthetic {
  Engine e{EngineConfig{960, 640, 30}};
  std::vector<std::pair<ClipPtr, double>> tweened;  // and their homes

  Synthetic() {
    addSymbols(e.library);
    auto root = Clip::make("root");
    root->graphics.push_back(shape(ShapeKind::Rect, 0, 0, 960, 640, {40, 50, 45, 255}));
    int made = 0;
    for (int group = 0; group < 10; ++group) {
      auto holder = Clip::make("g" + std::to_string(group));
      holder->y = group * 62;
      root->addChild(holder);
      ++made;
      for (int i = 0; i < 100 && made < 1000; ++i, ++made) {
        bool plays = (made % 5) == 0;  // 200 of 1,000
        auto c = e.library.create(plays ? "Spinner" : "Card");
        c->setName("c" + std::to_string(i));
        c->x = i * 9.5;
        holder->addChild(c);
      }
    }
    e.stage.setRoot(root);
    for (auto& holder : root->children())
      for (auto& c : holder->children())
        if (!c->isPlaying() && tweened.size() < 100) {
          keepTweening(c, c->x, true);
          tweened.emplace_back(c, c->x);
        }
  }

  // One stage frame; every 7th, ten tweens are taken over half way.
  void frame() {
    e.frames(1);
    if (e.stage.frameCount() % 7 == 0)
      for (std::size_t i = e.stage.frameCount() % 10; i < tweened.size(); i += 10)
        keepTweening(tweened[i].first, tweened[i].second, true);
  }
};

void BM_FrameUpdate(benchmark::State& state) {
  Synthetic s;
  for (auto _ : state) s.frame();
  state.counters["tweens"] = double(s.e.tweens.running());
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// What the window computes each turn to know whether to draw.
void BM_FrameSignature(benchmark::State& state) {
  Synthetic s;
  s.frame();
  for (auto _ : state) benchmark::DoNotOptimize(drawnSignature(s.e.stage, {}));
}
BENCHMARK(BM_FrameSignature)->Unit(benchmark::kMicrosecond);

void BM_FrameDraw(benchmark::State& state) {
  Synthetic s;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) return state.SkipWithError("no software renderer");
  {
    Renderer r(sdl, VELMOSS_SOURCE_DIR "/assets");
    for (auto _ : state) {
      s.frame();
      r.drawStage(s.e.stage);
      r.flush();
      r.endFrame();
    }
    state.counters["drawn"] = double(r.counts().drawn);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameDraw)->Args({960, 640})->Args({1920, 1280})->Unit(benchmark::kMillisecond);

void BM_HeadlessRunnerFrames(benchmark::State& state) {
  Synthetic s;
  ScriptRunner runner([&]() -> Engine& { return s.e; });
  std::ostringstream out;
  const int perScript = 300;
  for (auto _ : state) runner.runText("bench.play", "frames 300\n", out);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * perScript, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessRunnerFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
