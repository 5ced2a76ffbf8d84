/*
 * Applies blurs and glows in software. Pixels are unpacked to floats from 0 to 1 with colour still
 * premultiplied, each filter works on what the one before left, and the result is packed again
 * with straight colour. The margin uses the same box scale as the blurs, so the two must change
 * together.
 */
#include "platform/render/filters.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/bitmap.hpp"

namespace platform::paint {
namespace {

// A filter's blur of b pixels is two box passes each b/sqrt(2) wide: as wide
// a spread as one box b wide, with a smooth fall-off instead of a ramp.
constexpr int kFilterPasses = 2;
constexpr double kFilterBoxScale = 0.70710678118654752;

}  // namespace

std::pair<int, int> filterMargin(const std::vector<Filter>& filters, double sx, double sy) {
  double mx = 0, my = 0;
  for (const Filter& f : filters) {
    // Two passes of a box reach half its width each, plus a pixel to spare: blurX 10 at sx 2 gives
    // 14.14 + 1, so 16 after rounding up. Margins add up because each filter spreads the last
    // one's output.
    mx += std::max(0.0, f.blurX * sx * kFilterBoxScale) * kFilterPasses / 2 + 1;
    my += std::max(0.0, f.blurY * sy * kFilterBoxScale) * kFilterPasses / 2 + 1;
  }
  return {static_cast<int>(std::ceil(mx)), static_cast<int>(std::ceil(my))};
}

void applyFilters(std::vector<std::uint32_t>& px, int w, int h, const std::vector<Filter>& filters, double sx,
                  double sy) {
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::vector<float> img(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t p = px[i];
    img[4 * i + 0] = ((p >> 16) & 255) / 255.f;
    img[4 * i + 1] = ((p >> 8) & 255) / 255.f;
    img[4 * i + 2] = (p & 255) / 255.f;
    img[4 * i + 3] = (p >> 24) / 255.f;
  }
  std::vector<float> spread;
  for (const Filter& f : filters) {
    double bx = f.blurX * sx * kFilterBoxScale, by = f.blurY * sy * kFilterBoxScale;
    if (f.kind == Filter::Kind::Blur) {
      blurPlanes(img.data(), w, h, 4, {bx, by, kFilterPasses});
      continue;
    }
    spread.resize(n);
    // Only coverage is blurred for a glow; the colour comes from the filter.
    for (std::size_t i = 0; i < n; ++i) spread[i] = img[4 * i + 3];
    blurPlanes(spread.data(), w, h, 1, {bx, by, kFilterPasses});
    const float cr = f.color.r / 255.f, cg = f.color.g / 255.f, cb = f.color.b / 255.f;
    const float ca = f.color.a / 255.f, k = static_cast<float>(f.strength);
    for (std::size_t i = 0; i < n; ++i) {
      float* q = &img[4 * i];
      float a = q[3];
      if (!f.inner) {  // a halo under the content, where it is not covered
        // Weighting by 1 - a keeps the sum within 1: at a = 0.5 a full glow adds 0.5.
        float g = std::clamp(spread[i] * k, 0.f, 1.f) * ca * (1 - a);
        q[0] += cr * g;
        q[1] += cg * g;
        q[2] += cb * g;
        q[3] += g;
      } else {  // the colour creeping in from the content's edges
        // Deep inside, spread is 1 and g is 0. Scaling the colour by a keeps it premultiplied, and
        // alpha is untouched.
        float g = std::clamp((1 - spread[i]) * k, 0.f, 1.f) * ca;
        q[0] = q[0] * (1 - g) + cr * g * a;
        q[1] = q[1] * (1 - g) + cg * g * a;
        q[2] = q[2] * (1 - g) + cb * g * a;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const float* q = &img[4 * i];
    float a = std::clamp(q[3], 0.f, 1.f);
    auto chan = [&](float v) {
      // Dividing by alpha makes the colour straight; an empty pixel has none to recover and
      // becomes 0.
      float s = a > 0 ? std::clamp(v / a, 0.f, 1.f) : 0.f;
      return static_cast<std::uint32_t>(std::lround(s * 255));
    };
    px[i] =
        (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (chan(q[0]) << 16) | (chan(q[1]) << 8) | chan(q[2]);
  }
}

}  // namespace platform::paint
