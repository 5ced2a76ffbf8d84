// The wall tells the truth: the picture of every close-up's spot on its wall
// follows what has happened inside the close-up. For each close-up, the steps
// of its story are made to hold one after another, and after each the spot,
// drawn as the wall shows it, must look different from before.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/render/bitmap.hpp"
#include "scenes/scenes.hpp"
#include "tests/scenes/house_game.hpp"
#include "tests/scenes/house_stories.hpp"

namespace velmoss {
namespace {

using platform::Bitmap;
using platform::Clip;
using platform::Rect;
using platform::Transform;

class WallPictures : public HouseGame {
 protected:
  // The spot of close-up k as its wall shows it (its closed frame with what
  // it holds there), in stage pixels over the box it covers.
  Bitmap spot(const Story& s, Rect* box) {
    show(s.label);
    Clip& c = at(std::string(s.holder) + "/dor/" + closeUpIn(ads(), s));
    EXPECT_EQ(c.currentFrame(), 1);
    *box = c.stageBounds();
    const Transform to = Transform::of(-box->x, -box->y, 1, 1, 0) * c.parent()->stageTransform();
    return platform::drawBitmap(c, static_cast<int>(box->w + 1), static_cast<int>(box->h + 1), to, {},
                                app().options().assetsDir);
  }
  // How many pixels of two pictures of the same spot differ plainly.
  static int differing(const Bitmap& a, const Bitmap& b) {
    if (a.w != b.w || a.h != b.h) return a.w * a.h + b.w * b.h;  // it changed its size
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
      const auto p = Bitmap::unpack(a.rgba[i]), q = Bitmap::unpack(b.rgba[i]);
      const int d = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) + std::abs(p.a - q.a);
      if (d > 60) ++n;
    }
    return n;
  }
};

TEST_F(WallPictures, EveryCloseUpIsToldOnce) {
  std::set<std::string> told;
  for (const Story& s : kStories) EXPECT_TRUE(told.insert(std::string(s.holder) + "/" + closeUpIn(ads(), s)).second);
  std::size_t closeUps = 0;
  for (const View& v : ads().house().views()) {
    for (const CloseUp& c : v.closeUps) EXPECT_TRUE(told.count(v.holder + "/" + c.name)) << v.holder << "/" << c.name;
    closeUps += v.closeUps.size();
  }
  EXPECT_EQ(told.size(), closeUps);
}

TEST_F(WallPictures, TheSpotOnTheWallShowsEveryChangeOfItsCloseUp) {
  for (const Story& s : kStories) {
    fresh();
    Rect box;
    Bitmap before = spot(s, &box);
    std::string done;
    for (const auto& step : s.steps) {
      for (const char* fact : step) {
        set(fact);
        done += std::string(done.empty() ? "" : ", ") + fact;
      }
      Rect now;
      Bitmap after = spot(s, &now);
      // A change a player can see: at least as much as a coin's edge in its
      // slit, or the smallest item drawn on a wall.
      EXPECT_GE(differing(before, after), 60) << s.holder << "/dor/" << closeUpIn(ads(), s) << " after " << done;
      before = std::move(after);
    }
  }
}

}  // namespace
}  // namespace velmoss
