#pragma once
// The app-rating prompt, set up once when the game object is made, and the
// rating buttons `rateBtn` that open the store's rating page at once.
#include "platform/core/clip.hpp"

namespace velmoss {

class Ads;

class Rating {
 public:
  explicit Rating(Ads& ads) : ads_(ads) {}

  // Creates the prompt from the rating settings (its texts and counts) and
  // counts every invoke of the application as a launch. Does nothing where
  // the prompt is not supported.
  void setUp();
  // Arms a rating button (on press).
  void arm(platform::Clip& button);
  void rateNowFun();

 private:
  Ads& ads_;
};

}  // namespace velmoss
