// The real game, as a player meets it: started headless on the shipped
// scenes and played into a screen, then timed for one stage frame (update)
// and for drawing the stage on a software surface the size of a phone's
// screen and of a large one, and for the fingerprint the window compares
// before it draws; the changes behind a fade cover (of wall view, into and
// out of a close-up, from the title into "main") as the window's loop makes
// them, with their longest turns; and the headless runner playing a new
// game from its start.
//
// A screen is reached by play-script lines run from a fresh start, so a new
// case (a close-up open, a drag in flight) is one more row of kScreens.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/game_app.hpp"
#include "app/headless.hpp"
#include "app/settings_defs.hpp"
#include "platform/core/script.hpp"
#include "platform/render/redraw.hpp"
#include "platform/render/render.hpp"
#include "platform/sim/adverts.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kSteps = std::string(VELMOSS_SOURCE_DIR) + "/tests/scripts/steps/";

struct Screen {
  const char* name;
  const char* script;  // play-script lines from a fresh start (beside tests/scripts/steps)
  const char* label;   // the main timeline's label once there
};

const Screen kScreens[] = {
    {"main", "include new_game.inc\n", "main"},
    {"f1", "include new_game.inc\ntap Right_btn\nuntil label . f1 within 1000\nwait 800\n", "f1"},
    {"f3",
     "include new_game.inc\ntap Right_btn\nuntil label . f1 within 1000\nwait 800\n"
     "tap Up_btn\nuntil label . f3 within 1000\nwait 800\n",
     "f3"},
};

