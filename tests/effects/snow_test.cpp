// The snow on its own clock: frames are run by hand, random numbers and
// pictures come from the test.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <random>

#include "effects/snow_effect.hpp"
#include "platform/core/engine.hpp"
#include "platform/os/picture_loader.hpp"
#include "platform/render/offscreen.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using platform::Bitmap;
using platform::Clip;

constexpr double kW = 960, kH = 640, kFps = 30;

// A picture file of one colour under <dir>/images.
void writePicture(const std::string& dir, const std::string& name, int w, int h, platform::Color c) {
  std::filesystem::create_directories(std::filesystem::path(dir) / "images");
  Bitmap b(w, h);
  for (auto& p : b.rgba) p = Bitmap::pack(c);
  std::string error;
  ASSERT_TRUE(platform::savePng(b, dir + "/images/" + name, &error)) << error;
}

class SnowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(assets_.ok());
    writePicture(assets_.path(), "red.png", 100, 50, {255, 0, 0, 255});
    writePicture(assets_.path(), "blue.png", 40, 40, {0, 0, 255, 255});
  }

  // A built effect; `settings` runs between the two inspector calls.
  std::unique_ptr<SnowEffect> make(const std::function<void(SnowEffect&)>& settings = {}) {
    clip_ = Clip::make("snow");
    SnowHost host;
    host.library = &engine_.library;
    host.pictures = &loader_;
    host.assetDir = assets_.path();
    host.stageWidth = kW;
    host.stageHeight = kH;
    host.fps = kFps;
    host.random = [this] {
      if (!fixed_.empty()) {
        double v = fixed_.front();
        fixed_.pop_front();
        return v;
      }
      return constant_ >= 0 ? constant_ : std::uniform_real_distribution<double>(0, 1)(rng_);
    };
    auto snow = std::make_unique<SnowEffect>(*clip_, host);
    snow->componentInspectorSetting(true);
    if (settings) settings(*snow);
    snow->componentInspectorSetting(false);
    return snow;
  }
  // Lets the loader's answers in (they come on the next turn of the clock).
  void answers() { engine_.advance(1); }

  testing_support::TempDir assets_{"velmoss-snow"};
  platform::Engine engine_;
  platform::HeadlessPictureLoader loader_{engine_.timers, assets_.path()};
  platform::ClipPtr clip_;
  std::mt19937 rng_{42};
  double constant_ = -1;      // >= 0: every random number
  std::deque<double> fixed_;  // taken first
};

TEST(SnowLayers, SizeAndBlurOfTheLayers) {
  struct Row {
    int d;
    double size, blur;
  };
  for (Row r : {Row{0, 6, 5.6}, Row{1, 4.4, 4.8}, Row{2, 3.4737, 4.0}, Row{6, 1.8857, 0.8}, Row{7, 1.6923, 0.8},
                Row{31, 0.4889, 0.8}}) {
    EXPECT_NEAR(snowFlakeSize(r.d), r.size, 1e-4) << r.d;
    EXPECT_NEAR(snowFlakeBlur(r.d, 0.4), r.blur, 1e-9) << r.d;
  }
}

TEST_F(SnowTest, FlakesPerLayer) {
  struct Row {
    int asked, perLayer;
  };
  for (Row r : {Row{1000, 32}, Row{31, 1}, Row{32, 2}, Row{0, 1}, Row{-500, 1}, Row{1000000, kSnowMostPerLayer}}) {
    auto snow = make([&](SnowEffect& s) { s.numOfFlakes = r.asked; });
    EXPECT_EQ(snow->numOfFlakes, r.perLayer) << r.asked;
    int total = 0;
    for (int d = 0; d < kSnowLayers; ++d) total += static_cast<int>(snow->layer(d).size());
    EXPECT_EQ(total, r.perLayer * kSnowLayers) << r.asked;
  }
  // The holder of the snow takes no touch, and sits over the background.
  auto snow = make();
  ASSERT_EQ(clip_->children().size(), 2u);
  EXPECT_EQ(clip_->children()[0].get(), snow->loaderContainer());
  EXPECT_EQ(clip_->children()[1].get(), snow->container());
  EXPECT_FALSE(snow->container()->inputEnabled);
  EXPECT_FALSE(snow->container()->childrenInput);
}

