#pragma once
// The game clock: while a game is played it counts the seconds as minutes and
// seconds in `tmt/timer_txt`, and every second adds 7 points to the score.
#include "context/context.hpp"
#include "platform/core/timers.hpp"

namespace velmoss {

class GameClock {
 public:
  // What the clock works with: the root's timers and clock text, the
  // game-wide time and score.
  struct Context {
    platform::Clip& root;
    GameValues& values;
  };
  explicit GameClock(const Context& context) : c_(context) {}

  // Starts the one-second tick, replacing a running one.
  void start();
  void stop();
  bool running() const;
  // One tick: a second more, seven points more.
  void gametimer();
  // Writes `min`, a colon and `sec`.
  void writeClock();

 private:
  Context c_;
  platform::TimerId gid_ = 0;
};

}  // namespace velmoss
