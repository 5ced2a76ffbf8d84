// `velmoss --solve`: the way out one action a line, what it never uses,
// "N steps"; from a saved game the way from there; "no way out: " and what
// is missing, with exit status 1, for a house that cannot be left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/settings_defs.hpp"
#include "app/solve.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;
const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
const std::string kSmallHouse = std::string(VELMOSS_TEST_DIR) + "/fixtures/small-house";

struct Solved {
  int rc;
  std::string out, err;
};

Solved solve(const std::string& house, const std::string& dataDir) {
  AppOptions o;
  o.assetsDir = kAssets;
  o.houseDir = house;
  o.dataDir = dataDir;
  platform::Settings settings(gameSettings());
  std::ostringstream out, err;
  const int rc = runSolve(o, settings, out, err);
  return {rc, out.str(), err.str()};
}

TEST(SolveCommand, TheSmallHouseStepByStep) {
  testing_support::TempDir data("velmoss-solve");
  const Solved s = solve(kSmallHouse, data.path());
  EXPECT_EQ(s.rc, 0) << s.err;
  EXPECT_EQ(s.out,
            "take crowbar (main)\n"
            "open main/m1\n"
            "use crowbar_hit: crowbar on dor1/dor/m1/box\n"
            "take paper (main/m1)\n"
            "back to the wall of main\n"
            "go f1 (Right_btn)\n"
            "open f1/m1\n"
            "solve HallLock (f1/m1)\n"
            "take key (f1/m1)\n"
            "back to the wall of f1\n"
            "open f1/m2\n"
            "use brush_hit: key on dor2/dor/m2/box\n"
            "solve HallKeypad (f1/m2)\n"
            "13 steps\n");
}

TEST(SolveCommand, TheHouseFromANewGameAndFromASave) {
  testing_support::TempDir fresh("velmoss-solve"), saved("velmoss-solve-saved");
  const Solved s = solve(kAssets + "/house", fresh.path());
  ASSERT_EQ(s.rc, 0) << s.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(s.out, m, std::regex("\n([0-9]+) steps\n$"))) << s.out;
  const int whole = std::stoi(m[1]);
  EXPECT_GT(whole, 200);
  // The hatch's key and the way up from the cellar lead nowhere the door needs.
  EXPECT_NE(s.out.find("\nunused item key\n"), std::string::npos) << s.out;
  EXPECT_NE(s.out.find("\nunused puzzle PassageClip\n"), std::string::npos) << s.out;

  fs::copy_file(std::string(VELMOSS_TEST_DIR) + "/fixtures/saves/two_sticks_placed.json", saved / "velmoss.json");
  const Solved later = solve(kAssets + "/house", saved.path());
  ASSERT_EQ(later.rc, 0) << later.err;
  ASSERT_TRUE(std::regex_search(later.out, m, std::regex("\n([0-9]+) steps\n$"))) << later.out;
  EXPECT_LT(std::stoi(m[1]), whole);
}

TEST(SolveCommand, AHouseWithNoWayOutSaysWhatIsMissing) {
  testing_support::TempDir house("velmoss-no-way"), data("velmoss-solve");
  fs::copy(kSmallHouse, house.path(), fs::copy_options::recursive);
  // The lock's clue becomes the flag the lock itself sets: every fact is set
  // by some row, so the house loads, but nothing can come first.
  const std::string puzzles = house / "puzzles.json";
  std::ifstream in(puzzles);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  text = std::regex_replace(text, std::regex("\"clue\": \"paper_taken\""), "\"clue\": \"deer\"");
  std::ofstream(puzzles) << text;
  const Solved s = solve(house.path(), data.path());
  EXPECT_EQ(s.rc, 1) << s.err;
  EXPECT_EQ(s.out,
            "no way out: the front door needs numdone (solve HallKeypad), which needs the KeypadCover at "
            "dor2/dor/m2/box open (use brush_hit), which needs key held (take key), which needs deer (solve "
            "HallLock), which needs deer\n");
}

TEST(SolveCommand, AHouseThatCannotBeReadIsNamed) {
  testing_support::TempDir data("velmoss-solve");
  const Solved s = solve(kAssets + "/no-such-house", data.path());
  EXPECT_EQ(s.rc, 2);
  EXPECT_NE(s.err.find("no-such-house"), std::string::npos) << s.err;
}

}  // namespace
}  // namespace velmoss
