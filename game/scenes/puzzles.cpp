#include "scenes/puzzles.hpp"

#include <algorithm>

#include "scenes/dial_puzzle.hpp"
#include "scenes/phone_puzzle.hpp"
#include "scenes/swap_puzzle.hpp"
#include "scenes/tap_sequence.hpp"

namespace velmoss {

platform::Filter puzzleGlow() {
  platform::Filter f;
  f.kind = platform::Filter::Kind::Glow;
  f.color = {255, 255, 0, 255};
  f.blurX = 4;
  f.blurY = 4;
  f.strength = 3;
  return f;
}

void setGlow(platform::Clip& c, bool on) {
  const platform::Filter glow = puzzleGlow();
  std::erase(c.filters, glow);
  if (on) c.filters.push_back(glow);
}

bool glows(const platform::Clip& c) {
  return std::find(c.filters.begin(), c.filters.end(), puzzleGlow()) != c.filters.end();
}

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
