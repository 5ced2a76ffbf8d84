// Fuzz target: decoding a picture from an address's bytes (PNG, JPEG or
// SVG), with small limits so that a large picture is refused rather than
// unpacked, and the same bytes planned and decoded at a width as the
// scenes' pictures are: never larger than the plan, which keeps within the
// budget.
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL.h>

#include "platform/os/picture_loader.hpp"
#include "platform/render/pictures.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::PictureLimits limits;
  limits.maxBytes = 1 << 20;
  limits.maxSide = 512;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::LoadedPicture p = platform::decodePicture(bytes, "fuzz", limits);
  if (p.ok && (p.picture.w > limits.maxSide || p.picture.h > limits.maxSide ||
               p.picture.rgba.size() != std::size_t(p.picture.w) * p.picture.h))
    __builtin_trap();
  if (!p.ok && p.error.empty()) __builtin_trap();
  // The same bytes as a picture of the scenes, asked for at some width: the
  // raster keeps within the sides and pixels its plan allowed.
  platform::PictureBudget budget = platform::pictureBudget(limits);
  budget.maxPixels = 256 * 256;
  const int width = 1 + static_cast<int>(size % 700);
  const platform::PicturePlan plan = platform::planPicture(bytes, width, budget);
  if (plan.ok() && (plan.width > limits.maxSide || plan.height > limits.maxSide ||
                    std::int64_t(plan.width) * plan.height > budget.maxPixels || plan.cost.work > budget.maxWork))
    __builtin_trap();
  std::string why;
  if (SDL_Surface* s = platform::decodePictureBytes(bytes, width, budget, &why)) {
    if (s->w > plan.width + 1 || s->h > plan.height + 1) __builtin_trap();
    SDL_FreeSurface(s);
  } else if (why.empty()) {
    __builtin_trap();
  }
  return 0;
}
