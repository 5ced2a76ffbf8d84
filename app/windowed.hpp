#pragma once
// The game in a real window, on real time, with real sound.
#include "app/game_app.hpp"

namespace velmoss {

int runWindowed(const AppOptions& options, const platform::Settings& settings);

}  // namespace velmoss
