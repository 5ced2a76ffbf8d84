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
#include "tests/support/temp_dir.hpp"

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

// A house of these files gives exactly the one problem `says` about `file`
// ("FILE: " + says), or none when `says` is empty.
inline void expectHouseSays(const std::string& dir, const std::map<std::string, std::string>& files,
                            const std::string& file, const std::string& says) {
  SCOPED_TRACE(says.empty() ? "no problem" : says);
  const auto problems = houseProblems(dir, files);
  if (says.empty()) {
    EXPECT_TRUE(problems.empty()) << problems.front();
    return;
  }
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
  EXPECT_EQ(problems.front(), dir + "/" + file + ": " + says);
}

// The problems but those of a house that is not whole (a fact nothing sets,
// an item nothing offers): for checks of a few rows on their own.
inline std::vector<std::string> apartFromReach(std::vector<std::string> problems) {
  std::erase_if(problems, [](const std::string& p) {
    return p.find(": nothing in the house sets ") != std::string::npos ||
           p.find(": nothing in the house offers ") != std::string::npos;
  });
  return problems;
}

// A row case: the rows of one house file, and the one problem they give
// (without "FILE: "), or "" for none.
struct RowCase {
  std::string rows;
  std::string says;
};

// Each case as the rows of `file` ("mirrors.json": {"mirrors": [ROWS]}) in a
// house that also holds `others`.
inline void expectRowsSay(const std::string& file, const std::map<std::string, std::string>& others,
                          std::initializer_list<RowCase> cases) {
  TempDir tmp("velmoss-house-rows");
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.path() + "/house";
  const std::string list = file.substr(0, file.find('.'));
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.rows);
    auto files = others;
    files[file] = "{\"" + list + "\": [" + c.rows + "]}";
    expectHouseSays(dir, files, file, c.says);
  }
}

}  // namespace testing_support
