#pragma once
// What the stage shows that the progress record does not keep: the page the
// examine panel shows, and what this showing of a place has opened (a lock's
// or a swap puzzle's lid, the keypad's cover brushed off, a spot tapped that
// remembers nothing). Read from the clips at the paths of the house's things.
#include "hints/model.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

void readStage(const Model& model, const platform::Clip& root, Situation& s);

}  // namespace velmoss
