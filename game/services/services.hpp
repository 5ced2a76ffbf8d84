#pragma once
// The behaviours of the hint, advert break, rating and link clips,
// registered by class name.
#include "platform/host/game_host.hpp"

namespace velmoss {

void installServices(PlatformServices& services);

// The outside links: which clip opens which page (a setting), and which of
// its children takes the press ("" for the clip itself).
struct OutsideLink {
  const char* className;
  const char* control;
  const char* pageSetting;
};
const std::vector<OutsideLink>& outsideLinks();

}  // namespace velmoss
