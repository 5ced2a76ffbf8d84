#pragma once
// The app-rating prompt, set up once when the game object is made, and the
// rating buttons `rateBtn` that open the store's rating page at once.
#include "platform/core/clip.hpp"

namespace velmoss {

struct PlatformServices;

class Rating {
 public:
  explicit Rating(PlatformServices& services) : services_(services) {}

  // Creates the prompt from the rating settings (its texts and counts) and
  // counts every invoke of the application as a launch. Does nothing where
  // the prompt is not supported.
  void setUp();
  // Arms a rating button (on press).
  void arm(platform::Clip& button);
  void rateNowFun();

 private:
  PlatformServices& services_;
};

}  // namespace velmoss