TEST_F(SnowTest, FlakeImagesArePreRenderedOncePerLayerAndSample) {
  auto snow = make();
  ASSERT_EQ(snow->sampleCount(), 1);
  // Layer 0: blur 5.6 around a flake of 10 x 10: 1 + int(11.2 + 10) = 22 a side.
  auto near = snow->flakeBitmap(0, 0);
  ASSERT_TRUE(near.bitmap);
  EXPECT_EQ(near.bitmap->w, 22);
  EXPECT_EQ(near.bitmap->h, 22);
  // Soft all round: the middle is white, the corner clear.
  EXPECT_GT(near.bitmap->pixel(11, 11).a, 100);
  EXPECT_EQ(near.bitmap->pixel(0, 0).a, 0);
  auto far = snow->flakeBitmap(31, 0);
  ASSERT_TRUE(far.bitmap);
  EXPECT_EQ(far.bitmap->w, 1 + static_cast<int>(2 * 0.8 + 10));
  // A frame draws nothing new: the images stay the same registrations.
  for (int i = 0; i < 5; ++i) snow->frame();
  EXPECT_EQ(snow->flakeBitmap(0, 0).version, near.version);
}

TEST_F(SnowTest, TwoSamplesAlternateInEachLayer) {
  platform::Symbol a;
  a.name = "FlakeA";
  platform::Graphic g;
  g.kind = platform::ShapeKind::Ellipse;
  g.x = g.y = -4;
  g.w = g.h = 8;
  g.fill = platform::Color{255, 255, 255, 255};
  a.graphics = {g};
  platform::Symbol b = a;
  b.name = "FlakeB";
  b.graphics[0].kind = platform::ShapeKind::Rect;
  engine_.library.addSymbol(a);
  engine_.library.addSymbol(b);
  auto snow = make([](SnowEffect& s) { s.flakeSamples = {"FlakeA", "FlakeB"}; });
  ASSERT_EQ(snow->sampleCount(), 2);
  for (int d : {0, 9, 31})
    for (std::size_t k = 0; k < snow->layer(d).size(); ++k)
      EXPECT_EQ(snow->layer(d)[k].picture->graphics.at(0).image, snow->flakeImage(d, static_cast<int>(k % 2)));
  // A name the library does not hold falls back to the default flake.
  auto fallback = make([](SnowEffect& s) { s.flakeSamples = {"NoSuchFlake"}; });
  EXPECT_EQ(fallback->flakeBitmap(0, 0).bitmap->w, 22);
}

TEST_F(SnowTest, FlakesWrapAtTheEdges) {
  auto snow = make([](SnowEffect& s) { s.numOfFlakes = 0; });
  const double s0 = snowFlakeSize(0), fall = 0.4 * s0;
  // Past the bottom: back at -16, x unchanged.
  snow->placeFlake(0, 0, 300, kH - fall / 2, 0);
  // Past the right edge: back at x -16.
  snow->placeFlake(1, 0, kW - 1, 100, 4);
  // Past -16 going left: back at the right edge.
  snow->placeFlake(2, 0, -15, 100, -3);
  snow->frame();
  EXPECT_DOUBLE_EQ(snow->layer(0)[0].y, kSnowWrap);
  EXPECT_DOUBLE_EQ(snow->layer(0)[0].x, 300);
  EXPECT_DOUBLE_EQ(snow->layer(1)[0].x, kSnowWrap);
  EXPECT_DOUBLE_EQ(snow->layer(2)[0].x, kW);
  // The picture follows.
  EXPECT_DOUBLE_EQ(snow->layer(2)[0].picture->x, kW);
}

