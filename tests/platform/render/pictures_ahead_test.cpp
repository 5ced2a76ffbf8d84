// Pictures made ahead of a change of view and a band of rows at a time: the
// bands give the whole raster, a band reads only the shapes that reach its
// rows, and the rasters a view ahead will draw are made between frames, so
// that the frame that shows it rasterises nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/stage.hpp"
#include "platform/render/picture_budget.hpp"
#include "platform/render/picture_cache.hpp"
#include "platform/render/pictures.hpp"
#include "platform/render/render.hpp"
#include "platform/render/svg_bands.hpp"

namespace platform {
namespace {

using paint::PictureCache;
using paint::SvgBands;

const std::string kPictures = std::string(VELMOSS_TEST_DIR) + "/fixtures/pictures";
const std::string kWall = std::string(VELMOSS_SOURCE_DIR) + "/assets/house/images/walls/f3.svg";

// A software renderer on a w x h surface.
struct Canvas {
  SDL_Surface* surface;
  SDL_Renderer* sdl;
  Canvas(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        sdl(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
  ~Canvas() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
};

Graphic slope(double w, double h) {
  Graphic g;
  g.kind = ShapeKind::Image;
  g.image = "vector/slope.svg";
  g.w = w;
  g.h = h;
  return g;
}

TEST(SvgBands, BandsOfAnyHeightGiveTheWholeRaster) {
  struct Case {
    std::string path;
    int width;
    int band;
  };
  const Case cases[] = {
      {kWall, 1366, 97},  // a wall at a scale that is no whole number, bands of odd heights
      {kWall, 960, 8},
      {kPictures + "/images/vector/slope.svg", 292, 50},
  };
  for (const Case& c : cases) {
    std::string why;
    SDL_Surface* whole = readPicture(c.path, c.width, &why);
    ASSERT_NE(whole, nullptr) << why;
    auto bands = SvgBands::open(c.path, c.width, &why);
    ASSERT_NE(bands, nullptr) << why;
    ASSERT_TRUE(bands->banded()) << c.path;
    ASSERT_EQ(bands->width(), whole->w);
    ASSERT_EQ(bands->height(), whole->h);
    long differ = 0, worst = 0;
    for (int y0 = 0; y0 < bands->height(); y0 += c.band) {
      const int rows = std::min(c.band, bands->height() - y0);
      SDL_Surface* b = bands->rows(y0, rows, &why);
      ASSERT_NE(b, nullptr) << why;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < whole->w * 4; ++x) {
          const int a = static_cast<const Uint8*>(whole->pixels)[(y0 + y) * whole->pitch + x];
          const int z = static_cast<const Uint8*>(b->pixels)[y * b->pitch + x];
          if (a != z) ++differ;
          worst = std::max<long>(worst, std::abs(a - z));
        }
      SDL_FreeSurface(b);
    }
    // The rasteriser's rounding moves the soft edge of a shape here and
    // there by one of the five sub-rows it samples a pixel row with (a
    // fifth of full coverage); nothing else differs.
    EXPECT_LE(worst, 64) << c.path << " at " << c.width;
    EXPECT_LT(differ, long(whole->w) * whole->h * 4 / 100) << c.path << " at " << c.width;
    SDL_FreeSurface(whole);
  }
}

TEST(SvgBands, ABandReadsOnlyTheShapesThatReachItsRows) {
  const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<defs><linearGradient id="g"><stop offset="0" stop-color="#000"/></linearGradient></defs>
<rect id="top" x="0" y="0" width="100" height="10" fill="url(#g)"/>
<g id="both"><circle id="high" cx="50" cy="20" r="5"/><circle id="low" cx="50" cy="90" r="5"/></g>
<line id="stroke" x1="0" y1="40" x2="100" y2="40" stroke="#000" stroke-width="20" stroke-linejoin="round"/>
</svg>)svg";
  const PicturePlan plan = planPicture(svg, 200, PictureBudget{});
  ASSERT_TRUE(plan.ok()) << plan.error;
  // Rows 0 to 40 of the raster (0 to 20 of the picture's own).
  const std::string top = svgRowsDocument(plan, 0, 40);
  for (const char* in : {"\"g\"", "\"top\"", "\"both\"", "\"high\""}) EXPECT_NE(top.find(in), std::string::npos) << in;
  EXPECT_EQ(top.find("\"low\""), std::string::npos);
  // The stroke reaches ten units above its line.
  EXPECT_EQ(svgRowsDocument(plan, 0, 20).find("\"stroke\""), std::string::npos);
  EXPECT_NE(svgRowsDocument(plan, 50, 20).find("\"stroke\""), std::string::npos);
  // Rows 170 to 200: the low circle alone of the shapes, in its group.
  const std::string low = svgRowsDocument(plan, 170, 30);
  EXPECT_NE(low.find("\"low\""), std::string::npos);
  EXPECT_NE(low.find("\"both\""), std::string::npos);
  for (const char* out : {"\"top\"", "\"high\"", "\"stroke\""}) EXPECT_EQ(low.find(out), std::string::npos) << out;

