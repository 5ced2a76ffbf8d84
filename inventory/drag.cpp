#include "inventory/drag.hpp"

#include "shell/ads.hpp"

namespace velmoss {

// The drag itself comes with the rule table; until then no tool is ever held
// by a target, so there is nothing to decide.
void Drag::brushfun() {}
void Drag::spannerfun() {}
void Drag::sissorfun() {}

}  // namespace velmoss
