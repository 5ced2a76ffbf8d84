// Drawing the scene headless: a small scene built in code is drawn to a PNG
// and the pixels read back are checked where the transforms say things are.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/clip.hpp"
#include "platform/core/stage.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/render.hpp"
#include "tests/fixtures/render/fixture_scene.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;
using namespace velmoss_test;
namespace fs = std::filesystem;

namespace {

bool similar(Color got, Color want, int tol) {
  auto d = [](int a, int b) { return std::abs(a - b); };
  return d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol;
}

::testing::AssertionResult near(Color got, Color want, int tol = 8) {
  if (similar(got, want, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

// A PNG read back into a bitmap.
Bitmap loadPng(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return {};
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(s);
  Bitmap b(c->w, c->h);
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x)
      b.rgba[y * b.w + x] = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch)[x];
  SDL_FreeSurface(c);
  return b;
}

// Pixels whose colour is close to `c`, as a bounding box (w = 0 when none).
struct Ink {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1, count = 0;
};
Ink inkOf(const Bitmap& b, Color c, int tol = 60) {
  Ink k;
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      if (similar(b.pixel(x, y), c, tol)) {
        k.minX = std::min(k.minX, x);
        k.maxX = std::max(k.maxX, x);
        k.minY = std::min(k.minY, y);
        k.maxY = std::max(k.maxY, y);
        ++k.count;
      }
  return k;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.ok());
    dir = tmp.path();
    fs::create_directories(dir / "images");
    std::string error;
    ASSERT_TRUE(writeFixturePicture(dir, &error)) << error;
  }
  void TearDown() override { clearBitmaps(); }
  std::string assets() const { return dir.string(); }
  testing_support::TempDir tmp{"velmoss-render"};
  fs::path dir;
};

}  // namespace

TEST_F(RenderTest, ScreenshotShowsTheSceneWhereItsTransformsPutIt) {
  Stage stage(200, 150, 30);
  buildFixtureScene(stage);
  std::string png = (dir / "shot.png").string(), error;
  ASSERT_TRUE(screenshot(stage, assets(), {}, png, &error)) << error;
  Bitmap b = loadPng(png);
  ASSERT_EQ(b.w, 200);
  ASSERT_EQ(b.h, 150);

  struct Probe {
    int x, y;
    Color want;
    const char* what;
  } probes[] = {
      {30, 25, kRed, "centre of the rectangle"},
      {11, 11, kRed, "inside the rectangle's corner"},
      {5, 5, kBlack, "nothing drawn there"},
      {80, 25, kGreen, "centre of the rounded rectangle"},
      {61, 11, kBlack, "cut-off corner of the rounded rectangle"},
      {140, 25, kBlue, "centre of the ellipse"},
      {112, 11, kBlack, "corner of the ellipse's box"},
      {50, 75, {128, 128, 128, 255}, "rotated bar, half faded"},
      {50, 107, {128, 128, 128, 255}, "other end of the rotated bar"},
      {35, 90, kBlack, "where the bar would be without its rotation"},
      {125, 70, kYellow, "left half of the picture"},
      {155, 70, kCyan, "right half of the picture"},
      {165, 120, kBlue, "inside the glowing rectangle"},
      {135, 120, kBlack, "beyond the glow's reach"},
      {30, 140, kBlack, "hit area, never drawn"},
      {180, 60, kBlack, "hidden clip"},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(near(b.pixel(p.x, p.y), p.want, 10)) << p.what << " at " << p.x << "," << p.y;

  // The glow colours the pixels just outside the rectangle, fading out.
  Color halo = b.pixel(148, 120), faint = b.pixel(145, 120);
  EXPECT_GT(halo.r, 80);
  EXPECT_GT(halo.g, 80);
  EXPECT_LT(halo.b, halo.r / 2);
  EXPECT_LT(faint.r, halo.r);

  // The label's text is inside its box and nowhere else.
  Ink ink = inkOf(b, kWhite, 40);
  ASSERT_GT(ink.count, 10);
  EXPECT_GE(ink.minX, 70);
  EXPECT_LE(ink.maxX, 130);
  EXPECT_GE(ink.minY, 110);
  EXPECT_LE(ink.maxY, 130);
}

TEST_F(RenderTest, StageIsStretchedToFillTheTargetInBothDirections) {
  Stage stage(200, 150, 30);
  buildFixtureScene(stage);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 400, 150, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  ASSERT_NE(sdl, nullptr);
  {
    Renderer r(sdl, assets());
    r.drawStage(stage);
    r.flush();
  }
  auto at = [&](int x, int y) {
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    return Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)};
  };
  EXPECT_TRUE(near(at(60, 25), kRed));  // twice as far right, same height
  EXPECT_TRUE(near(at(98, 25), kRed));
  EXPECT_TRUE(near(at(102, 25), kBlack));  // between the red and the rounded rectangle
  EXPECT_TRUE(near(at(280, 25), kBlue));
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
}

