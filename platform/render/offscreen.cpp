/*
 * Draws into memory instead of a window. Filtered content goes to a scratch texture, is read back,
 * filtered on the CPU and returned as a texture to composite. Whole stages are drawn enlarged on a
 * software surface and averaged down to a Bitmap, either through a canvas made for one picture or
 * one kept by StageCanvas, and can be written out as PNG. SDL objects are owned here by hand, so
 * the order in which they are released matters.
 */
#include "platform/render/offscreen.hpp"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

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
void fit(SDL_Renderer* r, const std::function<void()>& beforeChange, SDL_Texture*& tex, int& tw, int& th, int w, int h,
         int access) {
  // A texture is kept while it is big enough; a need of 300 makes a side of 512, so small growth
  // does not create a new one each time.
  if (tex && tw >= w && th >= h) return;
  auto grow = [](int need) {
    int v = 64;
    while (v < need) v *= 2;
    return v;
  };
  // Runs while the old texture still exists, so work that refers to it can be finished before it
  // is destroyed.
  if (beforeChange) beforeChange();
  if (tex) SDL_DestroyTexture(tex);
  // Neither side shrinks, so alternating wide and tall content settles on one size.
  tw = std::max(tw, grow(w));
  th = std::max(th, grow(h));
  tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, tw, th);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  }
}

}  // namespace

// One pair of textures per nesting depth: an inner pass must not draw over the target its outer
// pass is still filling.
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
  // On this way out content has not been run and offscreen stays as Result sets it up, which lets
  // the caller tell this from a later failure.
  if (!s.target || !s.result || SDL_SetRenderTarget(r_, s.target) != 0) {
    SDL_SetRenderTarget(r_, prev);
    return out;
  }
  out.offscreen = true;
  // Drawing onto clear black leaves colour premultiplied, the form applyFilters takes.
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  // Raised only around content, so a nested run picks the next pair and this pass finds its own
  // again afterwards.
  ++depth_;
  if (content) content();
  --depth_;
  // The buffer is shared by all depths. It is filled only after content returns, when nested
  // passes have finished with it.
  pixels_.assign(static_cast<std::size_t>(w) * h, 0);
  SDL_Rect area{0, 0, w, h};
  int ok = SDL_RenderReadPixels(r_, &area, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), w * 4);
  // Put back before the error check so that the caller's target returns either way, including an
  // outer pass's texture.
  SDL_SetRenderTarget(r_, prev);
  if (ok != 0) return out;
  applyFilters(pixels_, w, h, filters, sx, sy);
  // The previous composite may still be queued with this texture.
  SDL_RenderFlush(r_);
  // Nested passes may have grown the list: `s` may be stale.
  const Scratch& mine = scratch_[depth_];
  SDL_UpdateTexture(mine.result, &area, pixels_.data(), w * 4);
  out.texture = mine.result;
  // The picture fills only the corner of a texture that may be larger: 300 pixels of 512 give u =
  // 0.586.
  out.u = float(w) / mine.rw;
  out.v = float(h) / mine.rh;
  return out;
}

}  // namespace paint

// ---------------------------------------------------------------------------
// Headless drawing.

namespace {

// The supersampled surface back at width x height: each pixel is the mean of
// its block. The surface holds colour premultiplied by alpha wherever it is
// not opaque, so the mean is right as it is and is made straight afterwards.
Bitmap downsample(SDL_Surface* big, int width, int height) {
  const int k = kOffscreenSupersample;
  Bitmap out(width, height);
  SDL_LockSurface(big);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < k; ++dy) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(big->pixels) + (y * k + dy) * big->pitch);
        for (int dx = 0; dx < k; ++dx) {
          std::uint32_t p = row[x * k + dx];
          sum[0] += (p >> 16) & 255;
          sum[1] += (p >> 8) & 255;
          sum[2] += p & 255;
          sum[3] += p >> 24;
        }
      }
      const unsigned n = k * k;
      // Adding half the divisor rounds to nearest. In a block of four with two opaque red pixels
      // and two clear ones, alpha is (510 + 2) / 4 = 128; red averages to 128 as well and is
      // divided back to 255, so the edge keeps its full colour.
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
  return out;
}

}  // namespace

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
    // The scope ends the Renderer before the SDL_Renderer it was given is destroyed.
    Renderer r(sdl, assetDir);
    r.setBackground(background);
    SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, background.a);
    SDL_RenderClear(sdl);
    r.setFilterScale(k, k);
    // The caller draws in output pixels; this transform enlarges them to the supersampled surface,
    // and the filter scale above matches it.
    if (draw) draw(r, Transform{double(k), 0, 0, double(k), 0, 0});
    r.flush();
  }
  SDL_DestroyRenderer(sdl);

  // The surface is separate from the renderer that drew on it, so it can still be read until it is
  // freed.
  Bitmap out = downsample(big, width, height);
  SDL_FreeSurface(big);
  return out;
}

