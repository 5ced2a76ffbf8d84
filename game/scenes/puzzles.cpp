/*
 * Passes the library and the house to the four puzzle modules, once to register their behaviours
 * and once to collect their problems. The lists are joined in the order swap, dial, phone, tap
 * sequence; an empty result means no check objected.
 */
#include "scenes/puzzles.hpp"

#include <algorithm>

#include "scenes/dial_puzzle.hpp"
#include "scenes/phone_puzzle.hpp"
#include "scenes/swap_puzzle.hpp"
#include "scenes/tap_sequence.hpp"

namespace velmoss {

void installPuzzles(platform::Library& library, [[maybe_unused]] const House& house) {
  installSwapPuzzles(library, house);
  installDialPuzzle(library, house);
  installPhonePuzzle(library, house);
  installTapSequence(library, house);
}

std::vector<std::string> checkPuzzles(const platform::Library& library, [[maybe_unused]] const House& house) {
  std::vector<std::string> problems;
  for (auto check : {checkSwapPuzzles, checkDialPuzzle, checkPhonePuzzle, checkTapSequence})
    for (auto& p : check(library, house)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss
