/*
 * Draws shapes and clips into pictures held in memory, blurs or shrinks them, and keeps a
 * process-wide table of them by name. Both drawBitmap overloads render through drawOffscreen onto
 * a transparent ground and hand the result to blurBitmap, which turns the pixels into
 * premultiplied floats, runs blurPlanes over them and converts back. The table is separate from
 * the drawing: it holds read-only shared bitmaps, each with a version by which a reader can tell
 * that the picture under a name was replaced.
 */
#include "platform/render/bitmap.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/clip.hpp"
#include "platform/render/render.hpp"

namespace platform {

// The pixel count uses the clamped members, which are initialised first because they are declared
// first; a negative size gives an empty bitmap.
Bitmap::Bitmap(int width, int height)
    : w(std::max(width, 0)), h(std::max(height, 0)), rgba(static_cast<std::size_t>(w) * h, 0) {}

Color Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
  return unpack(rgba[static_cast<std::size_t>(y) * w + x]);
}

void Bitmap::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  rgba[static_cast<std::size_t>(y) * w + x] = pack(c);
}

Bitmap halved(const Bitmap& b) {
  Bitmap out((b.w + 1) / 2, (b.h + 1) / 2);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      // Colour weighted by alpha, so that a transparent pixel adds no black.
      double r = 0, g = 0, bl = 0, a = 0;
      int n = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx, sy = 2 * y + dy;
          if (sx >= b.w || sy >= b.h) continue;
          const Color c = b.pixel(sx, sy);
          r += c.r * c.a;
          g += c.g * c.a;
          bl += c.b * c.a;
          a += c.a;
          ++n;
        }
      // Nothing visible in the block: the pixel stays transparent black, and the division by `a`
      // is avoided.
      if (a <= 0) continue;
      auto channel = [&](double v) { return static_cast<std::uint8_t>(std::lround(v / a)); };
      // One opaque red pixel among three clear ones keeps red at 255 and gets alpha 255 / 4,
      // rounded to 64. `n` counts only pixels inside the source, so an odd edge does not fade.
      out.setPixel(x, y, {channel(r), channel(g), channel(bl), static_cast<std::uint8_t>(std::lround(a / n))});
    }
  return out;
}

// ---------------------------------------------------------------------------
// Box blur.

namespace {

// One box pass along a line of `n` samples `stride` floats apart: each
// output is the mean over a box `width` samples wide centred on it, the two
// end samples weighted by the fraction of them the box covers.
// `out` is contiguous.
void boxLine(const float* in, float* out, int n, std::size_t stride, double width, std::vector<double>& prefix) {
  const double half = width / 2;
  // For a width of 4, half is 2, full is 1 and part is 0.5: three whole samples plus two halves
  // make 4. The width must be above 1, or `full` could become -1.
  const int full = static_cast<int>(std::floor(half - 0.5));  // whole samples each side
  const double part = half - 0.5 - full;                      // weight of the next one
  // Running sums make each output cost the same however wide the box is.
  prefix.assign(static_cast<std::size_t>(n) + 1, 0.0);
  for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + in[i * stride];
  auto sumRange = [&](int lo, int hi) {  // inclusive, clipped to the line
    lo = std::max(lo, 0);
    hi = std::min(hi, n - 1);
    return hi < lo ? 0.0 : prefix[hi + 1] - prefix[lo];
  };
  auto sample = [&](int i) { return i < 0 || i >= n ? 0.0 : double(in[i * stride]); };
  for (int i = 0; i < n; ++i) {
    double s = sumRange(i - full, i + full);
    if (part > 0) s += part * (sample(i - full - 1) + sample(i + full + 1));
    // Dividing by the full width even where the box hangs over the end counts the outside as zero,
    // so edges fade.
    out[i] = static_cast<float>(s / width);
  }
}

}  // namespace

void blurPlanes(float* data, int width, int height, int channels, const Blur& blur) {
  if (!data || width <= 0 || height <= 0 || channels <= 0) return;
  const int passes = std::max(blur.passes, 1);
  const double blurX = blur.x, blurY = blur.y;
  std::vector<double> prefix;
  // The pass needs a separate output, since boxLine still reads earlier input samples for the
  // box's ends; the longer side fits rows and columns alike.
  std::vector<float> line(static_cast<std::size_t>(std::max(width, height)));
  const std::size_t ch = static_cast<std::size_t>(channels);
  const std::size_t rowStride = static_cast<std::size_t>(width) * ch;
  for (int pass = 0; pass < passes; ++pass) {
    if (blurX > 1)
      for (int y = 0; y < height; ++y)
        for (std::size_t c = 0; c < ch; ++c) {
          float* row = data + y * rowStride + c;
          boxLine(row, line.data(), width, ch, blurX, prefix);
          for (int x = 0; x < width; ++x) row[x * ch] = line[x];
        }
    if (blurY > 1)
      for (int x = 0; x < width; ++x)
        for (std::size_t c = 0; c < ch; ++c) {
          float* col = data + static_cast<std::size_t>(x) * ch + c;
          boxLine(col, line.data(), height, rowStride, blurY, prefix);
          for (int y = 0; y < height; ++y) col[y * rowStride] = line[y];
        }
  }
}