Bitmap renderStage(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                   std::string* error) {
  if (stage.width() <= 0 || stage.height() <= 0) {
    if (error) *error = "the stage has no size";
    return {};
  }
  return drawOffscreen(
      stage.width(), stage.height(), assetDir, Color{0, 0, 0, 255},
      [&](Renderer& r, const Transform&) { r.drawStage(stage, overlay); }, error);
}

namespace {

// Highest byte first, as PNG wants its numbers; savePng also writes pixels this way, so red must
// be in a pixel's top byte and alpha in its lowest.
void putBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 255);
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void putChunk(std::string& out, const char* type, const std::string& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  putBig32(out, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

bool savePng(const Bitmap& b, const std::string& pngPath, std::string* error) {
  if (b.empty()) {
    if (error) *error = "nothing to write to " + pngPath;
    return false;
  }
  // Rows of RGBA bytes, each after its filter byte (0: none), deflated at
  // the fastest level: a screenshot is written while the game waits.
  std::string raw;
  // One filter byte and four bytes per pixel in each row: a 2 x 2 picture takes 18 bytes.
  raw.reserve(static_cast<std::size_t>(b.h) * (1 + 4 * static_cast<std::size_t>(b.w)));
  for (int y = 0; y < b.h; ++y) {
    raw += '\0';
    for (int x = 0; x < b.w; ++x) putBig32(raw, b.rgba[static_cast<std::size_t>(y) * b.w + x]);
  }
  // Room for the worst case; compress2 then replaces packedSize with the size really used, and the
  // string is cut to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
    if (error) *error = "cannot write " + pngPath + ": the picture could not be compressed";
    return false;
  }
  packed.resize(packedSize);
  std::string header;
  putBig32(header, static_cast<std::uint32_t>(b.w));
  putBig32(header, static_cast<std::uint32_t>(b.h));
  // The explicit length is needed because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter set, not interlaced
  std::string png = "\x89PNG\r\n\x1a\n";
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  std::ofstream file(pngPath, std::ios::binary | std::ios::trunc);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Closing first pushes out buffered bytes, so a disk that fills up at the last moment is still
  // reported.
  file.close();
  if (!file) {
    if (error) *error = "cannot write " + pngPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool screenshot(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                const std::string& pngPath, std::string* error) {
  // The canvas lives for this one call; code that takes many pictures can hold a StageCanvas and
  // reuse its surface.
  return StageCanvas(assetDir).screenshot(stage, overlay, pngPath, error);
}

// ---------------------------------------------------------------------------
// A canvas kept between drawings.

struct StageCanvas::Impl {
  std::string assetDir;
  int w = 0, h = 0;
  SDL_Surface* big = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  // Takes things down in reverse order of making: the Renderer uses sdl, and sdl draws on big.
  // Clearing the pointers and the size makes a second call harmless and forces the next fit to
  // build afresh.
  void release() {
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (big) SDL_FreeSurface(big);
    sdl = nullptr;
    big = nullptr;
    w = h = 0;
  }
  bool fit(int width, int height, std::string* error) {
    // The same size keeps the surface and the Renderer along with whatever it holds; another size
    // discards both.
    if (renderer && width == w && height == h) return true;
    release();
    const int k = kOffscreenSupersample;
    big = SDL_CreateRGBSurfaceWithFormat(0, width * k, height * k, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = big ? SDL_CreateSoftwareRenderer(big) : nullptr;
    if (!sdl) {
      if (error) *error = std::string("cannot create an offscreen canvas: ") + SDL_GetError();
      // The surface may exist even though its renderer does not, so release frees it.
      release();
      return false;
    }
    renderer = std::make_unique<Renderer>(sdl, assetDir);
    w = width;
    h = height;
    return true;
  }
};

StageCanvas::StageCanvas(std::string assetDir) : impl_(std::make_unique<Impl>()) {
  impl_->assetDir = std::move(assetDir);
}
// The surface and the SDL renderer are plain pointers that Impl does not free on its own.
StageCanvas::~StageCanvas() { impl_->release(); }

// Null until a drawing has succeeded in making a canvas, and the pointer goes stale once a stage
// of another size is drawn.
const Renderer* StageCanvas::renderer() const { return impl_->renderer.get(); }

Bitmap StageCanvas::renderStage(const Stage& stage, const std::vector<OverlayItem>& overlay, std::string* error) {
  if (stage.width() <= 0 || stage.height() <= 0) {
    if (error) *error = "the stage has no size";
    return {};
  }
  if (!impl_->fit(stage.width(), stage.height(), error)) return {};
  Renderer& r = *impl_->renderer;
  r.drawStage(stage, overlay);
  // Pending drawing must reach the surface before downsample reads it.
  r.flush();
  r.endFrame();
  return downsample(impl_->big, stage.width(), stage.height());
}

bool StageCanvas::screenshot(const Stage& stage, const std::vector<OverlayItem>& overlay, const std::string& pngPath,
                             std::string* error) {
  Bitmap b = renderStage(stage, overlay, error);
  // An empty bitmap means renderStage has failed; savePng is skipped so that its message does not
  // replace the first one.
  return !b.empty() && savePng(b, pngPath, error);
}

}  // namespace platform
