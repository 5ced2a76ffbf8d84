/*
 * Checks the arrow table and the wall views of the real house against values written out here,
 * then the scene files against that house. Small root scenes built as JSON text go through the
 * library loader into checkWallViews, so each broken layout can be matched to the exact message it
 * must give. A last test covers the padding of clock parts.
 */
#include "shell/navigation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "state/game_values.hpp"
#include "tests/support/game_scenes.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

TEST(Navigation, EveryArrowOfEveryView) {
  struct Case {
    const char* from;
    const char* right;
    const char* left;
    const char* up;
  };
  // An empty string means the arrow leads nowhere. Ways need not be mirrored: up from "f1" skips
  // to "f3", whose left arrow goes to "f2", and no arrow of the table leads to "f6".
  const Case plan[] = {
      {"main", "f1", "", ""}, {"f1", "f2", "main", "f3"}, {"f2", "f3", "f1", ""}, {"f3", "f4", "f2", "f4"},
      {"f4", "f5", "f3", ""}, {"f5", "", "f4", ""},       {"f6", "", "f1", ""},
  };
  for (const auto& c : plan) {
    EXPECT_EQ(testing_support::realHouse().arrowTarget(c.from, Arrow::Right), c.right) << c.from;
    EXPECT_EQ(testing_support::realHouse().arrowTarget(c.from, Arrow::Left), c.left) << c.from;
    EXPECT_EQ(testing_support::realHouse().arrowTarget(c.from, Arrow::Up), c.up) << c.from;
  }
  // Screens that are not wall views lead nowhere.
  for (const char* other : {"playpage", "instrcutionpage", "finalpages", ""})
    EXPECT_EQ(testing_support::realHouse().arrowTarget(other, Arrow::Right), "") << other;
}

TEST(Navigation, FiveRightsFromMainReachF5) {
  std::string at = "main";
  // Each answer is the next question: main, f1, f2, f3, f4, f5. A sixth right finds no way.
  for (int i = 0; i < 5; ++i) at = std::string(testing_support::realHouse().arrowTarget(at, Arrow::Right));
  EXPECT_EQ(at, "f5");
  EXPECT_EQ(testing_support::realHouse().arrowTarget(at, Arrow::Right), "");
}

// A root symbol with the wall-view labels on frames 4 to 10 and the holders
// placed as `frames` says (holder k on frame frames[k]).
std::string rootWith(
    const std::vector<int>& frames,
    const std::string& labels = R"("main": 4, "f1": 5, "f2": 6, "f3": 7, "f4": 8, "f5": 9, "f6": 10)") {
  std::string kids;
  // Index k counts from 0 but holders from 1, so frames[0] = 4 gives "dor1" on frame 4.
  for (std::size_t k = 0; k < frames.size(); ++k)
    kids += std::string(k ? "," : "") + R"({"name": "dor)" + std::to_string(k + 1) + R"(", "frames": )" +
            std::to_string(frames[k]) + "}";
  return R"({"root": "Ads", "symbols": [{"name": "Ads", "class": "Ads", "frames": 11, "labels": {)" + labels +
         R"(}, "children": [)" + kids + "]}]}";
}

std::vector<std::string> problemsOf(const std::string& scene) {
  platform::Library lib;
  auto loaded = lib.loadText("root.json", scene);
  // The broken scenes too must load without errors, so that what is wrong with them is found by
  // checkWallViews and not by the loader.
  EXPECT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
  return checkWallViews(lib, testing_support::realHouse());
}

TEST(Navigation, TheScenesPutEveryHolderOnItsViewsFrame) {
  platform::Library game;
  ASSERT_TRUE(game.loadDirectories(testing_support::gameSceneFolders()).ok());
  EXPECT_EQ(checkWallViews(game, testing_support::realHouse()), std::vector<std::string>{});

  EXPECT_TRUE(problemsOf(rootWith({4, 5, 6, 7, 8, 9, 10})).empty());
  struct Case {
    const char* what;
    std::string scene;
    std::string says;
  };
  const Case broken[] = {
      {"holders of main and f1 swapped", rootWith({5, 4, 6, 7, 8, 9, 10}),
       "root.json: symbol 'Ads': children: no dor1 on frame 4 of wall view \"main\""},
      {"a holder missing", rootWith({4, 5, 6, 7, 8, 9}),
       "root.json: symbol 'Ads': children: no dor7 on frame 10 of wall view \"f6\""},
      {"a label missing", rootWith({4, 5, 6, 7, 8, 9, 10}, R"("main": 4, "f1": 5)"),
       "root.json: symbol 'Ads': labels: no wall view \"f2\""},
  };
  for (const auto& c : broken) {
    auto problems = problemsOf(c.scene);
    // The expected message only has to be among the problems, since one mistake can cause several:
    // with just "main" and "f1" labelled, "f2" to "f6" are all missing.
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.says), problems.end())
        << c.what << ": " << (problems.empty() ? "no problem found" : problems.front());
  }
}

TEST(Clock, PartsAreAtLeastTwoDigits) {
  // Two digits are a minimum, not a limit: 5 gains a zero, while 60 does not wrap and 100 keeps
  // its three digits.
  const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {59, "59"}, {60, "60"}, {100, "100"}};
  for (auto [value, text] : cases) EXPECT_EQ(clockPart(value), text) << value;
}

}  // namespace
}  // namespace velmoss
