#pragma once
// A target that keeps its pixels from one frame to the next (the software
// renderer's window surface) need only have redrawn where a frame differs
// from the one before. This remembers what the last frame drew at the top
// level, op by op, with where each lay; a frame that differs in a run of
// ops redraws the rectangle those ops cover, before and after.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/geometry.hpp"

namespace platform::paint {

class KeptPixels {
 public:
  // The pixels were lost (the window uncovered or resized), or the frame
  // was drawn some other way: the next frame is drawn whole.
  void invalidate() { valid_ = false; }

  // This frame on a w x h target: its top-level ops from `first` (their
  // hashes and device bounds) and the overlay's signature. True with the
  // whole pixels to redraw in `out` (empty: nothing to redraw) when the
  // rest still shows what it should; false when the frame must be drawn
  // whole. Either way this frame becomes the one before.
  bool changed(int w, int h, std::size_t first, std::uint64_t overlay, const std::vector<std::uint64_t>& ops,
               std::vector<Rect> bounds, SDL_Rect* out);

 private:
  bool valid_ = false;
  int w_ = 0, h_ = 0;
  std::size_t first_ = 0;
  std::uint64_t overlay_ = 0;
  std::vector<std::uint64_t> ops_;
  std::vector<Rect> bounds_;
};

}  // namespace platform::paint
