#pragma once
// Pictures as textures, kept while they are drawn: files under
// <assetDir>/images, and bitmaps registered in memory ("mem:NAME").
//
// An SVG is rasterised at the size its box covers on the target, so it stays
// sharp however large the window is. The sizes come in steps 25% apart: a
// picture being scaled up gets a new raster only when it outgrows a step,
// and one shrinking keeps using a raster up to about twice its size.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/core/scene_data.hpp"
#include "platform/render/texture_cache.hpp"

struct SDL_Surface;

namespace platform::paint {

struct PictureTexture {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;           // texture pixels: the size drawn when the graphic has no box
  bool opaque = false;        // every pixel fully opaque: it may be copied without blending
  std::uint64_t version = 0;  // in-memory pictures: the registration it shows
};

class PictureCache {
 public:
  // Textures no larger than `maxTexture` on a side. `beforeDrop` as for
  // TextureCache.
  PictureCache(SDL_Renderer* r, std::string assetDir, int maxTexture, std::function<void()> beforeDrop);

  // The picture of image graphic `g`, drawn through `toTarget`; null when
  // there is nothing to draw. A file that cannot be read is said once.
  const PictureTexture* get(const Graphic& g, const Transform& toTarget);

  void endFrame();
  // At most this many bytes of pictures are kept beyond what the last frame drew.
  void setBudget(std::size_t bytes) { textures_.setBudget(bytes); }
  std::size_t size() const { return textures_.size(); }
  // How many times an SVG has been rasterised.
  std::size_t svgRasters() const { return svgRasters_; }

 private:
  const PictureTexture* memoryPicture(const std::string& key, const std::string& name, bool smooth);
  const PictureTexture* filePicture(const std::string& key, const std::string& file, bool smooth);
  const PictureTexture* svgPicture(const std::string& key, const Graphic& g, const Transform& toTarget);
  // Reads a file into a texture; an SVG rasterised `svgWidth` pixels wide.
  PictureTexture load(const std::string& file, int svgWidth, bool smooth);
  static bool everyPixelOpaque(SDL_Surface* argb);
  // The step of the raster width that covers a box `w` x `h` target pixels,
  // for an SVG whose height is `aspect` times its width (0: not known yet).
  int svgStep(double w, double h, double aspect) const;

  SDL_Renderer* r_;
  std::string assetDir_;
  int maxTexture_;
  TextureCache<PictureTexture> textures_;
  std::set<std::string> reported_;           // files that failed to load
  std::map<std::string, double> svgAspect_;  // SVG file -> height over width
  std::size_t svgRasters_ = 0;
  std::uint64_t frame_ = 0;  // shown frames so far
  // SVG graphics as drawn on the last frames: the exact width they are
  // drawn at, and the first and last shown frame in a row at that width
  // (frames counted from 1).
  struct Settling {
    int width = 0;
    std::uint64_t first = 0, last = 0;  // 0: not drawn yet
    bool arrived = false;  // it came into view at this width and has kept it
    int exact = 0;         // the width of the exact raster last made for it
  };
  std::map<std::string, Settling> settling_;
};

}  // namespace platform::paint