  // A viewBox of other proportions than the size is placed with margins:
  // such a picture is made whole.
  const PicturePlan wide =
      planPicture(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 200 100"/>)", 100,
                  PictureBudget{});
  ASSERT_TRUE(wide.ok()) << wide.error;
  EXPECT_TRUE(svgRowsDocument(wide, 0, 10).empty());
}

// The slope 640 x 320 pixels: larger than a picture made within a frame.
constexpr double kLarge = 16;

TEST(ProgressivePictures, ARasterAskedForAheadIsMadeABandAtEachCall) {
  Canvas canvas(64, 64);
  ASSERT_NE(canvas.sdl, nullptr);
  PictureCache pictures(canvas.sdl, kPictures, 8192, {});
  pictures.setProgressive(true);
  pictures.setBandRows(50);
  const Graphic g = slope(40, 20);
  const Transform big{kLarge, 0, 0, kLarge, 0, 0};
  pictures.want(g, big);
  ASSERT_TRUE(pictures.working());
  int calls = 0;
  std::size_t bands = 0;
  while (pictures.work(0)) {
    // A call with no time left makes at most one band (the first makes the
    // texture the bands go into).
    EXPECT_LE(pictures.bands(), bands + 1);
    bands = pictures.bands();
    ASSERT_LT(++calls, 100);
  }
  EXPECT_EQ(pictures.bands(), 7u);  // 320 rows, 50 a band
  // The frame that shows it finds it made, at its size.
  const paint::PictureTexture* t = pictures.get(g, big);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->w, 640);
  EXPECT_EQ(t->h, 320);
  EXPECT_EQ(pictures.svgRasters(), 1u);
  EXPECT_EQ(pictures.standIns(), 0u);
}

TEST(ProgressivePictures, ALargePictureNotMadeYetIsDrawnFromAStandIn) {
  struct Case {
    bool progressive;
    int firstWidth;  // of what the first frame draws
  };
  for (const Case c : {Case{false, 640}, Case{true, 0}}) {
    Canvas canvas(64, 64);
    ASSERT_NE(canvas.sdl, nullptr);
    PictureCache pictures(canvas.sdl, kPictures, 8192, {});
    pictures.setProgressive(c.progressive);
    const Graphic g = slope(40, 20);
    const Transform big{kLarge, 0, 0, kLarge, 0, 0};
    const paint::PictureTexture* first = pictures.get(g, big);
    ASSERT_NE(first, nullptr);
    if (!c.progressive) {
      EXPECT_EQ(first->w, c.firstWidth);  // made at once
      EXPECT_FALSE(pictures.working());
      continue;
    }
    // A small raster stands in, made at once, while the real one is made.
    EXPECT_LT(first->w, 640);
    EXPECT_EQ(pictures.standIns(), 1u);
    EXPECT_TRUE(pictures.working());
    pictures.endFrame();
    while (pictures.work(1000)) {
    }
    const paint::PictureTexture* made = pictures.get(g, big);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->w, 640);
    EXPECT_EQ(pictures.standIns(), 1u);
  }
}

TEST(ProgressivePictures, WhatTheStageForeseesIsMadeBeforeItIsShown) {
  Canvas canvas(640, 320);
  ASSERT_NE(canvas.sdl, nullptr);
  Stage stage(40, 20, 30);
  stage.setRoot(Clip::make("root"));
  Renderer r(canvas.sdl, kPictures);
  r.setProgressive(true);
  // Nothing foreseen: an idle screen has nothing to do.
  EXPECT_FALSE(r.prepare(stage, 1000));
  EXPECT_EQ(r.rasterBands(), 0u);

  ClipPtr view = Clip::make("view");
  view->graphics.push_back(slope(40, 20));
  stage.foresee("view", view, Transform{});
  int calls = 0;
  while (r.prepare(stage, 4)) ASSERT_LT(++calls, 1000);
  EXPECT_GT(r.rasterBands(), 0u);
  const std::size_t made = r.svgRasters();
  EXPECT_EQ(made, 1u);

  // The view is shown: drawn from the raster made, nothing rasterised.
  stage.forget("view");
  stage.root()->addChild(view);
  r.drawStage(stage);
  r.flush();
  EXPECT_EQ(r.svgRasters(), made);
  EXPECT_EQ(r.standIns(), 0u);
  EXPECT_FALSE(r.prepare(stage, 1000));
}

// A view switched behind a cover before its pictures are made: what the
// fade will show is drawn ahead only once they are, never from a stand-in
// (stretched to its box, drawn again when the raster comes), and the fade's
// frames find it made.
TEST(ProgressivePictures, TheLayerOfAFadeWaitsForItsPictures) {
  Canvas canvas(640, 320);
  ASSERT_NE(canvas.sdl, nullptr);
  Stage stage(40, 20, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr cover = Clip::make("cover");
  Graphic black;
  black.kind = ShapeKind::Rect;
  black.w = 40;
  black.h = 20;
  black.fill = Color{0, 0, 0, 255};
  cover->graphics.push_back(black);
  root->addChild(cover);
  stage.setRoot(root);
  Renderer r(canvas.sdl, kPictures);
  r.setProgressive(true);
  r.drawStage(stage);
  ClipPtr view = Clip::make("view");
  view->graphics.push_back(slope(40, 20));
  stage.foresee("view", view, Transform{});
  // The fade's textures, one a call, before any of the picture is made.
  for (int k = 0; k < 2; ++k) r.prepare(stage, 1);
  ASSERT_EQ(r.svgRasters(), 0u);
  // The switch, behind the cover.
  stage.forget("view");
  root->addChildAt(view, 0);
  r.drawStage(stage);
  int calls = 0;
  while (r.prepare(stage, 1)) {
    EXPECT_EQ(r.standIns(), 0u);
    ASSERT_LT(++calls, 1000);
  }
  EXPECT_EQ(r.svgRasters(), 1u);
  cover->alpha = 0.5;
  r.drawStage(stage);
  EXPECT_TRUE(r.counts().shaded);
  EXPECT_FALSE(r.counts().layerMade);
  EXPECT_EQ(r.standIns(), 0u);
}

}  // namespace
}  // namespace platform
