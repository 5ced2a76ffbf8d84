#include "platform/render/picture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "platform/render/pictures.hpp"

namespace platform::paint {
namespace {

// Pictures not drawn for this many shown frames are let go.
constexpr std::uint64_t kKeepPictureFrames = 900;

// SVG raster widths: 16 pixels and up in steps of 25%.
constexpr double kSvgFirstWidth = 16, kSvgStep = 1.25;
constexpr int kSvgSteps = 64;
// A raster this many steps larger (about twice the size) still serves.
constexpr int kSvgReuseSteps = 3;

int stepWidth(int step) {
  return static_cast<int>(std::ceil(kSvgFirstWidth * std::pow(kSvgStep, step) - 1e-9));
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* r, std::string assetDir, int maxTexture, std::function<void()> beforeDrop)
    : r_(r), assetDir_(std::move(assetDir)), maxTexture_(std::max(maxTexture, 1)),
      textures_(kKeepPictureFrames, std::move(beforeDrop)) {}

const PictureTexture* PictureCache::get(const Graphic& g, const Transform& toTarget) {
  const std::string& file = g.image;
  if (file.empty()) return nullptr;
  std::string key = (g.smoothing ? "1" : "0") + file;
  if (file.rfind(kMemoryImagePrefix, 0) == 0) return memoryPicture(key, file, g.smoothing);
  if (isSvgPicture(file)) return svgPicture(key, g, toTarget);
  return filePicture(key, file, g.smoothing);
}

const PictureTexture* PictureCache::memoryPicture(const std::string& key, const std::string& name, bool smooth) {
  BitmapRef ref = findBitmap(name);
  if (!ref.bitmap || ref.bitmap->empty()) {
    textures_.erase(key);
    return nullptr;
  }
  PictureTexture* known = textures_.find(key);
  if (known && known->version == ref.version) return known->tex ? known : nullptr;
  PictureTexture t;
  t.version = ref.version;
  const Bitmap& b = *ref.bitmap;
  t.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, b.w, b.h);
  if (t.tex) {
    std::vector<std::uint32_t> argb(b.rgba.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
      std::uint32_t p = b.rgba[i];
      argb[i] = (p >> 8) | (p << 24);
    }
    SDL_UpdateTexture(t.tex, nullptr, argb.data(), b.w * 4);
    SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    t.w = b.w;
    t.h = b.h;
  }
  const PictureTexture& kept = textures_.put(key, t);
  return kept.tex ? &kept : nullptr;
}

const PictureTexture* PictureCache::filePicture(const std::string& key, const std::string& file, bool smooth) {
  if (const PictureTexture* known = textures_.find(key)) return known->tex ? known : nullptr;
  const PictureTexture& kept = textures_.put(key, load(file, 0, smooth));
  return kept.tex ? &kept : nullptr;
}

const PictureTexture* PictureCache::svgPicture(const std::string& key, const Graphic& g, const Transform& M) {
  // Without a box (only code makes such a graphic) it is drawn at its own size.
  if (!(g.w > 0 && g.h > 0)) return filePicture(key + "@own", g.image, g.smoothing);
  const double w = g.w * std::hypot(M.a, M.b), h = g.h * std::hypot(M.c, M.d);
  auto aspect = svgAspect_.find(g.image);
  const int exactW = static_cast<int>(std::lround(w));
  auto fits = [&](double a) { return std::abs(std::lround(exactW * a) - std::lround(h)) <= 1; };
  // A picture that has just come into view (a wall, a close-up opening), or
  // has been drawn at the same size on three shown frames in a row, stands
  // still: it gets a raster of exactly that size, copied pixel for pixel
  // (sharp, and in software far cheaper than a stretch). One whose size
  // changes from frame to frame (a scale tween) keeps to the steps below.
  const std::uint64_t now = frame_ + 1;
  Settling& seen = settling_[key];
  if (seen.last == 0 || seen.last + 1 < now) {
    seen.width = exactW;
    seen.first = now;
    seen.arrived = true;
  } else if (seen.width != exactW) {
    seen.width = exactW;
    seen.first = now;
    seen.arrived = false;
  }
  seen.last = now;
  const bool still = seen.arrived || now >= seen.first + 2;
  const std::string exactKey = key + "=" + std::to_string(exactW);
  if (exactW > 0 && exactW <= maxTexture_) {
    if (aspect != svgAspect_.end() && fits(aspect->second)) {
      if (const PictureTexture* known = textures_.find(exactKey)) return known->tex ? known : nullptr;
      if (still) {
        seen.exact = exactW;
        const PictureTexture& kept = textures_.put(exactKey, load(g.image, exactW, g.smoothing));
        if (kept.tex) return &kept;
      }
    } else if (aspect == svgAspect_.end() && still) {
      // Its proportions are not known yet: rasterised at the width, it shows them.
      PictureTexture t = load(g.image, exactW, g.smoothing);
      if (t.tex) {
        svgAspect_[g.image] = double(t.h) / t.w;
        aspect = svgAspect_.find(g.image);
        if (fits(aspect->second)) {
          seen.exact = exactW;
          return &textures_.put(exactKey, t);
        }
        SDL_DestroyTexture(t.tex);
      }
    }
  }
  int step = svgStep(w, h, aspect == svgAspect_.end() ? 0 : aspect->second);
  auto keyOf = [&](int s) { return key + "@" + std::to_string(s); };
  for (int s = step; s <= step + kSvgReuseSteps; ++s)
    if (const PictureTexture* known = textures_.find(keyOf(s))) return known->tex ? known : nullptr;
  // The exact raster it had while it stood still serves as a step would.
  if (seen.exact >= exactW && seen.exact <= stepWidth(step + kSvgReuseSteps))
    if (const PictureTexture* known = textures_.find(key + "=" + std::to_string(seen.exact)))
      if (known->tex) return known;
  PictureTexture t = load(g.image, stepWidth(step), g.smoothing);
  if (t.tex && aspect == svgAspect_.end()) {
    // Its proportions are known now: a box higher than they are needs a wider raster.
    double a = double(t.h) / t.w;
    svgAspect_[g.image] = a;
    int better = svgStep(w, h, a);
    if (better != step) {
      SDL_DestroyTexture(t.tex);
      step = better;
      t = load(g.image, stepWidth(step), g.smoothing);
    }
  }
  const PictureTexture& kept = textures_.put(keyOf(step), t);
  return kept.tex ? &kept : nullptr;
}

void PictureCache::endFrame() {
  textures_.endFrame();
  ++frame_;
  // What was not drawn on the frame that ended comes into view afresh.
  for (auto it = settling_.begin(); it != settling_.end();)
    it = it->second.last < frame_ ? settling_.erase(it) : std::next(it);
}

int PictureCache::svgStep(double w, double h, double aspect) const {
  double need = aspect > 0 ? std::max(w, h / aspect) : w;
  double limit = aspect > 1 ? maxTexture_ / aspect : maxTexture_;
  int step = 0;
  while (step < kSvgSteps && stepWidth(step) < need && stepWidth(step + 1) <= limit) ++step;
  return step;
}

// A wall or a close-up is drawn edge to edge: such a picture is copied
// without blending, which is several times cheaper in software.
bool PictureCache::everyPixelOpaque(SDL_Surface* argb) {
  if (SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < argb->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      if ((row[x] >> 24) != 0xff) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  return opaque;
}

PictureTexture PictureCache::load(const std::string& file, int svgWidth, bool smooth) {
  PictureTexture t;
  const std::string path = (std::filesystem::path(assetDir_) / "images" / file).string();
  if (isSvgPicture(file)) ++svgRasters_;
  std::string why;
  SDL_Surface* loaded = readPicture(path, svgWidth, &why);
  if (!loaded) {
    if (reported_.insert(path).second)
      std::fprintf(stderr, "velmoss: cannot load picture %s: %s\n", path.c_str(), why.c_str());
    return t;
  }
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (conv) {
    t.tex = textureFrom(r_, conv, smooth);
    if (t.tex) {
      t.w = conv->w;
      t.h = conv->h;
      t.opaque = everyPixelOpaque(conv);
    }
    SDL_FreeSurface(conv);
  }
  return t;
}

}  // namespace platform::paint
