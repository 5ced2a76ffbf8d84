#include "platform/render/picture_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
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

int stepWidth(int step) { return static_cast<int>(std::ceil(kSvgFirstWidth * std::pow(kSvgStep, step) - 1e-9)); }

// Progressive rasters: a raster of at most this many pixels is made at once
// (a few milliseconds); a larger one a band at a time.
constexpr double kQuickPixels = 160 * 1024;
// What a band is taken to cost before one is timed: per unit of its work
// (SvgBands::work), and for reading the file's shapes once.
constexpr double kGuessMsPerUnit = 30e-6, kGuessFixedMs = 1.5;
constexpr int kLeastBandRows = 8;
// A picture not timed yet is taken to cost this many times the going rate.
constexpr double kUntimedFactor = 2;
// A band is to fill at most this part of the time it is given: rows differ
// in cost more than the work counted says.
constexpr double kBandFill = 0.7;
// What opening a picture is taken to cost (for a texture: kClearMsPerPixel).
constexpr double kOpenMs = 1;
// A band of at least this many pixels times what a row costs.
constexpr double kTimedPixels = 16 * 1024;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* r, std::string assetDir, int maxTexture, std::function<void()> beforeDrop)
    : r_(r),
      assetDir_(std::move(assetDir)),
      maxTexture_(std::max(maxTexture, 1)),
      textures_(kKeepPictureFrames, std::move(beforeDrop)) {
  msPerUnit_ = kGuessMsPerUnit;
}

PictureCache::~PictureCache() {
  for (Job& j : jobs_) dropJob(j);
}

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
  if (progressive_ && !svgAspect_.count(g.image)) learnAspect(g.image);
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
        if (deferred(exactKey, g.image, exactW, aspect->second, g.smoothing))
          return standIn(key, g.image, exactW, aspect->second, g.smoothing);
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
  if (aspect != svgAspect_.end() && deferred(keyOf(step), g.image, stepWidth(step), aspect->second, g.smoothing))
    return standIn(key, g.image, stepWidth(step), aspect->second, g.smoothing);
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

// ---- progressive rasters ----

std::string PictureCache::pathOf(const std::string& file) const {
  return (std::filesystem::path(assetDir_) / "images" / file).string();
}

void PictureCache::learnAspect(const std::string& file) {
  // Once a file: any width shows the proportions (the root's size is read,
  // nothing drawn); a picture that does not show them learns them when it
  // is first rasterised.
  if (!aspectAsked_.insert(file).second) return;
  std::unique_ptr<SvgBands> svg = SvgBands::open(pathOf(file), 1024);
  if (svg && svg->banded()) svgAspect_[file] = double(svg->height()) / svg->width();
}

bool PictureCache::deferred(const std::string& key, const std::string& file, int width, double aspect, bool smooth) {
  if (!progressive_) return false;
  const bool quick = double(width) * std::max(1.0, width * aspect) <= kQuickPixels;
  for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
    if (it->key != key) continue;
    if (quick) {
      // Quick enough to make at once, now that a frame wants it.
      dropJob(*it);
      jobs_.erase(it);
      return false;
    }
    // A frame wants it now: it goes first.
    it->wanted = true;
    if (it != jobs_.begin()) {
      Job j = std::move(*it);
      jobs_.erase(it);
      jobs_.push_front(std::move(j));
    }
    return true;
  }
  if (quick) return false;
  queue(key, file, width, smooth, true);
  return true;
}

void PictureCache::queue(const std::string& key, const std::string& file, int width, bool smooth, bool front) {
  for (const Job& j : jobs_)
    if (j.key == key) return;
  Job j;
  j.key = key;
  j.file = file;
  j.width = width;
  j.smooth = smooth;
  j.wanted = front;
  if (front) return jobs_.push_front(std::move(j));
  // Asked ahead: smaller pictures first, so that when the view comes before
  // all is made, what is left is the few large pictures, which stand-ins
  // can show for a frame or two.
  auto at = jobs_.end();
  while (at != jobs_.begin() && !std::prev(at)->wanted && std::prev(at)->width > width) --at;
  jobs_.insert(at, std::move(j));
}

