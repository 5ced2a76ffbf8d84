// Drawing less for the same picture: what opaque rectangles cover and what
// lies off the target is left out, the layer of what stands still is copied
// instead of drawn, and the software renderer's rows of pixels leave no
// cracks; screenshots keep their canvas. Each time the pixels must be those
// of drawing everything.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/stage.hpp"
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
  Surface(int w, int h, const std::string& assets = "") {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(s);
    r = std::make_unique<Renderer>(sdl, assets);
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
  // Pixels that differ from another surface's.
  int differences(const Surface& o) const {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) n += at(x, y) != o.at(x, y);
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

}  // namespace
