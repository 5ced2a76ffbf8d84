// A house is data the game reads when it starts: a copy of the real house
// with one row changed (a lock's code) plays by the changed row, with the
// same program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;

// Plays the drawer chest's lock of "f5" (close-up m4) with its clue found,
// turning wheel k to digit code[k]; whether it opened.
bool opens(const std::string& houseDir, const std::string& code, std::string* said) {
  testing_support::TempDir data("velmoss-choice");
  testing_support::HeadlessGame game(data.path(), std::string(VELMOSS_SOURCE_DIR) + "/assets", houseDir);
  if (!game.boot(said)) return false;
  std::string lines = testing_support::HeadlessGame::kNewGame;
  game.play(lines, said);
  game.ads().myVar.pencil_hit = true;
  lines = "wait 300\n";
  for (int k = 0; k < 5; ++k) lines += "tap Right_btn\nwait 1000\n";
  lines += "expect label . f5\ntap dor6/dor/m4\nwait 1000\ntap dor6/dor/m4/box/cc\n";
  for (std::size_t k = 0; k < code.size(); ++k)
    for (int t = 1; t < code[k] - '0'; ++t) lines += "tap dor6/dor/m4/box/d" + std::to_string(k + 1) + "\n";
  if (game.play(lines, said) != 0) return false;
  return game.ads().myVar.deer;
}

TEST(HouseChoice, AChangedLockCodeInTheDataIsTheCodeTheGamePlaysBy) {
  testing_support::TempDir tmp("velmoss-house-copy");
  ASSERT_TRUE(tmp.ok());
  const fs::path copy = fs::path(tmp.path()) / "house";
  fs::copy(fs::path(VELMOSS_SOURCE_DIR) / "assets" / "house", copy, fs::copy_options::recursive);
  std::ifstream in(copy / "puzzles.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string puzzles = text.str();
  const std::string row = R"("class": "OpenerLock", "kind": "lock", "code": "9446")";
  const auto at = puzzles.find(row);
  ASSERT_NE(at, std::string::npos) << "the drawer chest's row of puzzles.json";
  puzzles.replace(at, row.size(), R"("class": "OpenerLock", "kind": "lock", "code": "1234")");
  std::ofstream(copy / "puzzles.json") << puzzles;

  std::string said;
  EXPECT_TRUE(opens(copy.string(), "1234", &said)) << said;
  EXPECT_FALSE(opens(copy.string(), "9446", &said)) << said;
  // The real house is as it was.
  EXPECT_TRUE(opens("", "9446", &said)) << said;
  EXPECT_FALSE(opens("", "1234", &said)) << said;
}

}  // namespace
}  // namespace velmoss
