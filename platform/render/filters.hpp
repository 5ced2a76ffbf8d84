#pragma once
// Glow and blur on the pixels of a filtered clip, as read back from the
// offscreen texture it was drawn into. Filter sizes are given in stage units
// and worked at (sx, sy) target pixels per unit.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/scene_data.hpp"

namespace platform::paint {

// How far the filters spread the content, in target pixels.
std::pair<int, int> filterMargin(const std::vector<Filter>& filters, double sx, double sy);

// `px` holds w x h pixels as read back: ARGB, colour premultiplied (drawing
// onto a transparent target leaves it so). Applies the filters in order and
// leaves the colour straight.
void applyFilters(std::vector<std::uint32_t>& px, int w, int h, const std::vector<Filter>& filters, double sx,
                  double sy);

}  // namespace platform::paint
