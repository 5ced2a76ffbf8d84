#pragma once
// The play-script commands of the items: `use ID PATH`, `use ID X Y` and
// `use ID` drive the strip as a player's finger would; `expect prop` checks
// where a clip stands, so flights and slides can be followed.
#include <functional>

#include "platform/core/script.hpp"

namespace velmoss {

class Ads;

void addItemCommands(platform::ScriptRunner& runner, std::function<Ads&()> game);

}  // namespace velmoss
