#pragma once
// The house's seven wall views and the arrows between them.
//
// A view is known by its label on the main timeline; its frame number is
// whatever frame the scene puts that label on, and its holder is the clip
// the scene places on that frame (checked when the scenes load).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class Ads;

enum class Arrow { Right, Left, Up };

struct WallView {
  std::string_view label;  // label of its frame on the main timeline
  std::string_view holder; // the view holder placed on that frame
  // Where each arrow leads; empty: the arrow does nothing there.
  std::string_view right, left, up;
  // The up arrow is shown (and armed) on arrival.
  bool upArrow;
};

std::span<const WallView> wallViews();
// The view shown on a label of the main timeline; null for other screens.
const WallView* wallViewByLabel(std::string_view label);
// The label an arrow leads to from a view; empty when it leads nowhere.
std::string_view arrowTarget(std::string_view fromLabel, Arrow arrow);

// The arrow buttons on the root, each with the key of its press handler.
struct ArrowButton {
  Arrow arrow;
  std::string_view clip;     // Right_btn, ...
  std::string_view handler;  // Right_btnFun, ...
};
std::span<const ArrowButton> arrowButtons();
// How an arrow that leads nowhere is drawn: faded to this alpha.
inline constexpr double kDeadArrowAlpha = 0.35;

// Screens of the main timeline. Only the start-up frame has no label.
inline constexpr int kStartUpFrame = 1;
inline constexpr std::string_view kTitleLabel = "playpage";
inline constexpr std::string_view kIntroLabel = "instrcutionpage";
inline constexpr std::string_view kFirstViewLabel = "main";
inline constexpr std::string_view kEndLabel = "finalpages";

// Checks the root symbol against the views: every view label is on a frame of
// its own, and each view's holder is placed on its view's frame and on no
// other view's. Messages name the file and the place.
std::vector<std::string> checkWallViews(const platform::Library& library);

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