std::string freshDir() {
  std::string tmpl = (fs::temp_directory_path() / "velmoss-bench-XXXXXX").string();
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// One game started headless and played into a screen.
struct Played {
  platform::Settings settings{velmoss::gameSettings()};
  std::string dataDir = freshDir();
  std::unique_ptr<velmoss::GameApp> app;
  std::string error;

  explicit Played(const Screen& s) {
    platform::MissingPaths::instance().setQuiet(true);
    velmoss::AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    app = std::make_unique<velmoss::GameApp>(o, settings);
    if (!app->start(&error)) return;
    const std::string said = run(s.script);
    const auto& root = app->engine().stage.root();
    std::string label = root ? root->currentLabel() : "";
    if (label != s.label) error = std::string("did not reach ") + s.label + " (at " + label + "): " + said;
  }
  // Runs play-script lines (beside tests/scripts/steps); what they said.
  std::string run(const std::string& lines) {
    platform::ScriptRunner runner([this]() -> platform::Engine& { return app->engine(); });
    if (app->game()) app->game()->addScriptCommands(runner);
    runner.setTouchFilter([this](platform::Point p) { return app->adverts().tap(p); });
    std::ostringstream out;
    runner.runText(kSteps + "bench.play", lines, out);
    return out.str();
  }
  void tap(const std::string& path) { run("tap " + path + "\n"); }
  ~Played() {
    app.reset();
    std::error_code ec;
    if (!dataDir.empty()) fs::remove_all(dataDir, ec);
  }
  platform::Engine& engine() { return app->engine(); }
};

void BM_ScreenUpdate(benchmark::State& state, const Screen* s) {
  Played p(*s);
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  for (auto _ : state) p.engine().frames(1);
}

// What the window computes each turn to know whether to draw.
void BM_ScreenSignature(benchmark::State& state, const Screen* s) {
  Played p(*s);
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  auto& ads = p.app->adverts();
  for (auto _ : state) benchmark::DoNotOptimize(platform::drawnSignature(p.engine().stage, ads.overlay()));
}

// Draws the stage as the window does, on a software surface of w x h:
// every frame whole (as the first one after a change of view is), or with
// an item flying over the scene (as a dragged one does), over the layer of
// what stands still.
void drawScreen(benchmark::State& state, const Screen* s, bool flying) {
  Played p(*s);
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) return state.SkipWithError("no software renderer");
  platform::ClipPtr item = platform::Clip::make("flying");
  platform::Graphic g;
  g.kind = platform::ShapeKind::Rect;
  g.x = g.y = -40;
  g.w = g.h = 80;
  g.radius = 12;
  g.fill = platform::Color{200, 170, 90, 255};
  g.stroke = platform::Color{40, 30, 20, 255};
  g.strokeWidth = 3;
  item->graphics.push_back(g);
  if (flying) p.engine().stage.root()->addChild(item);
  {
    platform::Renderer r(sdl, p.app->options().assetsDir);
    r.setKeepLayer(flying);
    auto& ads = p.app->adverts();
    // Pictures are rasterised at the size they are drawn once they stand
    // still there: those first frames are the cost of arriving, not of a frame.
    for (int warm = 0; warm < 3; ++warm) {
      r.drawStage(p.engine().stage, ads.overlay());
      r.flush();
      r.endFrame();
    }
    int step = 0;
    for (auto _ : state) {
      item->x = 200 + (step % 500);
      item->y = 300 + (step % 200);
      ++step;
      r.drawStage(p.engine().stage, ads.overlay());
      r.flush();
      r.endFrame();
    }
    state.counters["drawn"] = double(r.counts().drawn);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}
void BM_ScreenDraw(benchmark::State& state, const Screen* s) { drawScreen(state, s, false); }
void BM_ScreenDrawFlying(benchmark::State& state, const Screen* s) { drawScreen(state, s, true); }

// A change behind a fade cover as the window makes it, on a software
// surface of w x h in the window's pixel format: from the press to the end
// of the cover's fade, each turn of the loop as the window runs it (the
// stage moved on by the time the turns took, a frame drawn when it looks
// different, then, with `ahead`, the pictures of what comes next made in
// the time left before the next frame; without, every picture rasterised
// when a frame first draws it), and the wait for the next frame slept as
// the window sleeps it. The time is the processor time of a change;
// longest_ms is its longest turn of any kind, frame_ms its longest turn
// that drew a frame (one over 16 ms drops one of a 60 Hz display), draw_ms
// the longest time a turn took to have its frame drawn (before it made
// pictures ready in what was left), fade_ms the longest turn that drew one
// of the cover's frames between opaque and clear: each the worst of all
// the changes timed.
struct CoverRun {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  double longest = 0, longestFrame = 0, longestDraw = 0, longestFade = 0, turns = 0, standIns = 0, changes = 0;

  CoverRun(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  }
  ~CoverRun() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }

  // Whether the fade cover `name` shows one of the frames between opaque
  // and clear.
  static bool fading(const platform::Stage& stage, const char* name) {
    const platform::ClipPtr cover = stage.root()->find(name);
    const platform::ClipPtr shade = cover && cover->visible ? cover->find("shade") : nullptr;
    return shade && shade->visible && shade->alpha > 0 && shade->alpha < 1;
  }

  // One change behind `cover`: `press` starts it, `over` says when it has
  // ended. The milliseconds spent in the loop's turns; below zero, with an
  // error set, when it never ends.
  double change(benchmark::State& state, Played& p, bool ahead, const char* cover, const std::function<void()>& press,
                const std::function<bool()>& over) {
    platform::Engine& engine = p.engine();
    platform::Stage& stage = engine.stage;
    auto& ads = p.app->adverts();
    using Clock = std::chrono::steady_clock;
    auto msSince = [](Clock::time_point t) {
      return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    platform::Renderer r(sdl, p.app->options().assetsDir);
    r.setKeepsPixels(true);
    r.setTargetFormat(surface->format->format);
    r.setProgressive(ahead);
    platform::RedrawGate gate;
    // What the change starts from, drawn and standing still (its pictures
    // made as the window makes them).
    for (int k = 0; k < 3; ++k) {
      r.drawStage(stage, ads.overlay());
      r.endFrame();
      while (r.prepare(stage, 1000)) {
      }
      engine.frames(1);
    }
    press();
    double busy = 0, elapsed = 0, since = 0;
    const std::size_t standIns0 = r.standIns();
    while (since < 250 || !over()) {
      if (since > 5000) {
        state.SkipWithError("the change never ended");
        return -1;
      }
      const auto t0 = Clock::now();
      engine.advance(elapsed);
      const bool due = gate.due(stage, ads.overlay());
      const bool fade = due && fading(stage, cover);
      if (due) {
        r.drawStage(stage, ads.overlay());
        r.flush();
        r.endFrame();
        longestDraw = std::max(longestDraw, msSince(t0));
      }
      const double waitMs = double(engine.nextFrameAt() - engine.now()) / 1000.0;
      const double budget = ahead ? platform::Renderer::prepareBudget(msSince(t0), waitMs - msSince(t0)) : 0;
      bool more = budget > 0 && r.prepare(stage, budget);
      if (more && r.prepareWants() > 0)
        more = platform::Renderer::prepareBudget(0, waitMs - msSince(t0)) >= r.prepareWants();
      const double turn = msSince(t0);
      // It wakes for a timer due before the frame.
      const platform::Micros timer = engine.timers.nextDue();
      const double sleepMs =
          timer >= 0 && timer < engine.nextFrameAt() ? double(timer - engine.now()) / 1000.0 : waitMs;
      busy += turn;
      longest = std::max(longest, turn);
      if (due) longestFrame = std::max(longestFrame, turn);
      if (fade) longestFade = std::max(longestFade, turn);
      if (due || more) ++turns;
      // The window sleeps until the next frame or timer is due when there
      // is no more to make.
      if (!more && sleepMs > turn)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(sleepMs - turn));
      elapsed = more ? turn : std::max(turn, sleepMs);
      since += elapsed;
    }
    standIns += double(r.standIns() - standIns0);
    ++changes;
    return busy;
  }

  void report(benchmark::State& state) const {
    state.counters["longest_ms"] = longest;
    state.counters["frame_ms"] = longestFrame;
    state.counters["draw_ms"] = longestDraw;
    state.counters["fade_ms"] = longestFade;
    state.counters["turns"] = benchmark::Counter(turns / std::max(changes, 1.0));
    state.counters["stand_ins"] = benchmark::Counter(standIns / std::max(changes, 1.0));
  }
};

