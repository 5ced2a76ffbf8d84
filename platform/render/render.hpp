#pragma once
// Drawing the scene. A Renderer draws a Stage's clip tree, and the advert
// overlay on top of it, with an SDL_Renderer: the window's, or a software
// renderer on a surface when there is no display (screenshots, bitmaps,
// tests).
//
// What it draws: every visible clip with an alpha above zero, its own
// graphics of its current frame under its children, children in display
// order (leaving out what lies wholly outside the target, and what opaque
// upright rectangles above cover entirely); transforms (position, scale, rotation in degrees) compose down the
// tree and alpha multiplies down it. Shapes are tessellated into triangles
// with soft one-pixel edges (on SDL's software renderer, which has no soft
// edges, into rows of whole pixels for its fast fill instead, and so are
// upright rectangles wherever their edges fall on whole pixels); text and
// pictures are textured quads, so rotated and scaled content is drawn as it
// should be. Hit areas are never
// drawn. A clip with filters is drawn into an offscreen texture first, its
// glow or blur applied there, and the result is laid into the scene with
// the clip's alpha.
//
// Pictures are PNG or SVG files; an SVG is rasterised at the size it is
// drawn. Headless drawing, screenshots and the load-time picture check
// come with this header (offscreen.hpp, pictures.hpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/overlay.hpp"
#include "platform/core/scene_data.hpp"
#include "platform/core/stage.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/offscreen.hpp"
#include "platform/render/pictures.hpp"

struct SDL_Renderer;

namespace platform {

class Renderer {
 public:
  // Draws with `sdl` (not owned). Pictures are read from <assetDir>/images;
  // fonts from <assetDir>/fonts when the DejaVu files are there, otherwise
  // from the system's DejaVu fonts.
  Renderer(SDL_Renderer* sdl, std::string assetDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const;
  const std::string& assetDir() const;

  // What the target is cleared to before the stage (opaque black unless set).
  void setBackground(Color c);
  // Soft shape edges (on by default). SDL's software renderer places
  // vertices on whole pixels only, so there edges are always hard; headless
  // drawing (drawOffscreen) supersamples to smooth them.
  void setAntialias(bool on);

  // Keeping a layer (on by default): while something moves over a scene
  // that otherwise stands still, frame after frame, what lies below the
  // lowest thing that changed is drawn once into a texture of the target's
  // size, and the frames after that start from a copy of it. A frame after
  // a pause of a fifth of a second lets the texture go.
  void setKeepLayer(bool on);

  // The target keeps its pixels from one frame to the next (the software
  // renderer's window surface): a frame then redraws only the rectangle
  // where what it draws differs from the frame before (off by default).
  // `invalidate` says the pixels were lost (the window was uncovered or
  // resized): the next frame is drawn whole.
  void setKeepsPixels(bool on);
  void invalidate();
  // The SDL pixel format of the target when it is a surface rather than a
  // window's (whose format is read from the window): the software
  // renderer's kept layers are made in it, so that copying one in is a
  // plain copy.
  void setTargetFormat(std::uint32_t sdlFormat);

  // What is kept for later frames and made ahead of them takes at most
  // `bytes` of textures: the pictures not drawn on the last frame (and a
  // quarter of it the texts not drawn on it), and the
  // second texture of a fade (the kept layer with the shade laid over it,
  // which makes a fade's frames cheaper in software), which comes only when
  // it and the layer fit. 0 (the default): three screens' worth of the
  // target, at least 32 MB.
  void setKeptMemory(std::size_t bytes);

  // Progressive pictures (off by default; the window turns them on): a
  // picture too large to rasterise within a frame is drawn, while its raster
  // is not made yet, from another raster of it stretched to its box, and
  // its raster is made by prepare() a band of rows at a time.
  void setProgressive(bool on);
  // Work between frames: makes the rasters of what the stage foresees
  // (Stage::foresee: a view about to be shown behind a cover) and of the
  // pictures drawn from a stand-in, for about `ms` milliseconds at a time
  // (at least one band of rows). True while work remains: call again once
  // events are seen to. With nothing to do it returns at once, so an idle
  // screen stays idle.
  bool prepare(const Stage& stage, double ms);
  // When the last prepare() did nothing for want of time (what remains
  // comes in pieces larger than it had: a texture the size of the target),
  // the time the next piece needs; 0 otherwise. A caller that has no more
  // time than that before the next frame need not call again until after it.
  double prepareWants() const;
  // How long prepare() may work in a turn that has taken `turnMs` so far,
  // with `gapMs` left before the next stage frame is due (0: not now): a
  // turn stays short enough for a display's frame, and the next frame is
  // never late for it.
  static double prepareBudget(double turnMs, double gapMs);

  // Clears the current render target and draws the stage stretched to fill
  // it exactly in both directions, then the overlay items on top.
  void drawStage(const Stage& stage, const std::vector<OverlayItem>& overlay = {});

  // Lower level, into the current target, without clearing it.
  // `parentToTarget` maps the clip's parent coordinates to target pixels;
  // the clip's own transform applies on top of it.
  void drawClip(const Clip& clip, const Transform& parentToTarget, double alpha = 1);
  void drawGraphics(const std::vector<Graphic>& graphics, const Transform& toTarget, double alpha = 1);
  void drawOverlay(const std::vector<OverlayItem>& overlay, const Transform& stageToTarget);
  // Target pixels per stage unit, which filter sizes are given in; drawStage
  // sets it from the target's size.
  void setFilterScale(double sx, double sy);
  // Sends everything queued to the SDL renderer.
  void flush();

  // Drops text and pictures that have not been drawn for a while; call once
  // per shown frame.
  void endFrame();

  // What the last drawStage did, for tests and benchmarks: graphics drawn,
  // left out under opaque rectangles that cover the whole target, left out
  // as lying wholly outside it, taken from the kept layer, and whether the
  // target was cleared first.
  struct Counts {
    std::size_t drawn = 0, covered = 0, offTarget = 0;
    std::size_t fromLayer = 0;  // graphics and filtered clips copied from the kept layer
    std::size_t turned = 0;     // turned pictures copied from the texture they were turned into
    bool partial = false;       // only the part that changed was drawn (see setKeepsPixels)
    bool shaded = false;        // a translucent shade over the whole target laid on the kept layer's pixels
    bool layerMade = false;     // the kept layer was drawn (or finished) in this frame, not before it
    bool layerPatched = false;  // the kept layer was drawn again where what it holds changed
    bool cleared = false;
  };
  const Counts& counts() const;

  // Cache sizes, and how many times an SVG has been rasterised, for tests.
  std::size_t cachedTexts() const;
  std::size_t cachedImages() const;
  std::size_t svgRasters() const;
  // Bands of rows rasterised by prepare(), and pictures drawn from a stand-in.
  std::size_t rasterBands() const;
  std::size_t standIns() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
