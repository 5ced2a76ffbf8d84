// The busiest moments of the puzzles, a stage frame each: the dial with a
// wheel turning (the per-frame step moves it on and its rest frames switch
// input), and the phone's final animation with its five symbols moving; the
// latter also drawn by the software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/render/render.hpp"
#include "scenes/dial_puzzle.hpp"
#include "scenes/phone_puzzle.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using testing_support::HeadlessGame;

// The game with close-up `closeUp` of the view on `label` open, as a
// continued game opens it.
struct OpenCloseUp {
  testing_support::TempDir data{"velmoss-bench-puzzles"};
  HeadlessGame game{data.path()};
  bool ready = false;

  OpenCloseUp(const char* label, int closeUp) {
    std::string error;
    if (!game.boot(&error) || game.play(HeadlessGame::kNewGame, nullptr) != 0) return;
    game.ads().myVar.TopCount = closeUp;
    game.root().gotoAndStop(label);
    ready = game.play("wait 500\n", nullptr) == 0;
  }
};

void BM_FrameWhileTheDialTurns(benchmark::State& state) {
  OpenCloseUp g("f2", 1);
  auto dialClip = g.ready ? g.game.root().find("dor3/dor/m1/box/dial") : nullptr;
  auto* dial = dialClip ? dialClip->behaviourAs<velmoss::DialPuzzle>() : nullptr;
  if (!dial) {
    state.SkipWithError("the dial is not there");
    return;
  }
  auto& engine = g.game.engine();
  bool fwd = false;
  double presses = 0;
  for (auto _ : state) {
    if (!dial->turning()) {
      // A press on one of the turn buttons, in turn.
      state.PauseTiming();
      fwd = !fwd;
      fwd ? dial->FrwdFun() : dial->BwdFun();
      ++presses;
      state.ResumeTiming();
    }
    engine.frames(1);
  }
  state.counters["frames_a_press"] = presses > 0 ? static_cast<double>(state.iterations()) / presses : 0;
}
BENCHMARK(BM_FrameWhileTheDialTurns)->Unit(benchmark::kMicrosecond);

// The phone puzzle shown anew with its five spots tapped and its final
// animation just begun.
void restartFinal(HeadlessGame& game) {
  game.ads().myVar.hidden = false;
  auto up = game.root().find("dor5/dor/m6");
  up->gotoAndStop(1);
  up->gotoAndStop(2);
  auto* phone = up->find("box")->behaviourAs<velmoss::PhonePuzzle>();
  phone->checks();
}

void phoneStages(benchmark::State& state, bool draw) {
  OpenCloseUp g("f4", 6);
  if (!g.ready || !g.game.root().find("dor5/dor/m6/box")) {
    state.SkipWithError("the phone puzzle is not there");
    return;
  }
  auto& engine = g.game.engine();
  SDL_Surface* target = draw ? SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  {
    std::unique_ptr<platform::Renderer> r;
    if (sdl) r = std::make_unique<platform::Renderer>(sdl, std::string(VELMOSS_SOURCE_DIR) + "/assets");
    restartFinal(g.game);
    for (auto _ : state) {
      if (engine.tweens.running() == 0) {
        state.PauseTiming();
        restartFinal(g.game);
        state.ResumeTiming();
      }
      engine.frames(1);
      if (r) {
        r->drawStage(engine.stage, g.game.app().adverts().overlay());
        r->flush();
        r->endFrame();
      }
    }
  }
  if (sdl) SDL_DestroyRenderer(sdl);
  if (target) SDL_FreeSurface(target);
}

void BM_FrameOfThePhoneFinalAnimation(benchmark::State& state) { phoneStages(state, false); }
BENCHMARK(BM_FrameOfThePhoneFinalAnimation)->Unit(benchmark::kMicrosecond);
void BM_PhoneFinalAnimationSoftwareRender(benchmark::State& state) { phoneStages(state, true); }
BENCHMARK(BM_PhoneFinalAnimationSoftwareRender)->Unit(benchmark::kMillisecond);

}  // namespace
