/*
 * Counts the frames in a row on which a key is asked for, then has its picture turned and kept;
 * the count relies on endFrame() after each shown frame.
 */
#include "platform/render/turned_pictures.hpp"

#include <iterator>

namespace platform::paint {

const TurnedPicture* TurnedPictures::get(const std::string& key, const std::function<TurnedPicture()>& turn) {
  const TurnedPicture* known = kept_.find(key);
  if (!known) {
    const std::uint64_t now = frame_ + 1;
    Seen& seen = turning_[key];
    // A skipped frame restarts the count; asked on 5, 6 and 7, it passes on 7.
    if (seen.first == 0 || seen.last + 1 < now) seen = {now, now};
    seen.last = now;
    if (now < seen.first + 2) return nullptr;
    turning_.erase(key);
    known = &kept_.put(key, turn());
  }
  return known->tex ? known : nullptr;
}

void TurnedPictures::endFrame() {
  kept_.endFrame();
  ++frame_;
  for (auto it = turning_.begin(); it != turning_.end();)
    it = it->second.last < frame_ ? turning_.erase(it) : std::next(it);
}

}  // namespace platform::paint
