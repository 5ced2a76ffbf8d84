#pragma once
// Something drawn over the stage by a service outside the scene (the
// simulated adverts), in stage coordinates.
#include <string>

#include "platform/core/geometry.hpp"

namespace platform {

struct OverlayItem {
  std::string id;  // e.g. "banner", "interstitial.close"
  Rect rect;
  Color fill{0, 0, 0, 255};
  std::string text;
  Color textColor{255, 255, 255, 255};
};

}  // namespace platform
