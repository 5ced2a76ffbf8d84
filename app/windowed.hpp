#pragma once
// The game in a real window, on real time, with real sound.
#include <ostream>

#include "app/game_app.hpp"

namespace velmoss {

int runWindowed(const AppOptions& options, const platform::Settings& settings);

// With the setting trace.screens: "screen LABEL" ("-" for a frame without a
// label) on `out`, once each time the main timeline comes to another screen.
// A script driving the window (or the page) waits for these instead of
// guessing times.
void traceScreens(platform::Stage& stage, std::ostream& out);

}  // namespace velmoss
