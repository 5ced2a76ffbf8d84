#pragma once
// Software only: pictures turned by their placement (a plank leaning on a
// wall, a pencil lying askew) are, once they stand still, drawn turned once
// into a texture of their own and copied from there each frame, as SDL maps
// a turned picture pixel by pixel, many times slower than a copy.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/render/texture_cache.hpp"

namespace platform::paint {

struct TurnedPicture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  SDL_Rect at{};  // where it lies on the target
};

class TurnedPictures {
 public:
  // `beforeDrop` as for TextureCache.
  explicit TurnedPictures(std::function<void()> beforeDrop) : kept_(2, std::move(beforeDrop)) {}

  // The texture the picture under `key` (what it shows and where it lies)
  // was turned into; `turn` makes it on the third shown frame in a row that
  // asks. Null while there is none: the picture is then drawn directly.
  const TurnedPicture* get(const std::string& key, const std::function<TurnedPicture()>& turn);
  void endFrame();

 private:
  struct Seen {
    std::uint64_t first = 0, last = 0;  // shown frames, counted from 1
  };
  TextureCache<TurnedPicture> kept_;
  std::unordered_map<std::string, Seen> turning_;  // not yet standing still
  std::uint64_t frame_ = 0;
};

}  // namespace platform::paint
