#pragma once
// Every setting of the game, with its default and a line of help. The list is
// documented in docs/settings.md; keep the two together.
#include <vector>

#include "platform/os/settings.hpp"

namespace velmoss {

std::vector<platform::SettingDef> gameSettings();

}  // namespace velmoss
