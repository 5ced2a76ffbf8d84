#pragma once
// The house's wall views and the arrows between them.
//
// A view is known by its label on the main timeline; its frame number is
// whatever frame the scene puts that label on, and its holder is the clip
// the scene places on that frame (checked when the scenes load). The views
// are the house's (house/views.hpp).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "context/context.hpp"
#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class Ads;
using WallView = View;

// The arrow buttons on the root, each with the key of its press handler.
struct ArrowButton {
  Arrow arrow;
  std::string_view clip;     // Right_btn, ...
  std::string_view handler;  // Right_btnFun, ...
};
std::span<const ArrowButton> arrowButtons();
// How an arrow that leads nowhere is drawn: faded to this alpha.
inline constexpr double kDeadArrowAlpha = 0.35;

// Checks the root symbol against the views: every view label is on a frame of
// its own, and each view's holder is placed on its view's frame and on no
// other view's. Messages name the file and the place.
std::vector<std::string> checkWallViews(const platform::Library& library, const House& house);

// The arrows and the moves behind the fade cover, and the arrival step that
// every wall view runs when it is shown.
class Navigation {
 public:
  explicit Navigation(Ads& ads);
  // Attaches the arrival step to every wall view's frame of the root.
  void attach(platform::Clip& root);

  void move(Arrow arrow);
  void arrival(const WallView& view);
  // True for an arrow button of the root whose press does nothing now: the
  // view shown has no way that side, or its handler is not attached (yet, or
  // any more). False for every other clip.
  bool leadsNowhere(const platform::Clip& c) const;
  // Draws the arrows that lead nowhere faded and without the hand pointer,
  // the others as they are.
  void markArrows();
  // The wall view standing on a frame of the main timeline; null for others.
  const WallView* viewAtFrame(int frame) const;

 private:
  Ads& ads_;
};

}  // namespace velmoss
