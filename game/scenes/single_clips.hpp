#pragma once
// Two small clips with a way of their own:
// - a way to another view (its class names its row of the house's puzzles):
//   closed on frame 1; its holder moves it to frame 2, where its `cc` takes
//   the player there.
// - InputOnClip: takes touches again, itself and everything in it, whatever
//   was switched off on it before it was shown.
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class PassageClip : public platform::Behaviour {
 public:
  PassageClip(platform::Clip& c, const WayRow& row);
};

class InputOnClip : public platform::Behaviour {
 public:
  explicit InputOnClip(platform::Clip& c);
};

void installSingleClips(platform::Library& library, const House& house);
std::vector<std::string> checkSingleClips(const platform::Library& library, const House& house);

}  // namespace velmoss
