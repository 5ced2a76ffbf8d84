#pragma once
// A translucent colour over the whole target (a fade cover on its way), laid
// over a kept copy of what lies below it straight on the pixels: one pass
// over them, where SDL's software renderer would copy the copy and then
// blend the colour over each pixel in a pass several times slower. The
// pixels come out as SDL's blend makes them, to the last bit.
#include <SDL.h>

#include <cstdint>

namespace platform::paint {

// Whether pixels of this format have their red, green and blue (and alpha
// or padding) in one 32-bit word each, in the byte order the shade works on.
bool shadeable(std::uint32_t format);

// Writes the w x h pixels at `from` (rows `fromPitch` bytes apart) to `to`
// (rows `toPitch` apart) with `shade` blended over them: each channel d
// becomes d * (255 - a) / 255 + c * a / 255 in whole numbers, and alpha
// d * (255 - a) / 255 + a, where a is the shade's alpha.
void shadePixels(const void* from, int fromPitch, void* to, int toPitch, int w, int h, SDL_Color shade);

}  // namespace platform::paint
