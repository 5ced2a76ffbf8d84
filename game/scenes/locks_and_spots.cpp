/*
 * Groups the behaviours of four scene modules behind one install call and one check call, passing
 * the same library and house to each.
 */
#include "scenes/locks_and_spots.hpp"

#include "scenes/keypad.hpp"
#include "scenes/mirror.hpp"
#include "scenes/single_clips.hpp"
#include "scenes/wheel_lock.hpp"

namespace velmoss {

void installLocksAndSpots(platform::Library& library, [[maybe_unused]] const House& house) {
  installWheelLocks(library, house);
  installKeypad(library, house);
  installMirrors(library, house);
  installSingleClips(library, house);
}

std::vector<std::string> checkLocksAndSpots(const platform::Library& library, [[maybe_unused]] const House& house) {
  std::vector<std::string> problems;
  // Each check runs whatever the earlier ones found, so one call reports the problems of all four.
  for (auto check : {checkWheelLocks, checkKeypad, checkMirrors, checkSingleClips})
    for (auto& p : check(library, house)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss
