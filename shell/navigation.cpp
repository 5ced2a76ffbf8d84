/*
 * Holds the map of the wall views as one fixed table, searched by label when Ads::move follows an
 * arrow and by frame when Ads::arrival sets up a view.
 */
#include "shell/navigation.hpp"

namespace velmoss {

namespace {

// No arrow leads to f6, though its own left arrow leads to f1.
constexpr WallView kViews[] = {
    {"main", 4, "dor1", "f1", "", "", true},
    {"f1", 5, "dor2", "f2", "main", "f3", true},
    {"f2", 6, "dor3", "f3", "f1", "", true},
    {"f3", 7, "dor4", "f4", "f2", "f4", false},
    {"f4", 8, "dor5", "f5", "f3", "", false},
    {"f5", 9, "dor6", "", "f4", "", false},
    {"f6", 10, "dor7", "", "f1", "", false},
};

}  // namespace

std::span<const WallView> wallViews() { return kViews; }

const WallView* wallViewByLabel(std::string_view label) {
  for (const auto& v : kViews)
    if (v.label == label) return &v;
  return nullptr;
}

const WallView* wallViewByFrame(int frame) {
  for (const auto& v : kViews)
    if (v.frame == frame) return &v;
  return nullptr;
}

// An unknown label and an arrow without a target both give an empty view, on which Ads::move stays
// put. From "f1", Up gives "f3".
std::string_view arrowTarget(std::string_view fromLabel, Arrow arrow) {
  const WallView* v = wallViewByLabel(fromLabel);
  if (!v) return {};
  switch (arrow) {
    case Arrow::Right: return v->right;
    case Arrow::Left: return v->left;
    case Arrow::Up: return v->up;
  }
  return {};
}

}  // namespace velmoss
