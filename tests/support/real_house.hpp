#pragma once
// The real game's house, read once from assets/house and matched to the real
// scenes, for tests of what its data says (no stage is built). And a small
// house written on the spot, for tests of what the reader refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/library.hpp"
#include "tests/support/game_scenes.hpp"

namespace testing_support {

inline const velmoss::House& realHouse() {
  static const std::unique_ptr<velmoss::House> house = [] {
    std::vector<std::string> problems;
    auto h = velmoss::House::load(std::string(VELMOSS_SOURCE_DIR) + "/assets/house", problems);
    platform::Library library;
    auto loaded = library.loadDirectories(gameSceneFolders());
    for (auto& e : loaded.errors) problems.push_back(e);
    if (h)
      for (auto& p : h->check(library)) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << problems.front();
    return h;
  }();
  return *house;
}

// The problems of a house folder made of these files (name -> text) in `dir`.
inline std::vector<std::string> houseProblems(const std::string& dir, const std::map<std::string, std::string>& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  for (const auto& [name, text] : files) std::ofstream(fs::path(dir) / name) << text;
  std::vector<std::string> problems;
  velmoss::House::load(dir, problems);
  return problems;
}

}  // namespace testing_support