TEST_F(RenderTest, OverlayIsDrawnOverTheStage) {
  Stage stage(200, 150, 30);
  buildFixtureScene(stage);
  OverlayItem banner{"banner", {0, 0, 200, 30}, kMagenta, "Advert", kOrange};
  Bitmap b = renderStage(stage, assets(), {banner});
  ASSERT_FALSE(b.empty());
  EXPECT_TRUE(near(b.pixel(12, 12), kMagenta));  // over the red rectangle
  EXPECT_TRUE(near(b.pixel(30, 35), kRed));      // below the banner
  Ink label = inkOf(b, kOrange, 60);
  ASSERT_GT(label.count, 5);
  EXPECT_LT(label.maxY, 30);
  EXPECT_NEAR((label.minX + label.maxX) / 2.0, 100, 4);  // centred
}

TEST_F(RenderTest, TextIsAlignedInItsBox) {
  struct Row {
    const char* align;
    double lo, hi;  // where the ink's middle must be
  } rows[] = {{"left", 10, 30}, {"center", 57, 63}, {"right", 90, 110}};
  for (const Row& row : rows) {
    Stage stage(120, 40, 30);
    ClipPtr root = Clip::make("root");
    root->graphics.push_back(text("Hi", 10, 5, 100, 30, 20, row.align));
    stage.setRoot(root);
    Bitmap b = renderStage(stage, assets());
    Ink ink = inkOf(b, kWhite, 60);
    ASSERT_GT(ink.count, 10) << row.align;
    double mid = (ink.minX + ink.maxX) / 2.0;
    EXPECT_GE(mid, row.lo) << row.align;
    EXPECT_LE(mid, row.hi) << row.align;
    EXPECT_GE(ink.minX, 10) << row.align;
    EXPECT_LE(ink.maxX, 110) << row.align;
  }
}

TEST_F(RenderTest, TextWrapsAtWordsToTheBoxWidth) {
  Stage stage(200, 120, 30);
  ClipPtr root = Clip::make("root");
  root->graphics.push_back(text("one two three four five", 10, 10, 60, 100, 14, "left"));
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  Ink ink = inkOf(b, kWhite, 60);
  ASSERT_GT(ink.count, 10);
  EXPECT_LE(ink.maxX, 71);
  EXPECT_GT(ink.maxY - ink.minY, 2 * 14);  // three lines or more
}

TEST_F(RenderTest, ShapesStayTrueUnderRotationAndAlphaMultipliesDown) {
  // A square turned 45 degrees becomes a diamond; its corners stay dark.
  Stage stage(100, 100, 30);
  ClipPtr root = Clip::make("root");
  root->alpha = 0.5;
  ClipPtr holder = Clip::make("holder");
  holder->x = 50;
  holder->y = 50;
  holder->rotation = 45;
  holder->alpha = 0.5;
  holder->addChild(clipWith("square", 0, 0, {rect(-20, -20, 40, 40, kWhite)}));
  root->addChild(holder);
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  EXPECT_TRUE(near(b.pixel(50, 50), {64, 64, 64, 255}, 4));  // a quarter of white
  EXPECT_TRUE(near(b.pixel(50, 25), {64, 64, 64, 255}, 4));  // the diamond's top reaches y 21.7
  EXPECT_TRUE(near(b.pixel(33, 33), kBlack, 4));             // a corner of the unturned square
  EXPECT_TRUE(near(b.pixel(67, 67), kBlack, 4));
}

