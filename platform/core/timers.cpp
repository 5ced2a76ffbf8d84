#include "platform/core/timers.hpp"

namespace platform {

TimerId Timers::add(double ms, bool repeat, std::function<void()> fn) {
  if (!(ms >= 0)) ms = 0;  // also catches NaN
  Micros interval = fromMs(ms);
  if (repeat && interval <= 0) interval = 1;  // a repeating timer must move on
  TimerId id = nextId_++;
  Key key{now_ + interval, seq_++};
  queue_.emplace(key, id);
  byId_.emplace(id, std::make_pair(key, Entry{repeat ? interval : 0, std::move(fn)}));
  return id;
}

TimerId Timers::after(double ms, std::function<void()> fn) { return add(ms, false, std::move(fn)); }
TimerId Timers::every(double ms, std::function<void()> fn) { return add(ms, true, std::move(fn)); }

void Timers::cancel(TimerId id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  queue_.erase(it->second.first);
  byId_.erase(it);
}

void Timers::cancelAll() {
  queue_.clear();
  byId_.clear();
}

Micros Timers::nextDue() const { return queue_.empty() ? -1 : queue_.begin()->first.first; }

bool Timers::runOne(Micros upTo) {
  if (queue_.empty()) return false;
  auto first = queue_.begin();
  if (first->first.first > upTo) return false;
  Key key = first->first;
  TimerId id = first->second;
  queue_.erase(first);
  auto it = byId_.find(id);
  // Keep the callback alive while it runs: it may cancel its own timer.
  auto fn = it->second.second.fn;
  if (it->second.second.interval > 0) {
    Key next{key.first + it->second.second.interval, seq_++};
    it->second.first = next;
    queue_.emplace(next, id);
  } else {
    byId_.erase(it);
  }
  if (fn) fn();
  return true;
}

}  // namespace platform
