#pragma once
// A short, gentle sign that a try did not work (a wrong code, a wrong step of
// the dial, an item dropped where it does nothing): a clip shakes for a
// moment about where it stands and the soft knock "Miss" plays. It is a sign
// only: it changes no state of the game, switches input off for no moment
// and delays nothing the game does. A clip that is already moving that way
// is not shaken again (the knock still plays), so a shake never leaves a clip
// off its place.
#include <chrono>
#include <string_view>

#include "context/context.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

inline constexpr std::string_view kMissSound = "Miss";

struct Shake {
  platform::Prop prop = platform::Prop::X;
  double amplitude = 7;  // the widest swing, in the property's units
  platform::Seconds duration = std::chrono::milliseconds(300);
};

void missSign(Sounds& sounds, platform::Clip& c, const Shake& shake = {});

}  // namespace velmoss
