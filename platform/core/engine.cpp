#include "platform/core/engine.hpp"

namespace platform {

Engine::Engine(EngineConfig cfg) : stage(cfg.width, cfg.height, cfg.fps > 0 ? cfg.fps : 30) {
  stage.useClock(timers, tweens);
}

Micros Engine::nextFrameAt() const {
  return static_cast<Micros>(static_cast<double>(frameNo_ + 1) * 1e6 / stage.fps());
}

void Engine::runFrame() {
  ++frameNo_;
  tweens.update();
  stage.frame();
}

void Engine::advance(double ms) {
  if (!(ms > 0)) return;
  Micros target = now_ + fromMs(ms);
  for (;;) {
    Micros frameAt = nextFrameAt();
    Micros timerAt = timers.nextDue();
    // A frame due at the same time as a timer runs first: what the timer
    // does (a go-to, say) is then what the next drawing shows, not skipped
    // over by the frame.
    if (timerAt >= 0 && timerAt <= target && timerAt < frameAt) {
      if (timerAt > now_) now_ = timerAt;
      timers.runOne(now_);
      continue;
    }
    if (frameAt <= target) {
      now_ = frameAt;
      runFrame();
      continue;
    }
    break;
  }
  now_ = target;
}

void Engine::frames(int n) {
  for (int i = 0; i < n; ++i) {
    Micros at = nextFrameAt();
    if (at > now_)
      advance((at - now_) / 1000.0);
    else
      runFrame();
  }
}

}  // namespace platform
