#pragma once
// The visual effects' behaviours, registered by class name.
#include "platform/host/game_host.hpp"

namespace velmoss {

// Registers SnowEffect: each placement gets the stage's size and frame rate,
// the game's picture loader and its own random numbers.
void installEffects(PlatformServices& services);

}  // namespace velmoss