void blurBitmap(Bitmap& b, const Blur& blur) {
  if (b.empty() || (blur.x <= 1 && blur.y <= 1)) return;
  const std::size_t n = b.rgba.size();
  std::vector<float> f(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    Color c = Bitmap::unpack(b.rgba[i]);
    float a = c.a / 255.f;
    f[4 * i + 0] = c.r / 255.f * a;
    f[4 * i + 1] = c.g / 255.f * a;
    f[4 * i + 2] = c.b / 255.f * a;
    f[4 * i + 3] = a;
  }
  // With x = 3, one pass and no vertical blur, a lone opaque white pixel spreads to three of alpha
  // 85, and dividing by alpha below keeps them white.
  blurPlanes(f.data(), b.w, b.h, 4, blur);
  for (std::size_t i = 0; i < n; ++i) {
    float a = std::clamp(f[4 * i + 3], 0.f, 1.f);
    auto chan = [&](float v) {
      return static_cast<std::uint8_t>(std::lround((a > 0 ? std::clamp(v / a, 0.f, 1.f) : 0.f) * 255));
    };
    b.rgba[i] = Bitmap::pack(
        {chan(f[4 * i]), chan(f[4 * i + 1]), chan(f[4 * i + 2]), static_cast<std::uint8_t>(std::lround(a * 255))});
  }
}

// ---------------------------------------------------------------------------
// Drawing into a bitmap.

Bitmap drawBitmap(const std::vector<Graphic>& graphics, int width, int height, Point offset, const Blur& blur,
                  const std::string& assetDir) {
  // A copy, because the frame ranges are overwritten and the caller's list must stay as it is.
  std::vector<Graphic> all = graphics;
  for (Graphic& g : all) {  // every frame's graphics
    g.firstFrame = 1;
    g.lastFrame = 1 << 30;
  }
  Bitmap b = drawOffscreen(width, height, assetDir, Color{0, 0, 0, 0}, [&](Renderer& r, const Transform& base) {
    r.drawGraphics(all, base * Transform{1, 0, 0, 1, offset.x, offset.y});
  });
  // The blur sees only what landed inside the bitmap, so a soft edge needs a margin left around
  // the shape.
  blurBitmap(b, blur);
  return b;
}

Bitmap drawBitmap(const Clip& clip, int width, int height, const Transform& transform, const Blur& blur,
                  const std::string& assetDir) {
  Bitmap b = drawOffscreen(width, height, assetDir, Color{0, 0, 0, 0},
                           [&](Renderer& r, const Transform& base) { r.drawClip(clip, base * transform); });
  blurBitmap(b, blur);
  return b;
}

// ---------------------------------------------------------------------------
// Registry of in-memory pictures.

namespace {

struct Registry {
  std::map<std::string, BitmapRef> byName;
  // Starts at 1 because 0 is the version of an empty BitmapRef. One counter serves all names and
  // clearBitmaps leaves it running, so a name removed and registered again still gets a new
  // version.
  std::uint64_t nextVersion = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

std::string bareName(const std::string& name) {
  const std::string prefix = kMemoryImagePrefix;
  // Strips one prefix at most, so "mem:flake" and "flake" share an entry.
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

}  // namespace

void registerBitmap(const std::string& name, Bitmap bitmap) {
  Registry& r = registry();
  // Replacing an entry leaves the old pixels alive for whoever still holds their BitmapRef.
  r.byName[bareName(name)] = BitmapRef{std::make_shared<const Bitmap>(std::move(bitmap)), r.nextVersion++};
}

void unregisterBitmap(const std::string& name) { registry().byName.erase(bareName(name)); }

void clearBitmaps() { registry().byName.clear(); }

BitmapRef findBitmap(const std::string& name) {
  Registry& r = registry();
  auto it = r.byName.find(bareName(name));
  return it == r.byName.end() ? BitmapRef{} : it->second;
}

}  // namespace platform
