#pragma once
// The engine: one virtual clock driving the stage frames, the timers and the
// tweens. The window feeds it real time; the headless runner and the tests
// advance it as fast as they like.
#include <memory>

#include "platform/core/library.hpp"
#include "platform/core/stage.hpp"
#include "platform/core/timers.hpp"
#include "platform/core/tween.hpp"

namespace platform {

struct EngineConfig {
  int width = 960;
  int height = 640;
  double fps = 30;
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  Engine(const Engine&) = delete;  // the stage points at its clock
  Engine& operator=(const Engine&) = delete;

  Micros now() const { return now_; }
  const Micros& clock() const { return now_; }  // for services that read the time
  double nowMs() const { return now_ / 1000.0; }

  // Moves the clock on by `ms`: timers fire at their due times and stage
  // frames (tweens, then playheads, then frame callbacks) at theirs.
  void advance(double ms);
  // Moves the clock to the next stage frame and runs it, `n` times.
  void frames(int n = 1);
  Micros nextFrameAt() const;

  Library library;
  Timers timers{now_};
  Tweens tweens{now_};
  Stage stage;

 private:
  void runFrame();
  Micros now_ = 0;
  std::uint64_t frameNo_ = 0;  // frames run so far
};

}  // namespace platform
