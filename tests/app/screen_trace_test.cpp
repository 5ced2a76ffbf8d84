// The screen trace says each screen once, when the main timeline comes to it.
#include <gtest/gtest.h>

#include <sstream>

#include "app/windowed.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

TEST(ScreenTrace, SaysEachScreenOnceAsItComes) {
  testing_support::TempDir tmp("velmoss-trace");
  ASSERT_TRUE(tmp.ok());
  testing_support::HeadlessGame game(tmp.path());
  std::string error;
  ASSERT_TRUE(game.boot(&error)) << error;
  std::ostringstream said;
  velmoss::traceScreens(game.engine().stage, said);
  std::string out;
  // The title stays up a while before the new game goes through the
  // introduction into the first wall view.
  ASSERT_EQ(game.play(std::string(testing_support::HeadlessGame::kNewGame) + "wait 3000\n", &out), 0) << out;
  EXPECT_EQ(said.str(), "screen playpage\nscreen instrcutionpage\nscreen main\n");
}
