#pragma once
// Bitmaps: pictures held in memory. Shapes can be drawn into a transparent
// bitmap and blurred, without a window (the snow pre-renders its flakes this
// way), and a bitmap registered under a name is what an image graphic whose
// file is "mem:NAME" draws.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/scene_data.hpp"

namespace platform {

class Clip;

// Pixels row by row from the top left, each packed as 0xRRGGBBAA; the
// colour is not premultiplied by the alpha.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgba;

  Bitmap() = default;
  Bitmap(int width, int height);  // fully transparent
  bool empty() const { return w <= 0 || h <= 0; }
  // Transparent black outside the bitmap.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  static std::uint32_t pack(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
  }
  static Color unpack(std::uint32_t p) {
    return {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
  }
};

// A box blur: `x` and `y` pixels wide (fractions give partial weights at the
// box's ends), run `passes` times in each direction; two passes look close to
// a gaussian that reaches about that far out. A width of 1 or less leaves
// that direction as it is.
struct Blur {
  double x = 0, y = 0;
  int passes = 2;
};

// Draws the drawn graphics of the list (all of them, whatever their frames)
// into a transparent width x height bitmap, moved by `offset`, then blurs the
// result (see blurBitmap). Text
// uses the game's fonts, pictures come from <assetDir>/images. Works without
// a display.
Bitmap drawBitmap(const std::vector<Graphic>& graphics, int width, int height, Point offset = {}, const Blur& blur = {},
                  const std::string& assetDir = {});
// The same for a clip and everything visible below it, as the stage would
// draw it, with `transform` mapping the clip's parent coordinates to the
// bitmap (the clip's own position, scale and rotation apply on top).
Bitmap drawBitmap(const Clip& clip, int width, int height, const Transform& transform, const Blur& blur = {},
                  const std::string& assetDir = {});

// Blurs the bitmap; outside it counts as transparent.
void blurBitmap(Bitmap& bitmap, const Blur& blur);

// The bitmap at half its size, each pixel the mean of a 2 x 2 block (an odd
// last row or column counts once): about what a phone shows of the stage.
Bitmap halved(const Bitmap& bitmap);

// The same on raw planes: `channels` floats per pixel, row by row. Blur the
// colour premultiplied by alpha so that transparent pixels do not bleed
// black into their neighbours.
void blurPlanes(float* data, int width, int height, int channels, const Blur& blur);

// ---- In-memory pictures, drawn by an image graphic whose file is "mem:NAME" ----
inline constexpr const char* kMemoryImagePrefix = "mem:";

struct BitmapRef {
  std::shared_ptr<const Bitmap> bitmap;  // null when nothing is registered
  std::uint64_t version = 0;             // changes whenever the name is registered again
};

// Registers (or replaces) the bitmap under `name` (without the "mem:" prefix).
void registerBitmap(const std::string& name, Bitmap bitmap);
void unregisterBitmap(const std::string& name);
void clearBitmaps();
// `name` may be given with or without the "mem:" prefix.
BitmapRef findBitmap(const std::string& name);

}  // namespace platform
