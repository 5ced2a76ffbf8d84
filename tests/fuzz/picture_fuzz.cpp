// Fuzz target: decoding a picture from an address's bytes (PNG or SVG), with
// small limits so that a large picture is refused rather than unpacked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/picture_loader.hpp"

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
  return 0;
}
