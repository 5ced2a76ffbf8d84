/*
 * Plays the knock before either early return, so a clip that is off the stage or already tweening
 * that property still gives the sound.
 */
#include "effects/sign.hpp"

#include <string>

#include "platform/core/stage.hpp"

namespace velmoss {

void missSign(Sounds& sounds, platform::Clip& c, const Shake& shake) {
  sounds.playSound(std::string(kMissSound));
  if (!c.onStage()) return;
  const platform::Tweens* tweens = c.stage() ? c.stage()->tweens() : nullptr;
  if (tweens && tweens->isTweening(&c, shake.prop)) return;
  c.tweenTo({{shake.prop, c.prop(shake.prop) + shake.amplitude}}, shake.duration, {}, platform::Ease::Wiggle);
}

}  // namespace velmoss
