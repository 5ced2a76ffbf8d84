// Drawing less for the same picture: what opaque rectangles cover and what
// lies off the target is left out, the layer of what stands still is copied
// instead of drawn, and the software renderer's rows of pixels leave no
// cracks; screenshots keep their canvas. Each time the pixels must be those
// of drawing everything.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/stage.hpp"
#include "platform/render/bitmap.hpp"
#include "platform/render/render.hpp"
#include "tests/fixtures/render/fixture_scene.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;
using namespace velmoss_test;

namespace {

// A software renderer on a surface of its own, as the window's is.
struct Surface {
  SDL_Surface* s = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> r;
  Surface(int w, int h, const std::string& assets = "", Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    sdl = SDL_CreateSoftwareRenderer(s);
    r = std::make_unique<Renderer>(sdl, assets);
    r->setTargetFormat(format);
  }
  ~Surface() {
    r.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(s);
  }
  void draw(const Stage& stage, const std::vector<OverlayItem>& overlay = {}) {
    r->drawStage(stage, overlay);
    r->flush();
    r->endFrame();
  }
  Uint32 at(int x, int y) const {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xffffff;
  }
  Uint32 word(int x, int y) const {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
  }
  // Pixels that differ from another surface's (in alpha too, with `alpha`).
  int differences(const Surface& o, bool alpha = false) const {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) n += alpha ? word(x, y) != o.word(x, y) : at(x, y) != o.at(x, y);
    return n;
  }
};

Uint32 rgb(Color c) { return (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b; }

ClipPtr boxes(const std::string& name, std::vector<Graphic> gs) { return clipWith(name, 0, 0, std::move(gs)); }

TEST(DrawLess, WhatOpaqueRectanglesCoverIsLeftOutAndThePictureStaysTheSame) {
  struct Row {
    const char* what;
    std::vector<Graphic> top;  // drawn over a backdrop that leaves a strip at the bottom, and a box
    std::size_t covered;       // graphics left out
    bool cleared;
  } rows[] = {
      {"one opaque rectangle over everything", {rect(0, 0, 200, 100, kBlue)}, 2, false},
      {"two that meet edge to edge", {rect(0, 0, 200, 60, kBlue), rect(0, 60, 200, 40, kGreen)}, 2, false},
      {"two side by side", {rect(0, 0, 120, 100, kBlue), rect(120, 0, 80, 100, kGreen)}, 2, false},
      {"two with a gap between", {rect(0, 0, 200, 59, kBlue), rect(0, 60, 200, 30, kGreen)}, 0, true},
      // The backdrop fills the gap, the lower one its strip: all covered,
      // but only because of the backdrop, which must stay.
      {"two with a gap the backdrop fills", {rect(0, 0, 200, 59, kBlue), rect(0, 60, 200, 40, kGreen)}, 0, false},
      {"a translucent one", {rect(0, 0, 200, 100, {0, 0, 255, 200})}, 0, true},
      {"one that leaves an edge", {rect(1, 0, 199, 100, kBlue)}, 0, true},
      {"nothing over them", {}, 0, true},
  };
  for (const Row& row : rows) {
    Stage stage(200, 100, 30);
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("backdrop", {rect(0, 0, 200, 90, kRed), rect(20, 20, 30, 30, kYellow)}));
    root->addChild(boxes("top", row.top));
    stage.setRoot(root);
    Surface quick(200, 100), full(200, 100);
    quick.r->setKeepLayer(false);  // drawn straight (a translucent cover would be laid on a layer)
    quick.draw(stage);
    EXPECT_EQ(quick.r->counts().covered, row.covered) << row.what;
    EXPECT_EQ(quick.r->counts().cleared, row.cleared) << row.what;
    // Each clip drawn on its own covers nothing of the other: everything
    // drawn, over the same black. The same pixels.
    SDL_SetRenderDrawColor(full.sdl, 0, 0, 0, 255);
    SDL_RenderClear(full.sdl);
    full.r->drawClip(*root->child("backdrop"), {});
    full.r->drawClip(*root->child("top"), {});
    full.r->flush();
    EXPECT_EQ(quick.differences(full), 0) << row.what;
  }
}