TEST_F(RenderTest, LinesAndPolygonsAreStroked) {
  Stage stage(100, 100, 30);
  ClipPtr root = Clip::make("root");
  Graphic line;
  line.kind = ShapeKind::Line;
  line.points = {{10, 10}, {90, 10}, {90, 50}};
  line.stroke = kRed;
  line.strokeWidth = 6;
  Graphic poly;
  poly.kind = ShapeKind::Polygon;
  poly.points = {{10, 60}, {50, 95}, {90, 60}, {50, 75}};  // an arrowhead, not convex
  poly.fill = kBlue;
  poly.stroke = kWhite;
  poly.strokeWidth = 2;
  root->graphics = {line, poly};
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  EXPECT_TRUE(near(b.pixel(50, 10), kRed));
  EXPECT_TRUE(near(b.pixel(50, 12), kRed));         // within the 6-wide stroke
  EXPECT_TRUE(near(b.pixel(50, 16), kBlack));       // beyond it
  EXPECT_TRUE(near(b.pixel(90, 30), kRed));         // the bend's second leg
  EXPECT_TRUE(near(b.pixel(50, 85), kBlue));        // inside the arrowhead
  EXPECT_TRUE(near(b.pixel(50, 68), kBlack));       // in its notch
  EXPECT_TRUE(near(b.pixel(10, 60), kWhite, 100));  // its outline at a tip
}

