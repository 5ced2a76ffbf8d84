// The way out the solver finds is one: walked by the headless game as a
// player would, it reaches the end screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/solve.hpp"
#include "hints/script.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";

TEST(Walkthrough, ThePlanFromANewGameEscapesTheHouse) {
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, kAssets + "/house", &error)) << error;
  const Solver solver(*house.model);
  const Plan plan = solver.solve(house.model->newGame());
  ASSERT_TRUE(plan.found) << plan.missing;
  const std::string script = playScript(*house.model, plan);

  testing_support::TempDir dir("velmoss-walk");
  testing_support::HeadlessGame game(dir.path());
  ASSERT_TRUE(game.boot(&error)) << error;
  std::string said;
  const int rc = game.play(std::string(testing_support::HeadlessGame::kNewGame) + script +
                               "until label . finalpages within 20000\n",
                           &said);
  if (rc != 0) {
    // Kept for a look: the line numbers of the message are this file's.
    const auto kept = std::filesystem::temp_directory_path() / "velmoss-walkthrough.play";
    std::ofstream(kept) << testing_support::HeadlessGame::kNewGame << script;
    ADD_FAILURE() << said << "(the script walked: " << kept.string() << ")";
  }
}

}  // namespace
}  // namespace velmoss
