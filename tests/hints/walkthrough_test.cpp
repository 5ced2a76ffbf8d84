// The way out the solver finds is one: walked by the headless game as a
// player would, from a new game, it reaches the end screen. For the house
// and for a second, small one on the same shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless.hpp"
#include "app/settings_defs.hpp"
#include "app/solve.hpp"
#include "hints/script.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";

class Walkthrough : public ::testing::TestWithParam<std::string> {};

TEST_P(Walkthrough, ThePlanFromANewGameEscapes) {
  const std::string houseDir = GetParam();
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, houseDir, &error)) << error;
  const Solver solver(*house.model);
  const Plan plan = solver.solve(house.model->newGame());
  ASSERT_TRUE(plan.found) << plan.missing;
  const std::string script = std::string(testing_support::HeadlessGame::kNewGame) + playScript(*house.model, plan) +
                             "until label . finalpages within 20000\n";

  testing_support::TempDir dir("velmoss-walk");
  platform::Settings settings(gameSettings());
  AppOptions options;
  options.headless = true;
  options.dataDir = dir.path();
  options.assetsDir = kAssets;
  options.houseDir = houseDir;
  HeadlessGame game(options, settings);
  ASSERT_TRUE(game.boot());
  std::ostringstream said;
  if (game.runner().runText("walk", script, said) != 0) {
    // Kept for a look: the message's line numbers are this file's.
    const auto kept = std::filesystem::temp_directory_path() / "velmoss-walkthrough.play";
    std::ofstream(kept) << script;
    ADD_FAILURE() << said.str() << "(the script walked: " << kept.string() << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Houses, Walkthrough,
                         ::testing::Values(kAssets + "/house", std::string(VELMOSS_TEST_DIR) + "/fixtures/small-house"),
                         [](const auto& info) {
                           return std::filesystem::path(info.param).filename().string() == "house"
                                      ? std::string("TheHouse")
                                      : std::string("TheSmallHouse");
                         });

}  // namespace
}  // namespace velmoss
