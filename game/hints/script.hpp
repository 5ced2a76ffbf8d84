#pragma once
// A plan as a play script (docs/play-scripts.md): the taps, presses and
// drops a player makes for each step, each followed by what the game takes
// to settle (a flight, an opening, a fade), so that the headless game can
// walk it and show that the way out is one.
#include <string>
#include <utility>
#include <vector>

#include "hints/solver.hpp"

namespace velmoss {

// The lines of the plan's steps, from the situation it was made from (the
// game in that situation on the stage, input on).
std::string playScript(const Model& model, const Plan& plan);

// The swaps (pairs of tiles, from 1) that put a swap puzzle's tiles in
// order from where they stand when it is shown; empty when none do.
std::vector<std::pair<int, int>> swapsToSolve(const SwapRow& row);

}  // namespace velmoss
