/*
 * Holds pending callbacks in two maps kept in step: queue_ orders them by due time, then by
 * sequence number, while byId_ finds one by id and holds its callback. Adding and cancelling
 * change both. runOne takes the earliest key from queue_ and uses its byId_ entry without checking
 * that it exists, so no change may touch one map alone.
 */
#include "platform/core/timers.hpp"

#include <vector>

#include "platform/core/clip.hpp"

namespace platform {

bool isWithin(const Clip& c, const Clip& subtree) {
  for (const Clip* p = &c; p; p = p->parent())
    if (p == &subtree) return true;
  return false;
}

TimerId Timers::add(Millis delay, bool repeat, std::function<void()> fn, const std::shared_ptr<Clip>* owner) {
  double ms = delay.count();
  if (!(ms >= 0)) ms = 0;  // also catches NaN
  Micros interval = fromMs(ms);
  if (repeat && interval <= 0) interval = 1;  // a repeating timer must move on
  TimerId id = nextId_++;
  Key key{now_ + interval, seq_++};
  Entry e;
  e.interval = repeat ? interval : 0;
  e.fn = std::move(fn);
  if (owner) {
    e.owned = true;
    e.owner = *owner;
  }
  queue_.emplace(key, id);
  byId_.emplace(id, std::make_pair(key, std::move(e)));
  return id;
}

TimerId Timers::after(Millis d, std::function<void()> fn) { return add(d, false, std::move(fn), nullptr); }
TimerId Timers::every(Millis d, std::function<void()> fn) { return add(d, true, std::move(fn), nullptr); }
TimerId Timers::after(Millis d, std::function<void()> fn, const std::shared_ptr<Clip>& owner) {
  return owner ? add(d, false, std::move(fn), &owner) : 0;
}
TimerId Timers::every(Millis d, std::function<void()> fn, const std::shared_ptr<Clip>& owner) {
  return owner ? add(d, true, std::move(fn), &owner) : 0;
}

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

void Timers::cancelUnder(const Clip& subtree) {
  std::vector<TimerId> gone;
  for (auto& [id, entry] : byId_) {
    if (!entry.second.owned) continue;
    auto owner = entry.second.owner.lock();
    if (!owner || isWithin(*owner, subtree)) gone.push_back(id);
  }
  // cancel erases from byId_, so it must wait until the loop over that map is done.
  for (TimerId id : gone) cancel(id);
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
  Entry& e = it->second.second;
  // A clip's timer whose clip is gone or off the stage is dropped unrun.
  if (e.owned) {
    auto owner = e.owner.lock();
    if (!owner || !owner->onStage()) {
      byId_.erase(it);
      // True although nothing ran: a timer was used up, and a caller looping until false goes on
      // to the next.
      return true;
    }
  }
  // Keep the callback alive while it runs: it may cancel its own timer.
  auto fn = e.fn;
  if (e.interval > 0) {
    // Counted from the old due time, so a late run adds no drift: a 100 ms timer due at 200 but
    // run at 250 is next due at 300. It is stored before the callback runs, so that cancel finds
    // the new key.
    Key next{key.first + e.interval, seq_++};
    it->second.first = next;
    queue_.emplace(next, id);
  } else {
    byId_.erase(it);
  }
  if (fn) fn();
  return true;
}

}  // namespace platform