TEST_F(SnowTest, FarLayersMoveEverySecondFrameByTwoSteps) {
  auto snow = make([](SnowEffect& s) { s.numOfFlakes = 0; });
  snow->placeFlake(7, 0, 100, 100, 1);
  snow->placeFlake(8, 0, 100, 100, 1);
  const double f7 = 0.4 * snowFlakeSize(7), f8 = 0.4 * snowFlakeSize(8);
  snow->frame();  // ticker 1: both move
  EXPECT_DOUBLE_EQ(snow->layer(7)[0].y, 100 + f7);
  EXPECT_DOUBLE_EQ(snow->layer(8)[0].y, 100 + 2 * f8);
  EXPECT_DOUBLE_EQ(snow->layer(8)[0].x, 102);
  snow->frame();  // ticker 0: the far one waits
  EXPECT_DOUBLE_EQ(snow->layer(7)[0].y, 100 + 2 * f7);
  EXPECT_DOUBLE_EQ(snow->layer(8)[0].y, 100 + 2 * f8);
}

TEST_F(SnowTest, AResizeToDoubleWidthDoublesEveryX) {
  constant_ = 0.5;  // every flake at (480, 320), none drifting
  auto snow = make();
  snow->frame();
  snow->frame();  // the far layers wait on this one
  snow->setWidth(2 * kW);
  EXPECT_EQ(snow->width(), kW);  // taken over on the next frame
  snow->frame();
  EXPECT_EQ(snow->width(), 2 * kW);
  for (int d = 0; d < kSnowLayers; ++d)
    for (const auto& f : snow->layer(d)) ASSERT_DOUBLE_EQ(f.x, 960) << d;
}

TEST_F(SnowTest, WindAndGravityChangeIn72Frames) {
  auto snow = make();
  snow->setWind(2);
  snow->frame();
  EXPECT_DOUBLE_EQ(snow->wind(), 2.0 / 72);
  EXPECT_DOUBLE_EQ(snow->gravity(), 0.4);
  for (int i = 1; i < 72; ++i) snow->frame();
  EXPECT_DOUBLE_EQ(snow->wind(), 2);
  EXPECT_DOUBLE_EQ(snow->gravity(), 0.4);
  snow->frame();
  EXPECT_DOUBLE_EQ(snow->wind(), 2);
  // A new target starts from where the values stand.
  snow->setGravity(1.0);
  for (int i = 0; i < 36; ++i) snow->frame();
  EXPECT_DOUBLE_EQ(snow->gravity(), 0.7);
  EXPECT_DOUBLE_EQ(snow->wind(), 2);
}

TEST_F(SnowTest, DisplayTimeOfAnEntry) {
  struct Row {
    const char* duration;
    double seconds;
  };
  for (Row r : {Row{"3", 10}, Row{"3.5", 3.5}, Row{"", 10}, Row{"soon", 10}, Row{"-4", 10}, Row{" 12 ", 12},
                Row{"0x10", 10}, Row{"inf", 10}}) {
    EXPECT_DOUBLE_EQ(snowDisplaySeconds(r.duration), r.seconds) << r.duration;
    auto snow = make();
    snow->load({{"images/red.png", r.duration, "", ""}});
    EXPECT_EQ(snow->loadCnt(), static_cast<int>(r.seconds * kFps)) << r.duration;
  }
}

