#pragma once
// The scene folders of the real game: the shell's and the house's.
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> gameSceneFolders() {
  const std::string assets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
  return {assets + "/scenes", assets + "/house/scenes"};
}

}  // namespace testing_support
