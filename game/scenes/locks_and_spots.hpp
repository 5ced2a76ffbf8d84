#pragma once
// The wheel locks, the keypad and the front door, the step spots, the
// mirrors and the single clips: registering their behaviours, and what they
// expect of the scene files.
#include <string>
#include <vector>

#include "platform/core/library.hpp"

namespace velmoss {

class House;

void installLocksAndSpots(platform::Library& library, const House& house);
std::vector<std::string> checkLocksAndSpots(const platform::Library& library, const House& house);

}  // namespace velmoss
