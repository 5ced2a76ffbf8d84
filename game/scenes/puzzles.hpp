#pragma once
// The puzzles inside the close-ups: the two swap puzzles, the dial, the phone
// and the tap sequence. Their behaviours attach to the scene's symbols by
// class name; what they need of the scene files is checked when it loads.
#include <string>
#include <vector>

#include "effects/glow.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class House;

// Registers the behaviours of every puzzle.
void installPuzzles(platform::Library& library, const House& house);

// What the puzzles expect of the symbols of their classes; each problem names
// the file, the symbol and the place.
std::vector<std::string> checkPuzzles(const platform::Library& library, const House& house);

}  // namespace velmoss
