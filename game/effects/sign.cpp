#include "effects/sign.hpp"

#include <string>

#include "shell/ads.hpp"

namespace velmoss {

void missSign(Ads& ads, platform::Clip& c, const Shake& shake) {
  ads.playSound(std::string(kMissSound));
  if (!c.onStage() || ads.services.engine.tweens.isTweening(&c, shake.prop)) return;
  c.tweenTo({{shake.prop, c.prop(shake.prop) + shake.amplitude}}, shake.duration, {}, platform::Ease::Wiggle);
}

}  // namespace velmoss
