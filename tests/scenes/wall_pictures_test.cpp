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

namespace velmoss {
namespace {

using platform::Bitmap;
using platform::Clip;
using platform::Rect;
using platform::Transform;

struct Story {
  const char* label;
  const char* holder;
  int k;
  // The steps that change what the close-up shows, in the order of a game;
  // each step names the facts that come to hold together. None: a close-up
  // whose look never changes (a clue to read).
  std::vector<std::vector<const char*>> steps;
};

const Story kStories[] = {
    // ---- "main" ----
    {"main", "dor1", 1, {{"pipe_hit"}, {"stick1"}}},            // the stove: pipe in, door open, stick out
    {"main", "dor1", 2, {{"key_hit"}}},                         // the hatch: the key turned, open
    {"main", "dor1", 3, {{"key1_hit"}, {"net_taken"}}},         // the cupboard: open on the net
    {"main", "dor1", 4, {{"tape_hit"}, {"click1"}}},            // the crank: handle on, turned
    {"main", "dor1", 5, {{"crowbar_hit"}, {"pipe_taken"}}},     // the crate: lid off on the pipe
    {"main", "dor1", 6, {{"click1"}, {"coin1_taken"}}},         // the drawer the crank opens
    {"main", "dor1", 7, {{"key_taken"}, {"bottle_taken"}}},     // the shelf
    {"main", "dor1", 8, {{"open_hit"}, {"pencil_taken"}}},      // the red box
    // ---- "f1" ----
    {"f1", "dor2", 1, {}},                                      // the clue to the keypad
    // The keypad's cover shuts again whenever the close-up is left, and the
    // code entered opens the front door onto the end screen.
    {"f1", "dor2", 2, {}},
    {"f1", "dor2", 3, {{"click2"}, {"chese_taken"}}},           // the meat safe
    {"f1", "dor2", 4, {{"sclo_hit", "swap"}, {"book_taken"}}},  // the bookcase
    {"f1", "dor2", 5, {{"paper_hit"}, {"paper1_taken"}}},       // the frame the paper is rubbed on
    // ---- "f2" ----
    {"f2", "dor3", 1, {{"puzzle"}, {"stick2"}}},                // the dial
    {"f2", "dor3", 2, {{"pencil_hit"}}},                        // the pad the pencil shades
    {"f2", "dor3", 3, {{"sissor_hit"}, {"click3"}, {"coin2_taken"}}},  // the tied sack
    {"f2", "dor3", 4, {}},                                      // the card of the dice pairs
    {"f2", "dor3", 5, {{"paper_taken"}}},                       // the paper on the board
    // ---- "f3" ----
    {"f3", "dor4", 1, {{"coin3_taken"}}},                       // the vase
    {"f3", "dor4", 2, {{"photo_taken"}}},                       // the photo on the chest of drawers
    {"f3", "dor4", 3, {{"clue1", "countclick"}, {"hammer_taken"}}},  // the buttons
    {"f3", "dor4", 4, {{"net_hit"}, {"pasi_taken"}}},           // the fish tank
    {"f3", "dor4", 5, {{"wood_hit"}, {"magnet_taken"}}},        // the shelf
    // ---- "f4" ----
    {"f4", "dor5", 1, {{"truck_taken"}, {"truck_hit"}, {"sclo_taken"}}},  // the garage
    {"f4", "dor5", 2, {{"bottle_hit"}, {"ball_taken"}}},        // the tube
    {"f4", "dor5", 3, {{"click13", "num236"}, {"handle_taken"}}},  // the handle lock
    {"f4", "dor5", 4, {{"round_hit"}, {"sclo_hit"}}},           // the socket of the medallion
    {"f4", "dor5", 5,                                           // the ring board of coloured balls
     {{"blue1_hit"}, {"blue2_hit"}, {"yellow1_hit"}, {"yellow2_hit"}, {"green1_hit"}, {"green2_hit", "balls_hit"},
      {"stick3"}}},
    {"f4", "dor5", 6, {{"hidden"}, {"phone_taken"}}},           // the phone box
    {"f4", "dor5", 7, {{"click4"}, {"sim_taken"}}},             // the toy box
    // ---- "f5" ----
    {"f5", "dor6", 1, {{"knife_hit"}, {"coin4_taken"}}},        // the parcel
    {"f5", "dor6", 2,                                           // the coin box
     {{"coin1_hit"}, {"coin2_hit"}, {"coin3_hit"}, {"coin4_hit"}, {"coin5_hit", "coin_hit"}, {"swap1"},
      {"battery1"}, {"battery2"}, {"battery3"}, {"battery4"}}},
    {"f5", "dor6", 3, {{"mouseclick", "smily"}, {"opens_taken"}}},  // the opens lock
    {"f5", "dor6", 4, {{"pencil_hit", "deer"}, {"opener_taken"}}},  // the opener lock
    {"f5", "dor6", 5, {{"note_hit"}, {"click6"}, {"mouseclick"}}},  // the music stand
    {"f5", "dor6", 6, {{"stick1_hit"}, {"stick2_hit"}, {"stick3_hit", "stick_hit"}, {"box_taken"}}},  // the stick holes
    {"f5", "dor6", 7, {{"sissor_taken"}}},                      // the scissors
    // ---- "f6" ----
    {"f6", "dor7", 1, {{"chese_hit"}, {"coin5_taken"}}},        // the mousetrap
    {"f6", "dor7", 2, {{"magnet_hit"}, {"key1_taken"}}},        // the grating over the key
};

class WallPictures : public HouseGame {
 protected:
  // The spot of close-up k as its wall shows it (its closed frame with what
  // it holds there), in stage pixels over the box it covers.
  Bitmap spot(const Story& s, Rect* box) {
    show(s.label);
    Clip& c = at(std::string(s.holder) + "/dor/" + closeUpName(s.k));
    EXPECT_EQ(c.currentFrame(), 1);
    *box = c.stageBounds();
    const Transform to = Transform::of(-box->x, -box->y, 1, 1, 0) * c.parent()->stageTransform();
    return platform::drawBitmap(c, static_cast<int>(box->w + 1), static_cast<int>(box->h + 1), to, 0, 0, 2,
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
  for (const Story& s : kStories) EXPECT_TRUE(told.insert(std::string(s.holder) + "/" + closeUpName(s.k)).second);
  int closeUps = 0;
  for (const WallRow& w : wallRows()) {
    for (int k = 1; k <= static_cast<int>(w.closeUps.size()); ++k)
      EXPECT_TRUE(told.count(std::string(w.holder) + "/" + closeUpName(k))) << w.holder << " m" << k;
    closeUps += static_cast<int>(w.closeUps.size());
  }
  EXPECT_EQ(static_cast<int>(told.size()), closeUps);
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
      EXPECT_GE(differing(before, after), 60) << s.holder << "/dor/" << closeUpName(s.k) << " after " << done;
      before = std::move(after);
    }
  }
}

}  // namespace
}  // namespace velmoss
