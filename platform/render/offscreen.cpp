#include "platform/render/offscreen.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/render/filters.hpp"
#include "platform/render/render.hpp"

namespace platform {

namespace paint {

FilterPasses::FilterPasses(SDL_Renderer* r, std::function<void()> beforeChange)
    : r_(r), beforeChange_(std::move(beforeChange)) {}

FilterPasses::~FilterPasses() {
  for (auto& s : scratch_) {
    if (s.target) SDL_DestroyTexture(s.target);
    if (s.result) SDL_DestroyTexture(s.result);
  }
}

namespace {

// Makes `tex` (tw x th) at least w x h, its sides grown in powers of two.
void fit(SDL_Renderer* r, const std::function<void()>& beforeChange, SDL_Texture*& tex, int& tw, int& th,
         int w, int h, int access) {
  if (tex && tw >= w && th >= h) return;
  auto grow = [](int need) { int v = 64; while (v < need) v *= 2; return v; };
  if (beforeChange) beforeChange();
  if (tex) SDL_DestroyTexture(tex);
  tw = std::max(tw, grow(w));
  th = std::max(th, grow(h));
  tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, tw, th);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  }
}

}  // namespace

FilterPasses::Scratch& FilterPasses::at(int d, int w, int h) {
  if (static_cast<int>(scratch_.size()) <= d) scratch_.resize(d + 1);
  Scratch& s = scratch_[d];
  fit(r_, beforeChange_, s.target, s.tw, s.th, w, h, SDL_TEXTUREACCESS_TARGET);
  fit(r_, beforeChange_, s.result, s.rw, s.rh, w, h, SDL_TEXTUREACCESS_STREAMING);
  return s;
}

FilterPasses::Result FilterPasses::run(int w, int h, const std::vector<Filter>& filters, double sx, double sy,
                                       const std::function<void()>& content) {
  Result out;
  Scratch& s = at(depth_, w, h);
  SDL_Texture* prev = SDL_GetRenderTarget(r_);
  if (!s.target || !s.result || SDL_SetRenderTarget(r_, s.target) != 0) {
    SDL_SetRenderTarget(r_, prev);
    return out;
  }
  out.offscreen = true;
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  ++depth_;
  if (content) content();
  --depth_;
  pixels_.assign(static_cast<std::size_t>(w) * h, 0);
  SDL_Rect area{0, 0, w, h};
  int ok = SDL_RenderReadPixels(r_, &area, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w * 4);
  SDL_SetRenderTarget(r_, prev);
  if (ok != 0) return out;
  applyFilters(pixels_, w, h, filters, sx, sy);
  // The previous composite may still be queued with this texture.
  SDL_RenderFlush(r_);
  // Nested passes may have grown the list: `s` may be stale.
  const Scratch& mine = scratch_[depth_];
  SDL_UpdateTexture(mine.result, &area, pixels_.data(), w * 4);
  out.texture = mine.result;
  out.u = float(w) / mine.rw;
  out.v = float(h) / mine.rh;
  return out;
}

}  // namespace paint

// ---------------------------------------------------------------------------
// Headless drawing.

Bitmap drawOffscreen(int width, int height, const std::string& assetDir, Color background,
                     const std::function<void(Renderer&, const Transform&)>& draw, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "nothing to draw into: the size is empty";
    return {};
  }
  const int k = kOffscreenSupersample;
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, width * k, height * k, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = big ? SDL_CreateSoftwareRenderer(big) : nullptr;
  if (!sdl) {
    if (error) *error = std::string("cannot create an offscreen canvas: ") + SDL_GetError();
    if (big) SDL_FreeSurface(big);
    return {};
  }
  {
    Renderer r(sdl, assetDir);
    r.setBackground(background);
    SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, background.a);
    SDL_RenderClear(sdl);
    r.setFilterScale(k, k);
    if (draw) draw(r, Transform{double(k), 0, 0, double(k), 0, 0});
    r.flush();
  }
  SDL_DestroyRenderer(sdl);

  // Each pixel is the mean of its k x k block. The surface holds colour
  // premultiplied by alpha wherever it is not opaque, so the mean is right
  // as it is and is made straight afterwards.
  Bitmap out(width, height);
  SDL_LockSurface(big);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < k; ++dy) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(big->pixels) +
                                                                 (y * k + dy) * big->pitch);
        for (int dx = 0; dx < k; ++dx) {
          std::uint32_t p = row[x * k + dx];
          sum[0] += (p >> 16) & 255;
          sum[1] += (p >> 8) & 255;
          sum[2] += p & 255;
          sum[3] += p >> 24;
        }
      }
      const unsigned n = k * k;
      unsigned a = (sum[3] + n / 2) / n;
      auto chan = [&](unsigned v) {
        if (a == 0) return std::uint8_t(0);
        unsigned pm = (v + n / 2) / n;
        return static_cast<std::uint8_t>(std::min(255u, (pm * 255 + a / 2) / a));
      };
      out.rgba[static_cast<std::size_t>(y) * width + x] =
          Bitmap::pack({chan(sum[0]), chan(sum[1]), chan(sum[2]), static_cast<std::uint8_t>(a)});
    }
  SDL_UnlockSurface(big);
  SDL_FreeSurface(big);
  return out;
}

Bitmap renderStage(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                   std::string* error) {
  if (stage.width() <= 0 || stage.height() <= 0) {
    if (error) *error = "the stage has no size";
    return {};
  }
  return drawOffscreen(stage.width(), stage.height(), assetDir, Color{0, 0, 0, 255},
                       [&](Renderer& r, const Transform&) { r.drawStage(stage, overlay); }, error);
}

bool savePng(const Bitmap& b, const std::string& pngPath, std::string* error) {
  if (b.empty()) {
    if (error) *error = "nothing to write to " + pngPath;
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, b.w, b.h, 32, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    if (error) *error = std::string("cannot write ") + pngPath + ": " + SDL_GetError();
    return false;
  }
  SDL_LockSurface(s);
  for (int y = 0; y < b.h; ++y)
    std::copy_n(b.rgba.data() + static_cast<std::size_t>(y) * b.w, b.w,
                reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
  SDL_UnlockSurface(s);
  bool ok = IMG_SavePNG(s, pngPath.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + pngPath + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

bool screenshot(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                const std::string& pngPath, std::string* error) {
  Bitmap b = renderStage(stage, assetDir, overlay, error);
  if (b.empty()) return false;
  return savePng(b, pngPath, error);
}

}  // namespace platform
