#pragma once
// The yellow outline that picks a clip out: a selected tile, a tapped button,
// the hint's pointer to the next thing to tap.
#include "platform/core/clip.hpp"

namespace velmoss {

platform::Filter puzzleGlow();
// Puts the outline on `c`, or takes it off.
void setGlow(platform::Clip& c, bool on);
bool glows(const platform::Clip& c);

}  // namespace velmoss