TEST(DrawLess, ShapesOffTheTargetAreNotDrawn) {
  Stage stage(200, 100, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr parked = clipWith("panel", 0, -150, {rect(0, 0, 200, 100, kGreen), rect(50, 140, 10, 20, kRed)});
  root->addChild(clipWith("bg", 0, 0, {rect(0, 0, 200, 100, kBlack)}));
  root->addChild(parked);
  stage.setRoot(root);
  Surface s(200, 100);
  s.draw(stage);
  EXPECT_EQ(s.r->counts().offTarget, 1u);  // the panel; the red box hangs into the stage
  EXPECT_EQ(s.r->counts().drawn, 2u);
  EXPECT_EQ(s.at(55, 5), rgb(kRed));
  EXPECT_EQ(s.at(55, 15), 0u);
}

TEST(DrawLess, TheLayerOfWhatStandsStillIsCopiedAndNeverStale) {
  Stage stage(200, 100, 30);
  ClipPtr root = Clip::make("root");
  ClipPtr wall = clipWith("wall", 0, 0, {rect(0, 0, 200, 100, {60, 50, 40, 255}), rect(10, 10, 50, 30, kGreen)});
  Graphic round = rect(80, 20, 60, 40, {0, 0, 255, 160});
  round.radius = 12;
  round.stroke = kWhite;
  round.strokeWidth = 3;
  wall->graphics.push_back(round);
  Graphic ring = rect(150, 50, 40, 40, kYellow);
  ring.kind = ShapeKind::Ellipse;
  wall->graphics.push_back(ring);
  ClipPtr item = clipWith("item", 0, 0, {rect(-5, -5, 10, 10, kRed)});
  root->addChild(wall);
  root->addChild(item);
  stage.setRoot(root);

  Surface kept(200, 100), whole(200, 100);
  whole.r->setKeepLayer(false);
  // The item flies across the wall; halfway the wall changes under it.
  for (int i = 0; i < 12; ++i) {
    item->x = 10 + 15 * i;
    item->y = 20 + 5 * i;
    if (i == 6) wall->graphics[1].fill = kMagenta;
    kept.draw(stage);
    whole.draw(stage);
    EXPECT_EQ(kept.differences(whole), 0) << "frame " << i;
    // Two frames of the same wall, and from then on it is copied.
    if (i >= 2 && i != 6 && i != 7) {
      EXPECT_EQ(kept.r->counts().fromLayer, 4u) << "frame " << i;
    } else {
      EXPECT_EQ(kept.r->counts().fromLayer, 0u) << "frame " << i;
    }
    EXPECT_EQ(whole.r->counts().fromLayer, 0u);
  }
}

// A picture of w x h under <dir>/images/NAME: `paint` gives each pixel.
void writePicture(const std::string& dir, const std::string& name, int w, int h,
                  const std::function<Color(int, int)>& paint) {
  std::filesystem::create_directories(dir + "/images");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = Bitmap::pack(paint(x, y));
  ASSERT_EQ(IMG_SavePNG(s, (dir + "/images/" + name).c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

Graphic picture(const std::string& file, double x, double y, double w, double h) {
  Graphic g;
  g.kind = ShapeKind::Image;
  g.image = file;
  g.x = x;
  g.y = y;
  g.w = w;
  g.h = h;
  return g;
}

// Pixels whose colour differs from another surface's by more than a step
// of rounding.
int farFrom(const Surface& a, const Surface& b) {
  int n = 0;
  for (int y = 0; y < a.s->h; ++y)
    for (int x = 0; x < a.s->w; ++x) {
      const Uint32 p = a.at(x, y), q = b.at(x, y);
      for (int shift : {0, 8, 16}) {
        const int d = int((p >> shift) & 0xff) - int((q >> shift) & 0xff);
        if (d > 2 || d < -2) {
          ++n;
          break;
        }
      }
    }
  return n;
}

// In software, a wall picture without a transparent pixel hides what lies
// below it like an opaque rectangle, and a turned picture (a plank leaning
// on it) that stands still is copied from a texture turned once: the
// pixels stay those of drawing it turned every frame.
TEST(DrawLess, PicturesInSoftwareCoverAndTurnOnceAndLookTheSame) {
  testing_support::TempDir dir("velmoss-turned");
  writePicture(dir.path(), "wall.png", 200, 100, [](int x, int y) {
    return Color{Uint8(60 + x / 2), Uint8(40 + y), 90, 255};
  });
  // A plank with a half-clear rim and a hole in it.
  writePicture(dir.path(), "plank.png", 60, 16, [](int x, int y) {
    if (x > 25 && x < 32 && y > 5 && y < 10) return Color{0, 0, 0, 0};
    const bool rim = x < 2 || y < 2 || x > 57 || y > 13;
    return Color{Uint8(200 - x), Uint8(150 + y * 4), 40, Uint8(rim ? 128 : 255)};
  });
  auto scene = [&](Stage& stage) {
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("backdrop", {rect(0, 0, 200, 100, kRed)}));
    root->addChild(boxes("wall", {picture("wall.png", 0, 0, 200, 100)}));
    ClipPtr plank = clipWith("plank", 120, 50, {picture("plank.png", -30, -8, 60, 16)});
    plank->rotation = -70;
    root->addChild(plank);
    stage.setRoot(root);
    return plank;
  };
  Stage stage(200, 100, 30);
  ClipPtr plank = scene(stage);
  Surface kept(200, 100, dir.path());
  for (int frame = 0; frame < 6; ++frame) {
    if (frame == 4) plank->x = 90;  // it moves: turned afresh once it stands again
    kept.draw(stage);
    EXPECT_EQ(kept.r->counts().covered, 1u) << "frame " << frame;  // the red backdrop
    EXPECT_EQ(kept.r->counts().turned, frame == 2 || frame == 3 ? 1u : 0u) << "frame " << frame;
    // Drawn by a renderer of its own, for which the plank has never stood still.
    Surface direct(200, 100, dir.path());
    direct.draw(stage);
    EXPECT_EQ(farFrom(kept, direct), 0) << "frame " << frame;
    EXPECT_NE(kept.at(int(plank->x), 50), kept.at(20, 50)) << "the plank shows, frame " << frame;
  }
  // A half-clear wall hides nothing.
  writePicture(dir.path(), "wall.png", 200, 100, [](int, int) { return Color{10, 20, 30, 200}; });
  Surface clear(200, 100, dir.path());
  clear.draw(stage);
  EXPECT_EQ(clear.r->counts().covered, 0u);
  EXPECT_NE(clear.at(20, 50), rgb({10, 20, 30, 255}));
}

// A target that keeps its pixels (the software window): each frame redraws
// only where it differs from the one before, and the pixels are always
// those of drawing the frame whole.
TEST(DrawLess, OnATargetThatKeepsItsPixelsOnlyWhatChangedIsRedrawn) {
  Bitmap tile(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, kYellow);
  registerBitmap("partial-test/tile", tile);
  Stage stage(200, 100, 30);
  ClipPtr root = Clip::make("root");
  root->addChild(boxes("wall", {rect(0, 0, 200, 100, {60, 50, 40, 255}), rect(10, 10, 50, 30, kGreen)}));
  ClipPtr clock = clipWith("clock", 120, 8, {text("00:01", 0, 0, 60, 20, 14, "left")});
  ClipPtr item = clipWith("item", 30, 60, {rect(-5, -5, 10, 10, kRed)});
  ClipPtr card = clipWith("card", 36, 62, {rect(0, 0, 12, 12, kBlue)});
  ClipPtr slide = clipWith("slide", 150, 60, {picture("mem:partial-test/tile", 0, 0, 16, 16)});
  ClipPtr glow = clipWith("glow", 90, 60, {rect(0, 0, 14, 14, kWhite)});
  glow->filters.push_back(Filter{});
  for (const ClipPtr& c : {clock, item, card, slide, glow}) root->addChild(c);
  stage.setRoot(root);

  Surface kept(200, 100);
  kept.r->setKeepLayer(false);
  kept.r->setKeepsPixels(true);
  std::vector<OverlayItem> overlay;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool partial;
  } steps[] = {
      {"the first frame", [] {}, false},
      {"the clock ticks", [&] { clock->graphics[0].text = "00:02"; }, true},
      {"nothing changes", [] {}, true},
      {"the item moves", [&] { item->x = 70; }, true},
      {"the item and the card change places in the drawing order",
       [&] {
         root->removeChild(card.get());
         root->addChildAt(card, root->childIndex(item.get()));
       },
       true},
      {"the card goes", [&] { card->visible = false; }, true},
      {"the picture in memory is registered again",
       [&] {
         Bitmap other(8, 8);
         for (int y = 0; y < 8; ++y)
           for (int x = 0; x < 8; ++x) other.setPixel(x, y, kMagenta);
         registerBitmap("partial-test/tile", other);
       },
       true},
      {"the glowing clip moves", [&] { glow->y = 40; }, true},
      {"an overlay comes",
       [&] {
         overlay.push_back(OverlayItem{"ad", {20, 20, 60, 20}, kCyan, "Ad", kBlack});
       },
       false},
      {"the wall changes under everything",
       [&] {
         root->child("wall")->graphics[0].fill = Color{20, 30, 90, 255};
       },
       false},
      {"the clock ticks again", [&] { clock->graphics[0].text = "00:03"; }, true},
  };
  for (const Step& st : steps) {
    st.change();
    kept.r->drawStage(stage, overlay);
    kept.r->flush();
    kept.r->endFrame();
    EXPECT_EQ(kept.r->counts().partial, st.partial) << st.what;
    Surface whole(200, 100);
    whole.draw(stage, overlay);
    EXPECT_EQ(kept.differences(whole), 0) << st.what;
  }
  // Pixels lost (the window uncovered): drawn whole again.
  SDL_SetRenderDrawColor(kept.sdl, 255, 255, 255, 255);
  SDL_RenderClear(kept.sdl);
  kept.r->invalidate();
  kept.draw(stage, overlay);
  EXPECT_FALSE(kept.r->counts().partial);
  Surface whole(200, 100);
  whole.draw(stage, overlay);
  EXPECT_EQ(kept.differences(whole), 0);
  unregisterBitmap("partial-test/tile");
}

// A fade: a shade of one colour over the whole target, from opaque to
// clear, over a wall of pictures, shapes and text that stands still (its
// clock ticking once on the way). In software, from the shade's first
// translucent frame on, what lies below it is kept and the shade laid on
// its pixels; the tick is drawn into what is kept where the clock lies.
// The pixels, alpha included, are those of blending the shade over
// everything drawn, on either kind of window surface and at a width that
// is no whole number of four pixels.
TEST(DrawLess, AFadeIsLaidOnTheKeptPixelsAndLooksTheSame) {
  testing_support::TempDir dir("velmoss-shade");
  writePicture(dir.path(), "item.png", 16, 16, [](int x, int y) {
    return Color{250, Uint8(16 * x), Uint8(16 * y), Uint8(x * 16 + 8)};
  });
  struct Case {
    const char* what;
    Uint32 format;
    Color shade;
    int w, h;
  } cases[] = {
      {"black over an ARGB window", SDL_PIXELFORMAT_ARGB8888, kBlack, 203, 101},
      {"black over an RGB window", SDL_PIXELFORMAT_RGB888, kBlack, 203, 101},
      {"a colour over an ARGB window", SDL_PIXELFORMAT_ARGB8888, Color{200, 90, 17, 255}, 200, 100},
      {"a colour over an RGB window", SDL_PIXELFORMAT_RGB888, Color{3, 250, 128, 255}, 201, 99},
  };
  for (const Case& c : cases) {
    // The wall at the size it is drawn (as an SVG is rasterised): a redraw
    // of part of it copies the same pixels.
    writePicture(dir.path(), "wall.png", c.w, c.h, [](int x, int y) {
      return Color{Uint8(x), Uint8(255 - 2 * y), Uint8(x * y), 255};
    });
    Stage stage(200, 100, 30);
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("wall", {picture("wall.png", 0, 0, 200, 100), rect(150, 10, 30, 20, {0, 0, 255, 140})}));
    root->addChild(clipWith("item", 40, 30, {picture("item.png", 0, 0, 40, 40)}));
    ClipPtr clock = clipWith("clock", 120, 70, {text("00:01", 0, 0, 60, 20, 14, "left")});
    root->addChild(clock);
    ClipPtr cover = clipWith("cover", 0, 0, {rect(0, 0, 200, 100, c.shade)});
    root->addChild(cover);
    root->addChild(clipWith("above", 5, 5, {rect(0, 0, 20, 10, kYellow)}));  // over the cover
    stage.setRoot(root);
    Surface kept(c.w, c.h, dir.path(), c.format), whole(c.w, c.h, dir.path(), c.format);
    kept.r->setKeepsPixels(true);
    whole.r->setKeepLayer(false);
    const double alphas[] = {1, 1, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0, 0};
    for (std::size_t k = 0; k < std::size(alphas); ++k) {
      cover->alpha = alphas[k];
      if (k == 5) clock->graphics[0].text = "00:02";  // what lies below changes on the way
      kept.draw(stage);
      whole.draw(stage);
      const std::string at = std::string(c.what) + ", frame " + std::to_string(k);
      EXPECT_EQ(kept.differences(whole, c.format == SDL_PIXELFORMAT_ARGB8888), 0) << at;
      const bool translucent = alphas[k] > 0 && alphas[k] < 1;
      EXPECT_EQ(kept.r->counts().shaded, translucent) << at;
      EXPECT_FALSE(whole.r->counts().shaded) << at;
      if (translucent) {
        EXPECT_EQ(kept.r->counts().fromLayer, 4u) << at;  // the wall's two, the item, the clock
        EXPECT_EQ(kept.r->counts().layerMade, k == 2) << at;
        EXPECT_EQ(kept.r->counts().layerPatched, k == 5) << at;
      }
    }
    // Once the fade is over, the clock's tick redraws only the clock.
    clock->graphics[0].text = "00:03";
    kept.draw(stage);
    whole.draw(stage);
    EXPECT_TRUE(kept.r->counts().partial) << c.what;
    EXPECT_EQ(kept.differences(whole), 0) << c.what;
  }
}

// A change foreseen behind a cover: once it is made behind the opaque
// cover, what the fade will show is drawn between frames, and the fade's
// first translucent frame only lays the shade on it. Made in one go, in
// slices finished by that frame, or drawn again where something below
// changed since: always the pixels of drawing the frame whole.
TEST(DrawLess, WhatAFadeWillShowIsMadeBehindItsCover) {
  struct Case {
    const char* what;
    double ms;            // time given to each call between frames
    bool changesBefore;   // something below changes before the first translucent frame
    bool madeInTheFrame;  // that frame still draws into the layer, what is left of it
    bool patched;         // or again where it changed
  } cases[] = {
      {"in one go", 1000, false, false, false},
      {"a slice at a time, finished by the frame", 0, false, true, false},
      {"changed below since", 1000, true, false, true},
  };
  for (const Case& c : cases) {
    Stage stage(200, 100, 30);
    ClipPtr root = Clip::make("root");
    ClipPtr before = boxes("before", {rect(0, 0, 200, 100, kBlue)});
    ClipPtr after = boxes("after", {rect(0, 0, 200, 100, {60, 50, 40, 255}), rect(10, 10, 50, 30, kGreen),
                                    rect(80, 20, 60, 40, {0, 0, 255, 160}), rect(150, 50, 40, 40, kYellow)});
    after->visible = false;
    ClipPtr cover = boxes("cover", {rect(0, 0, 200, 100, kBlack)});
    cover->visible = false;
    for (const ClipPtr& k : {before, after, cover}) root->addChild(k);
    stage.setRoot(root);
    Surface kept(203, 101), whole(203, 101);
    kept.r->setKeepsPixels(true);
    kept.r->setProgressive(true);
    whole.r->setKeepLayer(false);
    auto frame = [&](const std::string& at) {
      kept.draw(stage);
      whole.draw(stage);
      EXPECT_EQ(kept.differences(whole, true), 0) << c.what << ", " << at;
    };
    frame("before");
    // The press: the cover comes, the view ahead is foreseen.
    cover->visible = true;
    stage.foresee("view", after, Transform{});
    while (kept.r->prepare(stage, 1000)) {
    }
    frame("the cover");
    // The change, behind the cover.
    stage.forget("view");
    before->visible = false;
    after->visible = true;
    frame("the change behind the cover");
    int calls = 0;
    while (kept.r->prepare(stage, c.ms) && ++calls < 2 && c.ms == 0) {
    }
    if (c.changesBefore) after->graphics[1].fill = kMagenta;
    cover->alpha = 0.75;
    frame("the first translucent frame");
    EXPECT_TRUE(kept.r->counts().shaded) << c.what;
    EXPECT_EQ(kept.r->counts().fromLayer, 4u) << c.what;
    EXPECT_EQ(kept.r->counts().layerMade, c.madeInTheFrame) << c.what;
    EXPECT_EQ(kept.r->counts().layerPatched, c.patched) << c.what;
    cover->alpha = 0.5;
    frame("the next");
    EXPECT_TRUE(kept.r->counts().shaded) << c.what;
    EXPECT_FALSE(kept.r->counts().layerMade) << c.what;
  }
}

// A shade that stands still (a panel's dimmed backdrop) while something
// moves below it is drawn as before: its layer waits for what stands still.
TEST(DrawLess, AShadeThatStandsStillIsNotAFade) {
  Stage stage(200, 100, 30);
  ClipPtr root = Clip::make("root");
  root->addChild(boxes("wall", {rect(0, 0, 200, 100, {60, 50, 40, 255}), rect(10, 10, 50, 30, kGreen)}));
  ClipPtr item = clipWith("item", 0, 0, {rect(-5, -5, 10, 10, kRed)});
  root->addChild(item);
  root->addChild(clipWith("dim", 0, 0, {rect(0, 0, 200, 100, {0, 0, 0, 120})}));
  stage.setRoot(root);
  Surface kept(200, 100), whole(200, 100);
  whole.r->setKeepLayer(false);
  for (int i = 0; i < 6; ++i) {
    item->x = 20 + 25 * i;
    item->y = 50;
    kept.draw(stage);
    whole.draw(stage);
    EXPECT_EQ(kept.differences(whole), 0) << "frame " << i;
    // (The first frame, where it appears, may be.)
    if (i > 0) {
      EXPECT_FALSE(kept.r->counts().shaded) << "frame " << i;
    }
  }
}

TEST(DrawLess, SoftwareShapesHaveNoCracksAndNoSpill) {
  Stage stage(200, 100, 30);
  ClipPtr root = Clip::make("root");
  Graphic round = rect(10, 10, 80, 50, kGreen);
  round.radius = 15;
  Graphic oval = rect(110, 10, 80, 50, kBlue);
  oval.kind = ShapeKind::Ellipse;
  root->addChild(clipWith("shapes", 0, 0, {round, oval}));
  root->child("shapes")->rotation = 0.0;
  stage.setRoot(root);
  Surface s(200, 100);
  s.draw(stage);
  int holes = 0, spill = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      double cx = x + 0.5, cy = y + 0.5;
      // Inside the rounded box by more than a pixel (its corners aside).
      bool inRound = cx > 26 && cx < 74 && cy > 11 && cy < 59;
      double ex = (cx - 150) / 40, ey = (cy - 35) / 25;
      bool inOval = ex * ex + ey * ey < 0.9;
      bool outside = (cx < 9 || cx > 91 || cy < 9 || cy > 61) && (ex * ex + ey * ey > 1.1);
      if (inRound && s.at(x, y) != rgb(kGreen)) ++holes;
      if (inOval && s.at(x, y) != rgb(kBlue)) ++holes;
      if (outside && s.at(x, y) != 0) ++spill;
    }
  EXPECT_EQ(holes, 0);
  EXPECT_EQ(spill, 0);
}

