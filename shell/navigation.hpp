#pragma once
// The house's seven wall views and the arrows between them.
#include <span>
#include <string_view>

namespace velmoss {

enum class Arrow { Right, Left, Up };

struct WallView {
  std::string_view label;  // label of its frame on the main timeline
  int frame;               // that frame
  std::string_view holder; // the view holder placed on it
  // Where each arrow leads; empty: the arrow does nothing there.
  std::string_view right, left, up;
  // The up arrow is shown (and armed) on arrival.
  bool upArrow;
};

std::span<const WallView> wallViews();
// The view shown on a label of the main timeline; null for other screens.
const WallView* wallViewByLabel(std::string_view label);
const WallView* wallViewByFrame(int frame);
// The label an arrow leads to from a view; empty when it leads nowhere.
std::string_view arrowTarget(std::string_view fromLabel, Arrow arrow);

// Screens of the main timeline.
inline constexpr int kStartUpFrame = 1;
inline constexpr int kTitleFrame = 2;
inline constexpr int kIntroFrame = 3;
inline constexpr int kFirstViewFrame = 4;
inline constexpr int kLastViewFrame = 10;
inline constexpr int kEndFrame = 11;
inline constexpr std::string_view kTitleLabel = "playpage";
inline constexpr std::string_view kIntroLabel = "instrcutionpage";
inline constexpr std::string_view kFirstViewLabel = "main";
inline constexpr std::string_view kEndLabel = "finalpages";

}  // namespace velmoss
