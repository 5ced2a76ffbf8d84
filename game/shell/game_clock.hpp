#pragma once
// The game clock: while a game is played it counts the seconds as minutes and
// seconds in `tmt/timer_txt`, and every second adds 7 points to the score.
#include "platform/core/timers.hpp"

namespace velmoss {

class Ads;

class GameClock {
 public:
  explicit GameClock(Ads& ads) : ads_(ads) {}

  // Starts the one-second tick, replacing a running one.
  void start();
  void stop();
  bool running() const;
  // One tick: a second more, seven points more.
  void gametimer();
  // Writes `min`, a colon and `sec`.
  void writeClock();

 private:
  Ads& ads_;
  platform::TimerId gid_ = 0;
};

}  // namespace velmoss
