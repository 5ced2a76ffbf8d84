#pragma once
// One virtual clock for the whole game, and the one-shot delays and repeating
// timers that run on it. Callbacks that fall due together run in due-time
// order, then in the order they were set.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace platform {

// Time in microseconds since the engine started.
using Micros = std::int64_t;
inline Micros fromMs(double ms) { return static_cast<Micros>(ms * 1000.0 + 0.5); }

using TimerId = std::uint64_t;  // 0 is "no timer"

class Timers {
 public:
  explicit Timers(const Micros& now) : now_(now) {}

  TimerId after(double ms, std::function<void()> fn);   // one-shot delay
  TimerId every(double ms, std::function<void()> fn);   // repeating timer
  void cancel(TimerId id);
  bool active(TimerId id) const { return byId_.count(id) != 0; }
  std::size_t count() const { return byId_.size(); }
  void cancelAll();

  // Due time of the earliest timer, or -1 when none is set.
  Micros nextDue() const;
  // Runs the earliest timer if it is due at or before `upTo`; false when none is.
  bool runOne(Micros upTo);

 private:
  struct Entry {
    Micros interval;  // 0 for a one-shot delay
    std::function<void()> fn;
  };
  using Key = std::pair<Micros, std::uint64_t>;  // (due, sequence)
  TimerId add(double ms, bool repeat, std::function<void()> fn);

  const Micros& now_;
  std::uint64_t seq_ = 0;
  TimerId nextId_ = 1;
  std::map<Key, TimerId> queue_;
  std::map<TimerId, std::pair<Key, Entry>> byId_;
};

}  // namespace platform