TEST_F(SnowTest, TheSlideshowGoesRoundAndCrossFades) {
  auto snow = make();
  snow->load({{"images/red.png", "4", "1.5", "bad"}, {"images/blue.png", "5", "", "0.9"}});
  EXPECT_EQ(snow->loading(), "images/red.png");
  EXPECT_FALSE(snow->pictureShown());
  answers();
  ASSERT_TRUE(snow->pictureShown());
  // Cover fit of 100 x 50 into 960 x 640: scale 12.8, centred.
  EXPECT_DOUBLE_EQ(snow->loader()->scaleX, 12.8);
  EXPECT_DOUBLE_EQ(snow->loader()->x, -160);
  EXPECT_DOUBLE_EQ(snow->loader()->y, 0);
  // From transparent to opaque over int(30 x 2) + 1 frames.
  EXPECT_EQ(snow->transitionCnt(), 60);
  EXPECT_EQ(snow->loader()->alpha, 0);
  snow->frame();
  EXPECT_DOUBLE_EQ(snow->loader()->alpha, 0);
  for (int i = 0; i < 60; ++i) snow->frame();
  EXPECT_DOUBLE_EQ(snow->loader()->alpha, 1);
  EXPECT_EQ(snow->transitionCnt(), -1);
  // The entry's wind was taken, its gravity (not a number) left alone.
  EXPECT_GT(snow->wind(), 0);
  // The next entry after its display time: 4 s, then one frame more.
  while (snow->loading() == "images/red.png") snow->frame();
  EXPECT_EQ(snow->loading(), "images/blue.png");
  // The snapshot of the red picture lies under the new one.
  auto shot = snow->snapshot();
  ASSERT_TRUE(shot.bitmap);
  EXPECT_EQ(shot.bitmap->w, 960);
  EXPECT_EQ(shot.bitmap->pixel(480, 320).r, 255);
  EXPECT_FALSE(snow->pictureShown());
  answers();
  EXPECT_TRUE(snow->pictureShown());
  // Third load: the first entry again.
  while (snow->loading() == "images/blue.png") snow->frame();
  EXPECT_EQ(snow->loading(), "images/red.png");
  answers();
  EXPECT_EQ(loader_.loads(), 3);
}

TEST_F(SnowTest, APictureThatFailsKeepsThePreviousSnapshot) {
  auto snow = make();
  snow->load({{"images/red.png", "4", "", ""},
              {"images/missing.png", "4", "", ""},
              {"https://pictures.example.com/x.png", "", "", ""}});
  answers();
  while (snow->loading() == "images/red.png") snow->frame();
  answers();  // the missing file's failure
  EXPECT_FALSE(snow->pictureShown());
  auto shot = snow->snapshot();
  ASSERT_TRUE(shot.bitmap);
  EXPECT_EQ(shot.bitmap->pixel(10, 10).r, 255);
  EXPECT_TRUE(snow->loader()->graphics.empty());
  EXPECT_FALSE(snow->bgLoader()->graphics.empty());
  // The slideshow goes on; a web address fails headless, the snapshot stays.
  while (snow->loading() == "images/missing.png") snow->frame();
  answers();
  EXPECT_EQ(snow->snapshot().version, shot.version);
  // Served bytes are decoded as the real loader would.
  std::string png;
  ASSERT_TRUE(platform::readLimitedFile(assets_.path() + "/images/blue.png", 1 << 20, &png, nullptr));
  loader_.serve("https://pictures.example.com/x.png", png);
  snow->load();  // the first entry again
  answers();
  EXPECT_TRUE(snow->pictureShown());
}

TEST_F(SnowTest, AResizeRefitsThePicture) {
  auto snow = make();
  snow->load({{"images/blue.png", "", "", ""}});
  answers();
  snow->setWidth(1920);
  snow->setHeight(640);
  snow->frame();
  EXPECT_DOUBLE_EQ(snow->loader()->scaleX, 48);
  EXPECT_DOUBLE_EQ(snow->loader()->y, (640 - 40 * 48) / 2.0);
  // Sizes that are no size are refused.
  snow->setWidth(-5);
  snow->setWidth(std::nan(""));
  snow->frame();
  EXPECT_EQ(snow->width(), 1920);
}

TEST_F(SnowTest, ParamsOfAPlacement) {
  platform::Params p{{"numOfFlakes", 64.0},        {"blurCoeff", 99.0}, {"transitionDuration", 1.0},
                     {"flakeSamples", "A, B ,,C"}, {"wind", 1.0},       {"gravity", 2.0}};
  auto snow = make([&](SnowEffect& s) { s.applyParams(p); });
  EXPECT_EQ(snow->numOfFlakes, 3);
  EXPECT_EQ(snow->blurCoeff, 10);
  EXPECT_EQ(snow->flakeSamples, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(snow->wgTweenCnt(), 72);
  // The construction cleared what the scene put there.
  auto c = Clip::make("snow");
  c->addChild(Clip::make("placeholder"));
  SnowEffect fresh(*c, SnowHost{});
  EXPECT_TRUE(c->children().empty());
  EXPECT_FALSE(fresh.built());
}

}  // namespace
}  // namespace velmoss