TEST(StageCanvas, KeepsItsTextsFromOneScreenshotToTheNext) {
  testing_support::TempDir tmp("velmoss-canvas");
  ASSERT_TRUE(tmp.ok());
  std::string error;
  ASSERT_TRUE(writeFixturePicture(tmp.path(), &error)) << error;
  Stage stage(200, 150, 30);
  buildFixtureScene(stage);
  StageCanvas canvas(tmp.path());
  ASSERT_TRUE(canvas.screenshot(stage, {}, tmp / "a.png", &error)) << error;
  const Renderer* first = canvas.renderer();
  ASSERT_NE(first, nullptr);
  std::size_t texts = first->cachedTexts();
  EXPECT_GT(texts, 0u);
  ASSERT_TRUE(canvas.screenshot(stage, {}, tmp / "b.png", &error)) << error;
  EXPECT_EQ(canvas.renderer(), first);
  EXPECT_EQ(canvas.renderer()->cachedTexts(), texts);

  // Both files hold the picture renderStage makes.
  Bitmap want = renderStage(stage, tmp.path());
  for (const char* name : {"a.png", "b.png"}) {
    SDL_Surface* png = IMG_Load((tmp / name).c_str());
    ASSERT_NE(png, nullptr) << name << ": " << IMG_GetError();
    SDL_Surface* c = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA8888, 0);
    int differ = 0;
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x)
        differ += reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch)[x] !=
                  want.rgba[y * want.w + x];
    EXPECT_EQ(c->w, 200);
    EXPECT_EQ(differ, 0) << name;
    SDL_FreeSurface(c);
    SDL_FreeSurface(png);
  }
}

