#include "platform/render/shade.hpp"

#include <cstddef>
#include <cstring>

namespace platform::paint {

namespace {

// Four pixels at once as 16 bytes, widened to 16 bits a channel for the
// products (the compilers' vector extension: SSE2 on a PC). No function
// takes the wide type, whose passing would differ between builds.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Wide = std::uint16_t __attribute__((vector_size(32)));

}  // namespace

bool shadeable(std::uint32_t format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888; }

void shadePixels(const void* from, int fromPitch, void* to, int toPitch, int w, int h, SDL_Color shade) {
  const std::uint16_t a = shade.a, keep = static_cast<std::uint16_t>(255 - a);
  // What the shade adds to each byte of a pixel: blue, green, red, alpha.
  const std::uint16_t add[4] = {static_cast<std::uint16_t>(shade.b * a / 255),
                                static_cast<std::uint16_t>(shade.g * a / 255),
                                static_cast<std::uint16_t>(shade.r * a / 255), a};
  Wide adds;
  for (int k = 0; k < 16; ++k) adds[k] = add[k % 4];
  const std::size_t bytes = std::size_t(w) * 4;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = static_cast<const std::uint8_t*>(from) + std::ptrdiff_t(y) * fromPitch;
    std::uint8_t* dst = static_cast<std::uint8_t*>(to) + std::ptrdiff_t(y) * toPitch;
    std::size_t i = 0;
    // d * keep / 255 rounded down is (x + 1 + x / 256) / 256 for x = d * keep,
    // up to 255 * 255, in 16 bits throughout.
    for (; i + sizeof(Bytes) <= bytes; i += sizeof(Bytes)) {
      Bytes b;
      std::memcpy(&b, src + i, sizeof b);
      const Wide x = __builtin_convertvector(b, Wide) * keep;
      b = __builtin_convertvector(((x + 1 + (x >> 8)) >> 8) + adds, Bytes);
      std::memcpy(dst + i, &b, sizeof b);
    }
    for (; i < bytes; ++i) {
      const unsigned x = src[i] * keep;
      dst[i] = static_cast<std::uint8_t>(((x + 1 + (x >> 8)) >> 8) + add[i % 4]);
    }
  }
}

}  // namespace platform::paint
