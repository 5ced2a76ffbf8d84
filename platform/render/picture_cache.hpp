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
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/core/geometry.hpp"
#include "platform/core/scene_data.hpp"
#include "platform/render/svg_bands.hpp"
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
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture of image graphic `g`, drawn through `toTarget`; null when
  // there is nothing to draw. A file that cannot be read is said once.
  const PictureTexture* get(const Graphic& g, const Transform& toTarget);

  void endFrame();

  // Progressive rasters (off by default; the window turns them on). A raster
  // too large to make within a frame is then not made at once when a frame
  // first wants it: another raster of the same picture stands in for it,
  // stretched to its box (or, when there is none, a small one made at once),
  // while work() makes it a band of rows at a time between frames.
  void setProgressive(bool on) { progressive_ = on; }
  // Asks ahead for the raster that get() will use for `g` drawn through
  // `toTarget` on the frame it comes into view; work() makes it.
  void want(const Graphic& g, const Transform& toTarget);
  // Makes the rasters asked for, band by band, for about `ms` milliseconds
  // (at least one band); true while some remain.
  bool work(double ms);
  bool working() const { return !jobs_.empty(); }
  // Whether a raster of `file` is still being made.
  bool making(const std::string& file) const;
  // The time the next piece of work needs in one call, when the last
  // work() left it for want of time before doing anything (0 otherwise).
  double wantsMs() const { return wantsMs_; }
  // Every band this many rows high (0: as many as fit the time), for tests.
  void setBandRows(int rows) { bandRows_ = rows; }
  // Bands rasterised so far, and stand-ins drawn (rasters drawn in place of
  // one not made yet).
  std::size_t bands() const { return bands_; }
  std::size_t standIns() const { return standIns_; }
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

  // A raster being made a band at a time.
  struct Job {
    std::string key, file;
    int width = 0;
    bool smooth = false;
    bool wanted = false;            // a frame wants it (and draws a stand-in meanwhile)
    std::unique_ptr<SvgBands> svg;  // opened with the first band
    SDL_Texture* tex = nullptr;     // filled band by band
    int done = 0;                   // rows made so far
    bool opaque = true;
    // What a band costs, as timed so far: about fixedMs (reading the
    // file's shapes) and unitMs a unit of its work (0: not timed yet).
    double fixedMs = -1, unitMs = 0;
    int lastRows = 0;
  };
  // The raster under `key` (a `width` wide raster of `file`) when it is to
  // be made by work(): queued, or moved to the front, when it is too large
  // to make at once or already on its way.
  bool deferred(const std::string& key, const std::string& file, int width, double aspect, bool smooth);
  void queue(const std::string& key, const std::string& file, int width, bool smooth, bool front);
  // What is drawn in place of the raster of `file` (cache keys from `key`)
  // that is not made yet: the nearest other raster of it, else a small one.
  const PictureTexture* standIn(const std::string& key, const std::string& file, int width, double aspect, bool smooth);
  // The proportions of an SVG read from its root, without rasterising it.
  void learnAspect(const std::string& file);
  // How many rows the next band of `j` takes to fit in `ms`, and what a
  // band of `rows` rows of it is expected to cost.
  int bandRows(const Job& j, double ms) const;
  double bandMs(const Job& j, int rows) const;
  bool band(Job& j, int rows, std::string* why);
  void dropJob(Job& j);
  std::string pathOf(const std::string& file) const;

  bool progressive_ = false;
  int bandRows_ = 0;
  double msPerUnit_ = 0;  // what a unit of a band's work costs, as timed
  double wantsMs_ = 0;    // see wantsMs
  std::deque<Job> jobs_;
  std::size_t bands_ = 0, standIns_ = 0;

  SDL_Renderer* r_;
  std::string assetDir_;
  int maxTexture_;
  TextureCache<PictureTexture> textures_;
  std::set<std::string> reported_;           // files that failed to load
  std::map<std::string, double> svgAspect_;  // SVG file -> height over width
  std::set<std::string> aspectAsked_;        // SVG files whose root was read for it
  std::size_t svgRasters_ = 0;
  std::uint64_t frame_ = 0;  // shown frames so far
  // SVG graphics as drawn on the last frames: the exact width they are
  // drawn at, and the first and last shown frame in a row at that width
  // (frames counted from 1).
  struct Settling {
    int width = 0;
    std::uint64_t first = 0, last = 0;  // 0: not drawn yet
    bool arrived = false;               // it came into view at this width and has kept it
    int exact = 0;                      // the width of the exact raster last made for it
  };
  std::map<std::string, Settling> settling_;
};

}  // namespace platform::paint