// SDL's software renderer maps a textured triangle in 32-bit fixed point; a
// picture large enough on the target (a plank leaning across a close-up at
// twice the stage's size) overflowed it and came out as stripes. Drawn
// directly and from its turned copy, each pixel inside a half-clear picture
// turned 45 degrees is the one the turn puts there, for a small one and for
// large ones.
TEST(DrawLess, LargeTurnedPicturesInSoftwareReadTheirOwnPixels) {
  testing_support::TempDir dir("velmoss-turned-large");
  for (int n : {400, 900, 1200}) {
    writePicture(dir.path(), "p.png", n, n, [n](int x, int y) {
      return Color{Uint8(x * 255 / n), Uint8(y * 255 / n), 40, 128};
    });
    Stage stage(1800, 1800, 30);
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("backdrop", {rect(0, 0, 1800, 1800, kBlack)}));
    ClipPtr p = clipWith("p", 900, 900, {picture("p.png", -n / 2.0, -n / 2.0, n, n)});
    p->rotation = 45;
    root->addChild(p);
    stage.setRoot(root);
    Surface s(1800, 1800, dir.path());
    for (int frame = 0; frame < 3; ++frame) {
      s.draw(stage);
      int wrong = 0;
      const double c = std::sqrt(0.5);
      for (int y = 900 - n / 2; y < 900 + n / 2; y += 3)
        for (int x = 900 - n / 2; x < 900 + n / 2; x += 3) {
          // Where the pixel's centre lies in the picture, turned back.
          const double dx = x + 0.5 - 900, dy = y + 0.5 - 900;
          const double u = c * dx + c * dy + n / 2.0, v = -c * dx + c * dy + n / 2.0;
          if (u < 2 || v < 2 || u > n - 2 || v > n - 2) continue;
          const Uint32 px = s.at(x, y);
          const int r = (int(u) * 255 / n) * 128 / 255, g = (int(v) * 255 / n) * 128 / 255;
          wrong += std::abs(int((px >> 16) & 255) - r) > 3 || std::abs(int((px >> 8) & 255) - g) > 3;
        }
      EXPECT_EQ(wrong, 0) << n << " pixels, frame " << frame;
    }
    EXPECT_EQ(s.r->counts().turned, 1u) << n << " pixels: the last frame is copied from the turned copy";
  }
}