const PictureTexture* PictureCache::standIn(const std::string& key, const std::string& file, int width, double aspect,
                                            bool smooth) {
  // The other raster of this picture nearest in width, larger ones first.
  std::string best;
  int bestW = 0;
  auto better = [&](int w) {
    if (bestW == 0) return true;
    if ((w >= width) != (bestW >= width)) return w >= width;
    return std::abs(w - width) < std::abs(bestW - width);
  };
  textures_.each([&](const std::string& k, const PictureTexture& t) {
    if (!t.tex || k.size() <= key.size() || k.compare(0, key.size(), key) != 0) return;
    const char sep = k[key.size()];
    if ((sep == '=' || sep == '@') && better(t.w)) {
      best = k;
      bestW = t.w;
    }
  });
  ++standIns_;
  if (!best.empty()) return textures_.find(best);
  // None: a small raster, quick to make, until the real one is done.
  int step = 0;
  while (step < kSvgSteps && double(stepWidth(step + 1)) * stepWidth(step + 1) * aspect <= kQuickPixels &&
         stepWidth(step + 1) < width)
    ++step;
  const PictureTexture& kept = textures_.put(key + "@" + std::to_string(step), load(file, stepWidth(step), smooth));
  return kept.tex ? &kept : nullptr;
}

void PictureCache::want(const Graphic& g, const Transform& M) {
  const std::string& file = g.image;
  if (file.empty() || file.rfind(kMemoryImagePrefix, 0) == 0 || !isSvgPicture(file) || !(g.w > 0 && g.h > 0)) return;
  const std::string key = (g.smoothing ? "1" : "0") + file;
  const double w = g.w * std::hypot(M.a, M.b), h = g.h * std::hypot(M.c, M.d);
  const int exactW = static_cast<int>(std::lround(w));
  if (exactW <= 0 || exactW > maxTexture_) return;
  if (!svgAspect_.count(file)) learnAspect(file);
  auto aspect = svgAspect_.find(file);
  if (aspect == svgAspect_.end()) return;  // made whole when it is drawn
  // What svgPicture() will look for on the frame it comes into view.
  if (std::abs(std::lround(exactW * aspect->second) - std::lround(h)) <= 1) {
    const std::string exactKey = key + "=" + std::to_string(exactW);
    if (!textures_.find(exactKey)) queue(exactKey, file, exactW, g.smoothing, false);
    return;
  }
  const int step = svgStep(w, h, aspect->second);
  for (int s = step; s <= step + kSvgReuseSteps; ++s)
    if (textures_.find(key + "@" + std::to_string(s))) return;
  queue(key + "@" + std::to_string(step), file, stepWidth(step), g.smoothing, false);
}

double PictureCache::bandMs(const Job& j, int rows) const {
  // Pictures of the same work differ severalfold in what it costs them (the
  // kinds of shapes, strokes, gradients): one not timed yet is taken to
  // cost a few times what the pictures timed so far cost on the whole.
  const double unit = j.unitMs > 0 ? j.unitMs : kUntimedFactor * msPerUnit_;
  return (j.fixedMs < 0 ? kGuessFixedMs : j.fixedMs) + unit * j.svg->work(j.done, rows);
}

int PictureCache::bandRows(const Job& j, double ms) const {
  const int left = j.svg->height() - j.done;
  if (!j.svg->banded()) return left;
  if (bandRows_ > 0) return std::min(bandRows_, left);
  // A small picture, or what is left of one, in one band when it is
  // expected to fit.
  const bool small = double(j.width) * left <= kQuickPixels;
  if (small && bandMs(j, left) <= kBandFill * ms) return left;
  // A small first band of a large one times the fixed part. After it, as
  // many rows as are expected to fill most of the time (rows of many shapes
  // cost more than rows of few), but at most about twice the band before,
  // so that a wrong guess costs little.
  if (j.fixedMs < 0 && !small) return std::min(kLeastBandRows, left);
  int lo = std::min(kLeastBandRows, left), hi = small ? left : std::min(left, 2 * j.lastRows + kLeastBandRows);
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (bandMs(j, mid) <= kBandFill * ms)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

bool PictureCache::band(Job& j, int rows, std::string* why) {
  SDL_Surface* s = j.svg->rows(j.done, rows, why);
  if (!s) return false;
  std::vector<std::uint32_t> argb(std::size_t(j.width) * rows);
  SDL_ConvertPixels(j.width, rows, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                    j.width * 4);
  SDL_FreeSurface(s);
  for (std::size_t i = 0; i < argb.size() && j.opaque; ++i) j.opaque = (argb[i] >> 24) == 0xff;
  const SDL_Rect rect{0, j.done, j.width, rows};
  SDL_UpdateTexture(j.tex, &rect, argb.data(), j.width * 4);
  j.done += rows;
  ++bands_;
  return true;
}

void PictureCache::dropJob(Job& j) {
  if (j.tex) SDL_DestroyTexture(j.tex);
  j.tex = nullptr;
}

bool PictureCache::making(const std::string& file) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.file == file; });
}

