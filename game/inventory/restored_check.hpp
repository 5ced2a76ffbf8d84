#pragma once
// A restored game checked across its keys. Each key is read on its own (one
// that cannot be used gets its new-game value), so a record read back from
// a damaged save may say what no player could reach: an item in the strip
// that was never taken, one both in the strip and used, a count of pieces
// that is not what was picked up and placed. The check mends it towards the
// nearest state the game can reach, keeping what the player has:
//
//   - an item held without its taken flag: the flag is set;
//   - a plain item that one drop spends (not a tool its target decides on),
//     both held and used: it leaves the strip;
//   - such an item taken, neither held nor used: it comes back to the strip;
//   - a counted kind with more pieces placed than picked up: the missing
//     pieces count as picked up; its count is what was picked up and not
//     placed, and its slot is in the strip exactly while that is above 0.
#include <string>
#include <vector>

#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace velmoss {

class House;

// Mends `var` and `values` by the items of `house`; what was mended, one
// line each (empty when the record held together).
std::vector<std::string> mendRestoredGame(const House& house, MyVar& var, GameValues& values);

}  // namespace velmoss