bool coverStill(const platform::Stage& stage, const char* cover) {
  const platform::Clip& c = stage.root()->at(cover);
  return !c.visible || c.currentFrame() == c.totalFrames() || c.alpha <= 0;
}

// A change of wall view. The walk goes right from "main" to "f5" and left
// back, with a renderer of its own for each change, so that the view ahead
// was never drawn before.
void BM_ViewChange(benchmark::State& state) {
  Played p(kScreens[0]);
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  CoverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!run.sdl) return state.SkipWithError("no software renderer");
  platform::Stage& stage = p.engine().stage;
  const char* route[] = {"main", "f1", "f2", "f3", "f4", "f5"};
  int at = 0, dir = 1;
  for (auto _ : state) {
    if (at + dir < 0 || at + dir > 5) dir = -dir;
    const std::string to = route[at + dir];
    const platform::Point arrow = dir > 0 ? platform::Point{900, 320} : platform::Point{160, 320};
    const platform::Clip& cover = stage.root()->at("BlackTween");
    const double ms = run.change(
        state, p, state.range(2) != 0, "BlackTween",
        [&] {
          stage.press(arrow);
          stage.release(arrow);
        },
        [&] { return stage.root()->currentLabel() == to && cover.currentFrame() == cover.totalFrames(); });
    if (ms < 0) return;
    state.SetIterationTime(ms / 1000);
    at += dir;
  }
  run.report(state);
}
BENCHMARK(BM_ViewChange)
    ->ArgNames({"w", "h", "ahead"})
    ->Args({960, 640, 0})
    ->Args({960, 640, 1})
    ->Args({1920, 1280, 0})
    ->Args({1920, 1280, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A close-up opened and closed behind the cover, in turn: the shelf's in
// "main" and back to the wall.
void BM_CloseUpChange(benchmark::State& state) {
  Played p(kScreens[0]);
  if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
  CoverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!run.sdl) return state.SkipWithError("no software renderer");
  platform::Stage& stage = p.engine().stage;
  bool open = false;
  for (auto _ : state) {
    const char* spot = open ? "dor1/Down_btn" : "dor1/dor/m7";
    const double ms = run.change(
        state, p, true, "BlackTween", [&] { p.tap(spot); }, [&] { return coverStill(stage, "BlackTween"); });
    if (ms < 0) return;
    state.SetIterationTime(ms / 1000);
    open = !open;
  }
  run.report(state);
}
BENCHMARK(BM_CloseUpChange)
    ->ArgNames({"w", "h"})
    ->Args({960, 640})
    ->Args({1920, 1280})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A new game from the title: into the introduction behind its cover, and
// from there into "main" behind it again (a game started afresh for each).
void BM_TitleChange(benchmark::State& state) {
  const Screen title{"title", "until label . playpage within 20000\n", "playpage"};
  CoverRun run(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!run.sdl) return state.SkipWithError("no software renderer");
  for (auto _ : state) {
    Played p(title);
    if (!p.error.empty()) return state.SkipWithError(p.error.c_str());
    platform::Stage& stage = p.engine().stage;
    auto at = [&](const char* label) {
      return [&stage, label] { return stage.root()->currentLabel() == label && coverStill(stage, "BlackTween1"); };
    };
    const double intro = run.change(
        state, p, true, "BlackTween1", [&] { p.tap("play_btn"); }, at("instrcutionpage"));
    if (intro < 0) return;
    p.run("wait 900\n");  // the introduction's next button wakes after 800 ms
    const double main = run.change(
        state, p, true, "BlackTween1", [&] { p.tap("next_btn"); }, at("main"));
    if (main < 0) return;
    state.SetIterationTime((intro + main) / 1000);
  }
  run.report(state);
}
BENCHMARK(BM_TitleChange)
    ->ArgNames({"w", "h"})
    ->Args({960, 640})
    ->Args({1920, 1280})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The headless runner, from the process's point of view: the game starts,
// plays the title and the introduction into "main" and stays a minute.
void BM_HeadlessNewGame(benchmark::State& state) {
  platform::MissingPaths::instance().setQuiet(true);
  std::string dir = freshDir();
  std::string path = dir + "/new-game.play";
  std::ofstream(path) << "include " << kSteps << "new_game.inc\nwait 60000\n";
  platform::Settings settings(velmoss::gameSettings());
  std::streambuf* keep = std::cout.rdbuf();
  std::ostringstream sink;
  for (auto _ : state) {
    fs::remove_all(dir + "/data");
    velmoss::AppOptions o;
    o.headless = true;
    o.script = path;
    o.dataDir = dir + "/data";
    o.assetsDir = std::string(VELMOSS_SOURCE_DIR) + "/assets";
    std::cout.rdbuf(sink.rdbuf());
    velmoss::runHeadless(o, settings);
    std::cout.rdbuf(keep);
    sink.str({});
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_HeadlessNewGame)->Unit(benchmark::kMillisecond);

const bool registered = [] {
  for (const Screen& s : kScreens) {
    benchmark::RegisterBenchmark((std::string("BM_ScreenUpdate/") + s.name).c_str(), BM_ScreenUpdate, &s)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_ScreenSignature/") + s.name).c_str(), BM_ScreenSignature, &s)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_ScreenDraw/") + s.name).c_str(), BM_ScreenDraw, &s)
        ->Args({960, 640})
        ->Args({1920, 1280})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ScreenDrawFlying/") + s.name).c_str(), BM_ScreenDrawFlying, &s)
        ->Args({960, 640})
        ->Args({1920, 1280})
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
