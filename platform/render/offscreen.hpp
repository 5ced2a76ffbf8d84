#pragma once
// Drawing away from the screen: headless drawing into bitmaps and PNG files,
// and the offscreen textures a clip with filters is drawn into first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/overlay.hpp"
#include "platform/core/scene_data.hpp"
#include "platform/core/stage.hpp"
#include "platform/render/bitmap.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Renderer;

// Headless drawing. A software renderer cannot place edges between pixels,
// so what is drawn without a display is drawn this many times larger, with
// hard edges, and each pixel is the mean of its block: smooth edges.
inline constexpr int kOffscreenSupersample = 2;

// Draws into a transparent (or `background`) width x height bitmap without a
// display: `draw` gets a Renderer on the enlarged target and the transform
// from bitmap coordinates to it. Empty bitmap, and a message in `error`,
// when it cannot.
Bitmap drawOffscreen(int width, int height, const std::string& assetDir, Color background,
                     const std::function<void(Renderer&, const Transform&)>& draw, std::string* error = nullptr);

// Draws the stage at its design size, over opaque black, into a bitmap.
Bitmap renderStage(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay = {},
                   std::string* error = nullptr);

// Writes a bitmap to a PNG file, compressed for speed rather than size.
bool savePng(const Bitmap& bitmap, const std::string& pngPath, std::string* error);

// Writes the stage as drawn, at its design size, with the overlay on top, to
// a PNG file. Needs no display. False with a message in `error` on failure.
bool screenshot(const Stage& stage, const std::string& assetDir, const std::vector<OverlayItem>& overlay,
                const std::string& pngPath, std::string* error);

// The same drawings with one canvas kept from one to the next, so that its
// fonts, texts and pictures stay loaded: for screenshots taken again and
// again (the window's F12, a play script's).
class StageCanvas {
 public:
  explicit StageCanvas(std::string assetDir);
  ~StageCanvas();
  StageCanvas(const StageCanvas&) = delete;
  StageCanvas& operator=(const StageCanvas&) = delete;

  Bitmap renderStage(const Stage& stage, const std::vector<OverlayItem>& overlay = {}, std::string* error = nullptr);
  bool screenshot(const Stage& stage, const std::vector<OverlayItem>& overlay, const std::string& pngPath,
                  std::string* error);
  // The renderer it draws with (null before the first drawing), for tests.
  const Renderer* renderer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

namespace paint {

// The passes of clips with filters. Each nesting depth has a pair of
// textures, grown as needed and kept: a target the content is drawn into,
// and the texture its filtered pixels go back into to be laid in the scene.
class FilterPasses {
 public:
  // `beforeChange` runs before a texture is replaced (queued triangles may
  // still use it).
  FilterPasses(SDL_Renderer* r, std::function<void()> beforeChange);
  ~FilterPasses();
  FilterPasses(const FilterPasses&) = delete;
  FilterPasses& operator=(const FilterPasses&) = delete;

  struct Result {
    bool offscreen = false;          // false: no offscreen target; draw the content as it is
    SDL_Texture* texture = nullptr;  // the filtered content in its top left; null: nothing to lay in
    float u = 0, v = 0;              // where the bottom right of the content is in it
  };
  // Draws `content` into a transparent w x h target (the current one while
  // it runs), applies the filters at (sx, sy) target pixels per unit, and
  // says where the result is.
  Result run(int w, int h, const std::vector<Filter>& filters, double sx, double sy,
             const std::function<void()>& content);

 private:
  struct Scratch {
    SDL_Texture* target = nullptr;
    SDL_Texture* result = nullptr;
    int tw = 0, th = 0, rw = 0, rh = 0;
  };
  Scratch& at(int depth, int w, int h);

  SDL_Renderer* r_;
  std::function<void()> beforeChange_;
  std::vector<Scratch> scratch_;
  int depth_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace paint
}  // namespace platform