TEST_F(RenderTest, BlurFilterSpreadsAClipAndKeepsItsAlpha) {
  Stage stage(100, 60, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr soft = clipWith("soft", 30, 20, {rect(0, 0, 40, 20, kWhite)});
  Filter f;
  f.kind = Filter::Kind::Blur;
  f.blurX = f.blurY = 10;
  soft->filters.push_back(f);
  soft->alpha = 0.5;
  root->addChild(soft);
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  EXPECT_TRUE(near(b.pixel(50, 30), {128, 128, 128, 255}, 6));  // middle: still the clip's alpha
  Color edge = b.pixel(27, 30);
  EXPECT_GT(edge.r, 5);  // spread past the edge
  EXPECT_LT(edge.r, 100);
  EXPECT_TRUE(near(b.pixel(10, 30), kBlack, 2));
}

TEST_F(RenderTest, InnerGlowColoursTheInsideEdgeOnly) {
  Stage stage(100, 60, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr lit = clipWith("lit", 20, 10, {rect(0, 0, 60, 40, kWhite)});
  Filter f;
  f.kind = Filter::Kind::Glow;
  f.inner = true;
  f.color = kRed;
  f.blurX = f.blurY = 8;
  lit->filters.push_back(f);
  root->addChild(lit);
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  EXPECT_TRUE(near(b.pixel(50, 30), kWhite, 4));  // middle, out of the glow's reach
  Color edge = b.pixel(21, 30);
  EXPECT_EQ(edge.r, 255);
  EXPECT_LT(edge.g, 180);                         // reddened just inside the edge
  EXPECT_TRUE(near(b.pixel(17, 30), kBlack, 2));  // nothing outside
}

TEST_F(RenderTest, FilteredClipInsideAFilteredClip) {
  // A glowing square inside a blurred group: both work, the outer on what
  // the inner made.
  Stage stage(100, 100, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr group = Clip::make("group");
  Filter blur;
  blur.kind = Filter::Kind::Blur;
  blur.blurX = blur.blurY = 4;
  group->filters.push_back(blur);
  ClipPtr square = clipWith("square", 30, 30, {rect(0, 0, 40, 40, kBlue)});
  Filter glow;
  glow.color = kYellow;
  glow.blurX = glow.blurY = 8;
  square->filters.push_back(glow);
  group->addChild(square);
  root->addChild(group);
  stage.setRoot(root);
  Bitmap b = renderStage(stage, assets());
  EXPECT_TRUE(near(b.pixel(50, 50), kBlue, 6));
  Color halo = b.pixel(28, 50);
  EXPECT_GT(halo.r, 60);
  EXPECT_LT(halo.b, halo.r);
  EXPECT_TRUE(near(b.pixel(5, 5), kBlack, 2));
}

// ---- Bitmaps ----

TEST(Bitmap, DrawsShapesIntoATransparentBitmapAndBlursThem) {
  Graphic flake;
  flake.kind = ShapeKind::Ellipse;
  flake.x = -5;
  flake.y = -5;
  flake.w = 10;
  flake.h = 10;
  flake.fill = kWhite;
  Bitmap sharp = drawBitmap({flake}, 21, 21, {10, 10});
  ASSERT_EQ(sharp.w, 21);
  EXPECT_TRUE(near(sharp.pixel(10, 10), kWhite, 1));
  EXPECT_EQ(sharp.pixel(0, 0).a, 0);
  EXPECT_EQ(sharp.pixel(10, 17).a, 0);  // two pixels below the circle

  Bitmap soft = drawBitmap({flake}, 21, 21, {10, 10}, {6, 6});
  EXPECT_GT(soft.pixel(10, 17).a, 0);  // spread out
  EXPECT_LT(soft.pixel(10, 10).a, 255);
  EXPECT_EQ(soft.pixel(10, 10).r, 255);  // colour stays white where it is faint
  EXPECT_EQ(soft.pixel(10, 16).r, 255);
  EXPECT_EQ(soft.pixel(0, 0).a, 0);
  // A blur moves the alpha about without losing any.
  long before = 0, after = 0;
  for (int i = 0; i < 21 * 21; ++i) {
    before += sharp.rgba[i] & 255;
    after += soft.rgba[i] & 255;
  }
  EXPECT_NEAR(double(after), double(before), before * 0.02);
}

TEST(Bitmap, BoxBlurWeights) {
  struct Row {
    double blur;
    int passes;
    std::vector<int> alphas;  // along the row through a single opaque pixel, from its centre out
  } rows[] = {
      {1, 1, {255, 0}},         // a blur of 1 or less changes nothing
      {3, 1, {85, 85, 0}},      // a box three wide
      {2, 1, {128, 64, 0}},     // half weights at the ends of a two-wide box
      {3, 2, {85, 57, 28, 0}},  // twice: a tent
  };
  for (const Row& row : rows) {
    Bitmap b(9, 1);
    b.setPixel(4, 0, kWhite);
    blurBitmap(b, {row.blur, 0, row.passes});
    for (std::size_t i = 0; i < row.alphas.size(); ++i) {
      EXPECT_NEAR(b.pixel(4 + int(i), 0).a, row.alphas[i], 1) << "blur " << row.blur << " pixel +" << i;
      EXPECT_EQ(b.pixel(4 + int(i), 0).a, b.pixel(4 - int(i), 0).a);
    }
  }
}

TEST(Bitmap, HalvedAveragesBlocksAndKeepsTransparentOutOfTheColour) {
  // 3 x 3: the 2 x 2 block top left is red, white, red and transparent; the
  // odd last column and row make blocks of their own.
  const Color red{255, 0, 0, 255}, white{255, 255, 255, 255}, green{0, 255, 0, 255};
  Bitmap b(3, 3);
  b.setPixel(0, 0, red);
  b.setPixel(1, 0, white);
  b.setPixel(0, 1, red);
  b.setPixel(2, 0, green);
  b.setPixel(2, 2, white);
  const Bitmap h = halved(b);
  ASSERT_EQ(h.w, 2);
  ASSERT_EQ(h.h, 2);
  const Color tl = h.pixel(0, 0);
  EXPECT_EQ(tl.r, 255);  // the transparent pixel darkens nothing
  EXPECT_EQ(tl.g, 85);
  EXPECT_EQ(tl.a, 191);  // but thins the alpha
  EXPECT_EQ(h.pixel(1, 0).g, 255);
  EXPECT_EQ(h.pixel(1, 0).a, 128);  // a 1 x 2 block, one of them green
  EXPECT_EQ(h.pixel(0, 1).a, 0);
  EXPECT_EQ(h.pixel(1, 1).r, 255);
  EXPECT_EQ(h.pixel(1, 1).a, 255);
  EXPECT_TRUE(halved(Bitmap()).empty());
}

TEST_F(RenderTest, RegisteredBitmapIsDrawnByItsMemoryName) {
  Bitmap red(2, 2), green(2, 2);
  for (auto& p : red.rgba) p = Bitmap::pack(kRed);
  for (auto& p : green.rgba) p = Bitmap::pack(kGreen);
  registerBitmap("swatch", red);
  Stage stage(40, 20, 30);
  Graphic pic;
  pic.kind = ShapeKind::Image;
  pic.image = "mem:swatch";
  pic.w = 20;
  pic.h = 20;
  ClipPtr root = Clip::make("root");
  root->graphics.push_back(pic);
  stage.setRoot(root);

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  auto at = [&](int x, int y) {
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    return Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)};
  };
  {
    Renderer r(sdl, assets());
    r.drawStage(stage);
    r.flush();
    EXPECT_TRUE(near(at(10, 10), kRed));
    EXPECT_TRUE(near(at(30, 10), kBlack));
    // Registering the name again shows the new picture through the same renderer.
    registerBitmap("mem:swatch", green);
    r.drawStage(stage);
    r.flush();
    EXPECT_TRUE(near(at(10, 10), kGreen));
    // Gone from the registry: nothing is drawn.
    unregisterBitmap("swatch");
    r.drawStage(stage);
    r.flush();
    EXPECT_TRUE(near(at(10, 10), kBlack));
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
}

TEST_F(RenderTest, ScreenshotReportsAPathItCannotWrite) {
  Stage stage(20, 20, 30);
  std::string error;
  EXPECT_FALSE(screenshot(stage, assets(), {}, (dir / "no" / "such" / "dir.png").string(), &error));
  EXPECT_NE(error.find("dir.png"), std::string::npos) << error;
}

TEST_F(RenderTest, AMissingPictureDrawsNothingAndTheRestStillDraws) {
  for (const char* file : {"not-there.png", "not-there.svg"}) {
    Stage stage(40, 20, 30);
    Graphic pic;
    pic.kind = ShapeKind::Image;
    pic.image = file;
    pic.w = 20;
    pic.h = 20;
    ClipPtr root = Clip::make("root");
    root->graphics = {pic, rect(20, 0, 20, 20, kRed)};
    stage.setRoot(root);
    Bitmap b = renderStage(stage, assets());
    EXPECT_TRUE(near(b.pixel(10, 10), kBlack)) << file;
    EXPECT_TRUE(near(b.pixel(30, 10), kRed)) << file;
  }
}

// ---- Vector pictures ----
// The fixture's slope.svg is 20 x 10: red, with a blue triangle under its
// diagonal from the bottom left to the top right.

namespace {

const std::string kPictures = std::string(VELMOSS_TEST_DIR) + "/fixtures/pictures";

// A software renderer on a w x h surface, cleared to black before each draw.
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
  void clear() {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
  }
  Color at(int x, int y) const {
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
    return Color{Uint8(p >> 16), Uint8(p >> 8), Uint8(p), Uint8(p >> 24)};
  }
  // The slope drawn over (0, 0)-(w, h): red above its diagonal, blue below,
  // checked `margin` pixels up and down from it in every column.
  ::testing::AssertionResult slopeIsSharp(int w, int h, double margin) const {
    for (int x = 0; x < w; ++x) {
      double edge = h - h * (x + 0.5) / w;
      int above = static_cast<int>(std::floor(edge - margin)), below = static_cast<int>(std::ceil(edge + margin));
      if (above >= 0 && !similar(at(x, above), kRed, 24))
        return ::testing::AssertionFailure() << "not red at " << x << "," << above;
      if (below < h && !similar(at(x, below), kBlue, 24))
        return ::testing::AssertionFailure() << "not blue at " << x << "," << below;
    }
    return ::testing::AssertionSuccess();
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

}  // namespace

TEST(VectorPicture, IsRasterisedAgainOnlyWhenDrawnAtAVeryDifferentSize) {
  Canvas canvas(400, 200);
  ASSERT_NE(canvas.sdl, nullptr);
  struct Step {
    double scale;         // of the 40 x 20 box
    std::size_t rasters;  // rasterisations so far
    const char* what;
  } steps[] = {
      {1, 1, "first drawn, 40 pixels wide"},          {0.9, 1, "a little smaller: the same raster"},
      {8, 2, "eight times larger: rasterised again"}, {8.5, 2, "a little larger still: within the same step"},
      {5, 2, "shrinking: the larger raster serves"},  {2, 3, "far smaller than that: a raster of its own"},
  };
  Renderer r(canvas.sdl, kPictures);
  for (const Step& st : steps) {
    canvas.clear();
    r.drawGraphics({slope(40, 20)}, Transform{st.scale, 0, 0, st.scale, 0, 0});
    r.flush();
    EXPECT_EQ(r.svgRasters(), st.rasters) << st.what;
    if (st.scale == 8) {
      EXPECT_TRUE(canvas.slopeIsSharp(320, 160, 4)) << "sharp at eight times";
    }
  }
  EXPECT_EQ(r.cachedImages(), 3u);
}

TEST(VectorPicture, StandingStillItGetsARasterOfExactlyItsSize) {
  Canvas canvas(400, 200);
  ASSERT_NE(canvas.sdl, nullptr);
  Renderer r(canvas.sdl, kPictures);
  auto frame = [&](double scale) {
    canvas.clear();
    r.drawGraphics({slope(40, 20)}, Transform{scale, 0, 0, scale, 0, 0});
    r.flush();
    r.endFrame();
  };
  // Growing a little every frame, as under a scale tween: the steps serve.
  for (double s = 1; s < 1.22; s += 0.05) frame(s);
  EXPECT_EQ(r.svgRasters(), 2u);  // the first step, then the next one up
  // Then it stands still at 7.3 times (292 pixels, between two steps): on the
  // third frame at that size it is rasterised at exactly that size, once.
  frame(7.3);
  const std::size_t stepped = r.svgRasters();
  frame(7.3);
  EXPECT_EQ(r.svgRasters(), stepped);
  frame(7.3);
  EXPECT_EQ(r.svgRasters(), stepped + 1);
  for (int i = 0; i < 5; ++i) frame(7.3);
  EXPECT_EQ(r.svgRasters(), stepped + 1);
  EXPECT_TRUE(canvas.slopeIsSharp(292, 146, 2));
}

TEST(VectorPicture, ComingIntoViewItIsRasterisedOnceAtItsSize) {
  Canvas canvas(400, 200);
  ASSERT_NE(canvas.sdl, nullptr);
  Renderer r(canvas.sdl, kPictures);
  auto frame = [&](std::vector<Graphic> gs) {
    canvas.clear();
    r.drawGraphics(gs, Transform{7.3, 0, 0, 7.3, 0, 0});
    r.flush();
    r.endFrame();
  };
  // A wall view arrives: its picture is drawn at 292 pixels from the first
  // frame, sharp, and never rasterised again while it stays.
  frame({slope(40, 20)});
  EXPECT_EQ(r.svgRasters(), 1u);
  EXPECT_TRUE(canvas.slopeIsSharp(292, 146, 2));
  for (int i = 0; i < 5; ++i) frame({slope(40, 20)});
  EXPECT_EQ(r.svgRasters(), 1u);
  // Left for a few frames and shown again, at the same size: the raster
  // kept serves.
  for (int i = 0; i < 3; ++i) frame({});
  frame({slope(40, 20)});
  EXPECT_EQ(r.svgRasters(), 1u);
}

TEST(VectorPicture, IsSharpInABoxOfOtherProportions) {
  // Stretched sixteen times as high as wide: the raster follows the height.
  Canvas canvas(20, 320);
  ASSERT_NE(canvas.sdl, nullptr);
  Renderer r(canvas.sdl, kPictures);
  canvas.clear();
  r.drawGraphics({slope(20, 320)}, Transform{});
  r.flush();
  EXPECT_TRUE(canvas.slopeIsSharp(20, 320, 6));
}

TEST(VectorPicture, PicturesThatCannotBeReadAreFoundWhenTheScenesLoad) {
  Library lib;
  LoadResult loaded = lib.loadDirectory(kPictures + "/scenes");
  ASSERT_TRUE(loaded.ok()) << loaded.errors.front();  // every file is there
  // The SVG in a subfolder and the PNG read; a picture drawn in memory is not
  // a file. The HTML page saved as an SVG and the text named as a PNG do not.
  LoadResult checked = checkPictures(lib, kPictures);
  const std::string scene = kPictures + "/scenes/pictures.json";
  const std::string want[] = {
      scene + ": symbol 'Broken': graphics[1]: image: cannot read picture \"broken.svg\": ",
      scene + ": symbol 'Pictures': children[0] 'sign': graphics[0]: image: cannot read picture \"not-a.png\": ",
  };
  ASSERT_EQ(checked.errors.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(checked.errors[i].substr(0, want[i].size()), want[i]);
    EXPECT_GT(checked.errors[i].size(), want[i].size()) << "with the reason: " << checked.errors[i];
  }
}
