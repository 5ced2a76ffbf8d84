#pragma once
// The wall views and their close-ups. Every view behaves alike; the house's
// views (house/views.hpp) say what each holds: its close-ups (m1, m2, ...)
// with the facts that retire them, the items lying loose in its picture, and
// its passages.
//
// A close-up is closed on its frame 1 (the spot as the wall shows it) and
// open from its frame 2 on (the zoomed picture over the whole view). A view
// offers the close-ups that are not retired; a tap opens one behind the fade
// cover, the holder's back button leaves it again. The open close-up's number
// is kept in TopCount, so a continued game reopens it.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

using WallRow = View;

// The wall view `dor` of a holder (class "WallView" in the scene files).
class WallViewClip : public platform::Behaviour {
 public:
  explicit WallViewClip(platform::Clip& c);

  // The wall view a clip lies in (the clip itself, or the nearest one above
  // it): content of a close-up reaches its view this way, to leave it.
  static WallViewClip* of(platform::Clip& c);

  // Numbers the close-ups and records their display order.
  void MoveFun1();
  // Reopens the close-up TopCount names, or offers the close-ups.
  void clipFun1();
  // A tap on close-up k (m1_fun1 ... m8_fun1): opens it behind the cover.
  void openFun(int k);
  void setFun();
  void setFun1();
  // Leaves the open close-up: back to the wall at once, order restored.
  void endFun();

  const WallRow* row() const { return row_; }
  // Close-up k (from 1); null when the view has no such close-up.
  platform::Clip* closeUp(int k) const;
  int closeUps() const { return static_cast<int>(closeUps_.size()); }
  // Whether close-up k waits for a tap.
  bool offeredNow(int k) const;

 private:
  struct CloseUp {
    platform::ClipPtr clip;
    int num = 0;
    int ind = 0;
    bool select = false;
  };
  void setUp();
  void offer(CloseUp& c, const velmoss::CloseUp& r);
  void reopen(int k);
  void arrows(bool shown);
  platform::Clip* backButton() const;

  const WallRow* row_ = nullptr;
  std::vector<CloseUp> closeUps_;
};

// The holder of a wall view (dor1 ... dor7): the wall `dor` and the back
// button `Down_btn` that leaves an open close-up.
class ViewHolder : public platform::Behaviour {
 public:
  explicit ViewHolder(platform::Clip& c);
  // The back button's tap: leaves the close-up behind the fade cover.
  void dfun();
};

// What the wall table expects of the scenes: every holder's wall holds its
// close-ups (each with a closed and an open frame), loose items and passages.
std::vector<std::string> checkWallContent(const platform::Library& library, const House& house);

}  // namespace velmoss
