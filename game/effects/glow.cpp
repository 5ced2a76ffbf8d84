/*
 * A lit clip is recognised by a filter equal in value to the fixed yellow one, so no separate flag
 * is kept.
 */
#include "effects/glow.hpp"

#include <algorithm>

namespace velmoss {

platform::Filter puzzleGlow() {
  platform::Filter f;
  f.kind = platform::Filter::Kind::Glow;
  f.color = {255, 255, 0, 255};
  f.blurX = 4;
  f.blurY = 4;
  f.strength = 3;
  return f;
}

void setGlow(platform::Clip& c, bool on) {
  const platform::Filter glow = puzzleGlow();
  // Erasing first keeps a repeated switch-on from stacking outlines.
  std::erase(c.filters, glow);
  if (on) c.filters.push_back(glow);
}

bool glows(const platform::Clip& c) {
  return std::find(c.filters.begin(), c.filters.end(), puzzleGlow()) != c.filters.end();
}

}  // namespace velmoss
