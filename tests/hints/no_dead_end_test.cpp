// No game the house lets a player reach is a dead end: from every state the
// escape scripts pass through, as the game saves it, the solver finds the
// way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/headless.hpp"
#include "app/settings_defs.hpp"
#include "tests/support/saved_situation.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

namespace fs = std::filesystem;
const std::string kAssets = std::string(VELMOSS_SOURCE_DIR) + "/assets";
const std::string kScripts = std::string(VELMOSS_TEST_DIR) + "/scripts";

// One line to play, kept unsplit for the runner, with the place it came from for failure messages.
struct ScriptLine {
  std::string where;  // FILE:LINE
  std::string text;
};

// The lines of a play script with its includes in their places.
void expand(const fs::path& file, std::vector<ScriptLine>& out) {
  std::ifstream in(file);
  std::string line;
  // The count goes up on skipped lines too, blank ones, comments and includes, so it stays the
  // real line number in the file.
  for (int n = 1; std::getline(in, line); ++n) {
    const auto words = platform::ScriptRunner::split(line);
    if (words.empty() || words[0].starts_with("#")) continue;
    if (words[0] == "include" && words.size() == 2) {
      // The path is taken from the folder of the including file, not from kScripts. The recursion
      // appends to the same list, which puts the included lines exactly where the include stood.
      expand(file.parent_path() / words[1], out);
      continue;
    }
    out.push_back({fs::relative(file, kScripts).string() + ":" + std::to_string(n), line});
  }
}

class EscapeStates : public ::testing::TestWithParam<const char*> {};

// Each script line is played on its own; after it, the state is saved to a scratch store and
// solved from there. States whose saved keys were met before are not solved again, since many
// lines change nothing that is saved.
TEST_P(EscapeStates, EveryOneHasAWayOut) {
  SolvedHouse house;
  std::string error;
  ASSERT_TRUE(house.load(kAssets, kAssets + "/house", &error)) << error;
  const Solver solver(*house.model);
  std::vector<ScriptLine> lines;
  expand(fs::path(kScripts) / "escape" / GetParam(), lines);
  ASSERT_FALSE(lines.empty());

  // Two folders keep the records apart: the running game uses the first, while the situations are
  // saved through the scratch store in the second.
  testing_support::TempDir data("velmoss-escape-states"), scratchDir("velmoss-escape-saves");
  platform::Store scratch(scratchDir.path(), "velmoss");
  platform::Settings settings(gameSettings());
  AppOptions options;
  options.headless = true;
  options.dataDir = data.path();
  options.assetsDir = kAssets;
  HeadlessGame game(options, settings);
  ASSERT_TRUE(game.boot());
  std::set<std::string> seen;
  int solved = 0;
  for (const ScriptLine& l : lines) {
    std::ostringstream said;
    // Passing the line's origin as the script name lets a failure point to the file it was written
    // in, even after includes are expanded.
    ASSERT_EQ(game.runner().runText(l.where, l.text, said), 0) << l.where << ": " << l.text << "\n" << said.str();
    auto& root = game.app().engine().stage.root();
    Ads* ads = root ? root->behaviourAs<Ads>() : nullptr;
    // Pages outside the house, where the root is no Ads or its label is no view, have no situation
    // to solve.
    if (!ads || !house.house->view(root->currentLabel())) continue;
    const Situation s = testing_support::savedSituation(house, *ads, scratch);
    // savedKeys() reads the scratch store, so it must come after savedSituation() has filled it
    // for this state.
    if (!seen.insert(testing_support::savedKeys(scratch)).second) continue;
    const Plan plan = solver.solve(s);
    ++solved;
    EXPECT_TRUE(plan.found) << "no way out after " << l.where << " (" << l.text << "): " << plan.missing
                            << "\nthe saved game: " << testing_support::savedKeys(scratch);
    // EXPECT_TRUE records the failure but lets the test run on, so this break ends the script at
    // its first dead end.
    if (!plan.found) break;
  }
  // Guards against passing by skipping: if the filters above dropped nearly every state, no plan
  // would fail. Exactly 100 solved states are still too few.
  EXPECT_GT(solved, 100);
}

// The stem drops ".play", because a parameterized test's name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Escape, EscapeStates,
                         ::testing::Values("no_restart.play", "whole_game.play", "continued_house.play"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

}  // namespace
}  // namespace velmoss
