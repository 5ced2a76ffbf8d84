#pragma once
// Whole-pixel rectangles known to be painted over by opaque graphics,
// gathered from the top down: once they cover the target, what lies below
// them cannot be seen.
#include <SDL.h>

#include <vector>

namespace platform::paint {

// Adds `r` to the rectangles in `cover`, joining it with any it lines up
// with or lies inside; true when they then cover the whole w x h target.
bool addCover(std::vector<SDL_Rect>& cover, SDL_Rect r, int w, int h);

}  // namespace platform::paint
