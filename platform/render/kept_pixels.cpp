#include "platform/render/kept_pixels.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::paint {

bool KeptPixels::changed(int w, int h, std::size_t first, std::uint64_t overlay, const std::vector<std::uint64_t>& ops,
                         std::vector<Rect> bounds, SDL_Rect* out) {
  const bool usable = valid_ && w_ == w && h_ == h && first_ == first && overlay_ == overlay;
  Rect area;
  if (usable) {
    // What stayed the same at the bottom and at the top; the run between,
    // as it was and as it is, is what changed (a change of order included).
    const std::size_t n = ops_.size(), m = ops.size();
    std::size_t head = 0, tail = 0;
    while (head < n && head < m && ops_[head] == ops[head]) ++head;
    while (tail < n - head && tail < m - head && ops_[n - 1 - tail] == ops[m - 1 - tail]) ++tail;
    for (std::size_t i = head; i < n - tail; ++i) area = area.united(bounds_[i]);
    for (std::size_t i = head; i < m - tail; ++i) area = area.united(bounds[i]);
  }
  valid_ = true;
  w_ = w;
  h_ = h;
  first_ = first;
  overlay_ = overlay;
  ops_ = ops;
  bounds_ = std::move(bounds);
  if (!usable) return false;
  if (area.empty()) {
    *out = SDL_Rect{0, 0, 0, 0};
    return true;
  }
  const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
  const int x1 = std::min(w, static_cast<int>(std::ceil(area.x + area.w)));
  const int y1 = std::min(h, static_cast<int>(std::ceil(area.y + area.h)));
  *out = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // Most of the target changed: drawing it whole costs no more.
  return std::int64_t(out->w) * out->h * 2 < std::int64_t(w) * h;
}

}  // namespace platform::paint
