#pragma once
// Text as textures. The game's DejaVu fonts are opened at the pixel sizes
// text is drawn at, each text is laid out in its box (lines broken between
// words) into one texture, and the texture is kept while it is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "platform/core/scene_data.hpp"
#include "platform/render/texture_cache.hpp"

namespace platform::paint {

struct TextTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;    // texture pixels
  double offsetX = 0;  // text without a box width: where its left edge goes
  double scale = 1;    // texture pixels per unit of the clip
};

class TextCache {
 public:
  // Fonts from <assetDir>/fonts when the DejaVu files are there, otherwise
  // the system's. `beforeDrop` as for TextureCache.
  TextCache(SDL_Renderer* r, std::string assetDir, std::function<void()> beforeDrop);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text of `g` for drawing at `scale` target pixels per unit; null when
  // there is nothing to draw.
  const TextTexture* get(const Graphic& g, double scale);

  void endFrame() { textures_.endFrame(); }
  std::size_t size() const { return textures_.size(); }
  // At most this many bytes of texts are kept beyond what the last frame drew.
  void setBudget(std::size_t bytes) { textures_.setBudget(bytes); }

 private:
  TTF_Font* font(bool bold, int px);
  void closeFonts();

  SDL_Renderer* r_;
  std::string assetDir_;
  bool ttfStarted_ = false, ttfFailed_ = false, fontsReported_ = false;
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
  TextureCache<TextTexture> textures_;
};

}  // namespace platform::paint