// An SVG that stands still gets a raster of its exact width, its height
// following its proportions, while its box is rounded to whole pixels at
// both ends: raster and box may differ by a pixel either way. The raster is
// then copied pixel for pixel (its last column or row repeated where the
// box is a pixel larger), never stretched by a pixel.
TEST(DrawLess, ARasterAPixelOffItsBoxIsCopiedNotStretched) {
  testing_support::TempDir dir("velmoss-near-size");
  std::filesystem::create_directories(dir / "images");
  // Columns one pixel wide, every other row darker: a stretch blurs them.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">";
  for (int x = 0; x < 40; ++x)
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"0\" width=\"1\" height=\"20\" fill=\"rgb(" +
           std::to_string(x * 6) + "," + std::to_string(x % 2 ? 40 : 220) + ",120)\"/>";
  for (int y = 1; y < 20; y += 2)
    svg +=
        "<rect x=\"0\" y=\"" + std::to_string(y) + "\" width=\"40\" height=\"1\" fill=\"black\" fill-opacity=\"0.5\"/>";
  svg += "</svg>";
  std::ofstream(dir / "images/stripes.svg") << svg;
  SDL_Surface* read = readPicture(dir / "images/stripes.svg", 40);
  ASSERT_NE(read, nullptr);
  SDL_Surface* raster = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(read);
  ASSERT_EQ(raster->w, 40);
  ASSERT_EQ(raster->h, 20);
  auto rasterAt = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(raster->pixels) + y * raster->pitch)[x] & 0xffffff;
  };
  struct Row {
    const char* what;
    double x, y, w, h;  // the box on the stage, which is the target's size
    SDL_Rect pixels;    // the whole pixels it covers
  } rows[] = {
      {"a pixel wider", 10.4, 10, 40.2, 20, {10, 10, 41, 20}},
      {"a pixel narrower", 10.6, 10, 39.8, 20, {11, 10, 39, 20}},
      {"a pixel higher", 10, 10.4, 40, 20.2, {10, 10, 40, 21}},
      {"wider and higher", 10.4, 10.4, 40.2, 20.2, {10, 10, 41, 21}},
      {"exact", 10, 10, 40, 20, {10, 10, 40, 20}},
  };
  for (const Row& row : rows) {
    Stage stage(80, 50, 30);
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("backdrop", {rect(0, 0, 80, 50, kBlack)}));
    root->addChild(boxes("stripes", {picture("stripes.svg", row.x, row.y, row.w, row.h)}));
    stage.setRoot(root);
    Surface s(80, 50, dir.path());
    s.draw(stage);
    const SDL_Rect& px = row.pixels;
    int wrong = 0, outside = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool in = x >= px.x && x < px.x + px.w && y >= px.y && y < px.y + px.h;
        if (!in) {
          outside += s.at(x, y) != 0;
          continue;
        }
        wrong += s.at(x, y) != rasterAt(std::min(x - px.x, 39), std::min(y - px.y, 19));
      }
    EXPECT_EQ(wrong, 0) << row.what;
    EXPECT_EQ(outside, 0) << row.what;
  }
  SDL_FreeSurface(raster);
}

