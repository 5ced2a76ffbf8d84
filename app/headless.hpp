#pragma once
// The headless runner: the game on the virtual clock, driven by a play script.
#include "app/game_app.hpp"

namespace velmoss {

// Runs the play script of `options`; returns the script's exit status
// (0 held, 1 a check failed, 2 a script error; 3 the game could not start).
int runHeadless(const AppOptions& options, const platform::Settings& settings);

}  // namespace velmoss
