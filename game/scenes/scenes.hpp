#pragma once
// The house's scenes: the wall views with their close-ups, and the props in
// them. Their behaviours attach to the scene's symbols by class name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/library.hpp"

namespace velmoss {

class House;

// Registers the behaviours of the wall views, their holders and the props.
void installScenes(platform::Library& library, const House& house);

// What the scene code expects of the loaded scene files; each problem names
// the file and the place. The game does not start on any.
std::vector<std::string> checkScenes(const platform::Library& library, const House& house);

}  // namespace velmoss
