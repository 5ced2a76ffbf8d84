#pragma once
// The play-script commands of the items: `use ID PATH`, `use ID X Y` and
// `use ID` drive the strip as a player's finger would; `expect prop` checks
// where a clip stands, so flights and slides can be followed.
#include <functional>

#include "platform/core/script.hpp"

namespace velmoss {

class House;
class Strip;
struct GameValues;

// What the commands drive: the game on the stage now.
struct ItemsInPlay {
  const House& house;
  const GameValues& values;
  Strip& strip;
  platform::Clip& root;
};

void addItemCommands(platform::ScriptRunner& runner, std::function<ItemsInPlay()> game);

}  // namespace velmoss