// A fade under a memory budget too small for a second texture of the
// target's size: the shade is blended over the copied layer instead of
// being laid on its pixels, and the frames look the same as ever.
TEST(DrawLess, AFadeWithinASmallMemoryBudgetBlendsItsShadeAndLooksTheSame) {
  testing_support::TempDir dir("velmoss-shade-budget");
  writePicture(dir.path(), "wall.png", 200, 100, [](int x, int y) {
    return Color{Uint8(x), Uint8(255 - 2 * y), Uint8(x * y), 255};
  });
  for (const std::size_t budget : {std::size_t(100000), std::size_t(0)}) {
    Stage stage(200, 100, 30);
    ClipPtr root = Clip::make("root");
    root->addChild(boxes("wall", {picture("wall.png", 0, 0, 200, 100), rect(150, 10, 30, 20, {0, 0, 255, 140})}));
    root->addChild(clipWith("clock", 120, 70, {text("00:01", 0, 0, 60, 20, 14, "left")}));
    root->addChild(clipWith("label", 20, 20, {text("velmoss", 0, 0, 80, 20, 14, "left")}));
    root->addChild(clipWith("mark", 60, 50, {rect(0, 0, 10, 10, kYellow)}));
    ClipPtr cover = clipWith("cover", 0, 0, {rect(0, 0, 200, 100, kBlack)});
    root->addChild(cover);
    stage.setRoot(root);
    Surface kept(200, 100, dir.path(), SDL_PIXELFORMAT_RGB888), whole(200, 100, dir.path(), SDL_PIXELFORMAT_RGB888);
    kept.r->setKeptMemory(budget);  // 200 x 100 pixels: 80 kB a texture; 32 MB by default
    kept.r->setKeepsPixels(true);
    whole.r->setKeepLayer(false);
    const std::string what = budget ? "within 100 kB" : "by default";
    bool shaded = false, layered = false;
    for (const double alpha : {1.0, 1.0, 0.75, 0.5, 0.25, 0.0}) {
      cover->alpha = alpha;
      kept.draw(stage);
      whole.draw(stage);
      EXPECT_EQ(kept.differences(whole), 0) << what << ", alpha " << alpha;
      shaded = shaded || kept.r->counts().shaded;
      layered = layered || kept.r->counts().fromLayer > 0;
    }
    EXPECT_EQ(shaded, budget == 0) << what;
    EXPECT_TRUE(layered) << what;
  }
}

