#include "shell/game_clock.hpp"

#include <chrono>

#include "shell/ads.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using namespace std::chrono_literals;

void GameClock::start() {
  stop();
  gid_ = ads_.root().every(1000ms, [this] { gametimer(); });
}

void GameClock::stop() {
  ads_.root().cancelTimer(gid_);
  gid_ = 0;
}

bool GameClock::running() const {
  auto* timers = ads_.root().stage() ? ads_.root().stage()->timers() : nullptr;
  return timers && timers->active(gid_);
}

void GameClock::gametimer() {
  // Nearly ten years of play: the clock and the score stop there, short of
  // what they can count (and of what a saved game may hold).
  if (ads_.timerunss >= kMostSecondsPlayed) return;
  ++ads_.timerunss;
  ads_.min = clockPart(ads_.timerunss / 60);
  ads_.sec = clockPart(ads_.timerunss % 60);
  ads_.score += kScorePerSecond;
  writeClock();
}

void GameClock::writeClock() { ads_.root().at("tmt/timer_txt").setText(ads_.min + ":" + ads_.sec); }

}  // namespace velmoss
