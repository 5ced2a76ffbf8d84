#pragma once
// The frame actions of a scene clip, gathered step by step: several steps may
// fall on one frame and run in the order they were added. The input lock's
// two steps are the ones nearly every animation has.
#include <functional>
#include <map>
#include <vector>

#include "platform/core/clip.hpp"

namespace velmoss {

class FrameSteps {
 public:
  explicit FrameSteps(platform::Clip& clip) : clip_(clip) {}
  FrameSteps& on(int frame, std::function<void()> step);
  // Switches input for the whole scene off (DisabledFunc) / on (EnabledFunc).
  FrameSteps& inputOff(int frame);
  FrameSteps& inputOn(int frame);
  // Sets one frame action per frame on the clip.
  void install();

 private:
  platform::Clip& clip_;
  std::map<int, std::vector<std::function<void()>>> steps_;
};

// The root's input lock, from any clip on the stage.
void inputOff(platform::Clip& c);
void inputOn(platform::Clip& c);

}  // namespace velmoss
