#pragma once
// One virtual clock for the whole game, and the one-shot delays and repeating
// timers that run on it. Callbacks that fall due together run in due-time
// order, then in the order they were set.
//
// Delays are given in milliseconds (Millis: write 200ms with
// std::chrono_literals); tweens take seconds (see tween.hpp).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace platform {

class Clip;

// Time in microseconds since the engine started.
using Micros = std::int64_t;
// A delay or an interval.
using Millis = std::chrono::duration<double, std::milli>;
// Saturates at about 126,000 years either way (NaN is 0) instead of overflowing.
inline Micros fromMs(double ms) {
  constexpr double kMostMs = 4e15;
  if (!(ms == ms)) return 0;
  return static_cast<Micros>(std::clamp(ms, -kMostMs, kMostMs) * 1000.0 + 0.5);
}
inline Micros toMicros(Millis d) { return fromMs(d.count()); }

using TimerId = std::uint64_t;  // 0 is "no timer"

class Timers {
 public:
  explicit Timers(const Micros& now) : now_(now) {}

  TimerId after(Millis delay, std::function<void()> fn);     // one-shot delay
  TimerId every(Millis interval, std::function<void()> fn);  // repeating timer
  // A timer that belongs to a clip: it never runs once the clip is gone or has
  // left the stage (Clip::after and Clip::every set these up).
  TimerId after(Millis delay, std::function<void()> fn, const std::shared_ptr<Clip>& owner);
  TimerId every(Millis interval, std::function<void()> fn, const std::shared_ptr<Clip>& owner);
  void cancel(TimerId id);
  bool active(TimerId id) const { return byId_.count(id) != 0; }
  std::size_t count() const { return byId_.size(); }
  void cancelAll();
  // Cancels every timer owned by `subtree` or a clip inside it.
  void cancelUnder(const Clip& subtree);

  // Due time of the earliest timer, or -1 when none is set.
  Micros nextDue() const;
  // Runs the earliest timer if it is due at or before `upTo`; false when none is.
  bool runOne(Micros upTo);

 private:
  struct Entry {
    Micros interval = 0;  // 0 for a one-shot delay
    std::function<void()> fn;
    bool owned = false;
    std::weak_ptr<Clip> owner;
  };
  using Key = std::pair<Micros, std::uint64_t>;  // (due, sequence)
  TimerId add(Millis delay, bool repeat, std::function<void()> fn, const std::shared_ptr<Clip>* owner);

  const Micros& now_;
  std::uint64_t seq_ = 0;
  TimerId nextId_ = 1;
  std::map<Key, TimerId> queue_;
  std::map<TimerId, std::pair<Key, Entry>> byId_;
};

// True when `c` is `subtree` or lies inside it.
bool isWithin(const Clip& c, const Clip& subtree);

}  // namespace platform
