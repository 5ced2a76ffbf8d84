/*
 * Uploads a surface as a texture for drawing; the surface stays the caller's to free, and the
 * texture becomes the caller's to destroy.
 */
#include "platform/render/texture_cache.hpp"

namespace platform::paint {

SDL_Texture* textureFrom(SDL_Renderer* r, SDL_Surface* s, bool smooth) {
  if (!r || !s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return t;
}

}  // namespace platform::paint
