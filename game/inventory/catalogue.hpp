#pragma once
// The item slots of the strip: ids 1 to 51 each have the slot `mdn` in its
// content and frame n of the flying copy `called`. What each id is, and
// which of them a house uses, is the house's (house/items.hpp).
#include "house/items.hpp"

namespace velmoss {

inline constexpr int kItemCount = 51;  // `total`: slots md1 to md51

}  // namespace velmoss
