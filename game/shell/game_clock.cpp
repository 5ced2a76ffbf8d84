#include "shell/game_clock.hpp"

#include <chrono>

#include "platform/core/clip.hpp"
#include "platform/core/stage.hpp"
#include "state/game_values.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using namespace std::chrono_literals;

void GameClock::start() {
  stop();
  gid_ = c_.root.every(1000ms, [this] { gametimer(); });
}

void GameClock::stop() {
  c_.root.cancelTimer(gid_);
  gid_ = 0;
}

bool GameClock::running() const {
  auto* timers = c_.root.stage() ? c_.root.stage()->timers() : nullptr;
  return timers && timers->active(gid_);
}

void GameClock::gametimer() {
  // Nearly ten years of play: the clock and the score stop there, short of
  // what they can count (and of what a saved game may hold).
  if (c_.values.timerunss >= kMostSecondsPlayed) return;
  ++c_.values.timerunss;
  c_.values.min = clockPart(c_.values.timerunss / 60);
  c_.values.sec = clockPart(c_.values.timerunss % 60);
  c_.values.score += kScorePerSecond;
  writeClock();
}

void GameClock::writeClock() { c_.root.at("tmt/timer_txt").setText(c_.values.min + ":" + c_.values.sec); }

}  // namespace velmoss