bool PictureCache::work(double ms) {
  const auto start = std::chrono::steady_clock::now();
  bool any = false;
  wantsMs_ = 0;
  // A raster that cannot be made is said once, and kept as nothing to draw.
  auto fail = [this](const std::string& why) {
    Job& j = jobs_.front();
    const std::string path = pathOf(j.file);
    if (reported_.insert(path).second)
      std::fprintf(stderr, "velmoss: cannot load picture %s: %s\n", path.c_str(), why.c_str());
    dropJob(j);
    textures_.put(j.key, PictureTexture{});
    jobs_.pop_front();
  };
  while (!jobs_.empty()) {
    Job& j = jobs_.front();
    const double left = ms - msSince(start);
    if (any && left <= 0) break;
    // Opening a picture (reading and measuring its file) and making its
    // texture (clearing its pixels) take their time too: a large texture
    // waits for a call with the time for it, even as the call's first work.
    if (any && !j.svg && left < kOpenMs) break;
    if (j.svg && !j.tex) {
      const double clear = kClearMsPerPixel * j.width * j.svg->height();
      if (any ? left < clear : clear > kOpenMs && left < std::min(clear, kMostOfATurnMs)) {
        if (!any) wantsMs_ = std::min(clear, kMostOfATurnMs);
        break;
      }
    }
    if (!j.svg) {
      std::string why;
      j.svg = SvgBands::open(pathOf(j.file), j.width, &why);
      if (!j.svg) {
        fail(why);
        continue;
      }
      j.width = j.svg->width();  // the budget may have made it smaller
      ++svgRasters_;
      any = true;
      continue;  // its texture when there is time for it
    }
    if (!j.tex) {
      // The texture the bands go into (clearing its pixels costs a band's time).
      j.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, j.width, j.svg->height());
      if (!j.tex) {
        fail(SDL_GetError());
        continue;
      }
      SDL_SetTextureBlendMode(j.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(j.tex, j.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      any = true;
      continue;
    }
    const int rows = bandRows(j, left);
    // Another band in this call only when it is expected to fit.
    if (any && left < bandMs(j, rows)) break;
    const auto t0 = std::chrono::steady_clock::now();
    std::string why;
    if (!band(j, rows, &why)) {
      fail(why);
      continue;
    }
    any = true;
    // The cheapest band bounds the fixed part (reading the file's shapes);
    // a large band times the work, for this picture (coming down by at
    // most a quarter a band) and for all (up at once, down slowly).
    const double spent = msSince(t0);
    const double work = j.svg->work(j.done - rows, rows);
    // (A first band's fixed part is not known: all of it is taken as work.)
    const double fixed = j.fixedMs < 0 ? 0 : std::min(j.fixedMs, spent);
    if (j.fixedMs < 0 || spent < j.fixedMs) j.fixedMs = spent;
    if (double(rows) * j.width >= kTimedPixels && work > 0) {
      const double perUnit = (spent - fixed) / work;
      j.unitMs = j.unitMs > 0 ? std::max(perUnit, 0.75 * j.unitMs) : perUnit;
      msPerUnit_ = perUnit > msPerUnit_ ? perUnit : 0.8 * msPerUnit_ + 0.2 * perUnit;
    }
    j.lastRows = std::max(rows, 1);
    const int h = j.svg->height();
    if (j.done >= h) {
      PictureTexture t;
      t.tex = j.tex;
      t.w = j.width;
      t.h = h;
      t.opaque = j.opaque;
      j.tex = nullptr;
      svgAspect_.emplace(j.file, double(h) / j.width);
      textures_.put(j.key, t);
      jobs_.pop_front();
    }
  }
  return !jobs_.empty();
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
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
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
  const std::string path = pathOf(file);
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