// A picture stretched over much of the target in software (a stand-in
// for a wall whose raster is still being made, a picture fading in over
// the screen) is drawn in bands of rows, and looks as one stretch does:
// blended, and onto a target of another pixel format, which is when SDL
// stretches through a temporary surface of what it draws.
TEST(DrawLess, ALargeStretchInBandsLooksLikeOneStretch) {
  testing_support::TempDir dir("velmoss-stretch");
  writePicture(dir.path(), "small.png", 96, 64, [](int x, int y) {
    return Color{Uint8(2 * x), Uint8(3 * y), Uint8(90 + x + y), 200};
  });
  constexpr int kW = 1200, kH = 800;  // 960 000 pixels: several bands
  Stage stage(kW, kH, 30);
  ClipPtr root = Clip::make("root");
  root->addChild(boxes("backdrop", {rect(0, 0, kW, kH, Color{30, 60, 90, 255})}));
  root->addChild(boxes("stretched", {picture("small.png", 10, 7, 1150, 780)}));
  stage.setRoot(root);
  Surface banded(kW, kH, dir.path(), SDL_PIXELFORMAT_RGB888), once(kW, kH, dir.path(), SDL_PIXELFORMAT_RGB888);
  banded.draw(stage);
  // The same stretch in one call of SDL's.
  SDL_SetRenderDrawColor(once.sdl, 30, 60, 90, 255);
  SDL_RenderClear(once.sdl);
  SDL_Surface* read = IMG_Load((dir.path() + "/images/small.png").c_str());
  ASSERT_NE(read, nullptr);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(once.sdl, read);
  SDL_FreeSurface(read);
  ASSERT_NE(tex, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  const SDL_Rect to{10, 7, 1150, 780};
  SDL_RenderCopy(once.sdl, tex, nullptr, &to);
  SDL_RenderFlush(once.sdl);
  SDL_DestroyTexture(tex);
  EXPECT_EQ(farFrom(banded, once), 0);
  EXPECT_EQ(banded.at(5, 5), rgb(Color{30, 60, 90, 255}));      // outside the box
  EXPECT_NE(banded.at(600, 785), rgb(Color{30, 60, 90, 255}));  // its last rows are drawn
}

}  // namespace
