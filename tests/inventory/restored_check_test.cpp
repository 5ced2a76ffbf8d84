// A restored record that does not add up across its keys is mended towards
// a state the game can reach, keeping what the player has; one that adds
// up, such as every save the game itself writes, is left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inventory/restored_check.hpp"
#include "platform/os/store.hpp"
#include "state/save_game.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Each row starts from default values, runs mendRestoredGame once and checks the state it leaves
// and the number of mends returned. Item 1 goes with pencil_taken, 2 with crowbar_taken, 6 with
// the pipe flags, and 9 is the one slot all the sticks share.
TEST(RestoredCheck, MendsTowardsAReachableState) {
  struct Row {
    const char* name;
    std::function<void(MyVar&, GameValues&)> before;
    std::function<void(const MyVar&, const GameValues&)> after;
    std::size_t mends;
  };
  using V = std::vector<int>;
  const Row rows[] = {
      {"held without its taken flag", [](MyVar&, GameValues& g) { g.array = {1}; },
       [](const MyVar& v, const GameValues& g) {
         EXPECT_TRUE(v.pencil_taken);
         EXPECT_EQ(g.array, V{1});
       },
       1},
      {"held and used",
       [](MyVar& v, GameValues& g) {
         // crowbar_taken is set because item 2 is held too; without it that item would need a mend
         // of its own.
         v.pipe_taken = v.pipe_hit = true, g.array = {6, 2}, v.crowbar_taken = true;
       },
       [](const MyVar&, const GameValues& g) { EXPECT_EQ(g.array, V{2}); }, 1},
      {"taken, neither held nor used",
       [](MyVar& v, GameValues& g) { v.pencil_taken = true, g.array = {2}, v.crowbar_taken = true; },
       [](const MyVar&, const GameValues& g) {
         // The item put back goes behind those already held.
         EXPECT_EQ(g.array, (V{2, 1}));
       },
       1},
      {"taken and used, not held", [](MyVar& v, GameValues&) { v.pencil_taken = v.pencil_hit = true; },
       [](const MyVar&, const GameValues& g) { EXPECT_TRUE(g.array.empty()); }, 0},
      {"a count without pieces", [](MyVar& v, GameValues& g) { v.StickCount = 2, g.array = {9}; },
       [](const MyVar& v, const GameValues& g) {
         // No stick is picked up, so the count of 2 drops to 0 and slot 9 goes with it: two mends.
         EXPECT_EQ(v.StickCount, 0);
         EXPECT_TRUE(g.array.empty());
       },
       2},
      {"pieces without their count or slot", [](MyVar& v, GameValues&) { v.stick1 = v.stick3 = 1; },
       [](const MyVar& v, const GameValues& g) {
         // Two picked up and none placed make a count of 2, and a count above zero needs slot 9.
         EXPECT_EQ(v.StickCount, 2);
         EXPECT_EQ(g.array, V{9});
       },
       2},
      {"more placed than picked up", [](MyVar& v, GameValues&) { v.stick2 = 1, v.stick1_hit = v.stick2_hit = true; },
       [](const MyVar& v, const GameValues& g) {
         // Two placed against one picked up: stick1 is filled in, and 2 less 2 agrees with the
         // count of 0 already there, so there is one mend.
         EXPECT_EQ(v.stick1, 1);
         EXPECT_EQ(v.StickCount, 0);
         EXPECT_TRUE(g.array.empty());
       },
       1},
      {"all adds up",
       [](MyVar& v, GameValues& g) {
         v.pencil_taken = true, v.stick1 = v.stick2 = 1, v.stick1_hit = true, v.StickCount = 1, g.array = {9, 1};
       },
       [](const MyVar&, const GameValues& g) {
         EXPECT_EQ(g.array, (V{9, 1}));
       },
       0},
  };
  const House& house = testing_support::realHouse();
  for (const Row& r : rows) {
    MyVar var;
    GameValues values;
    r.before(var, values);
    const auto mends = mendRestoredGame(house, var, values);
    // This check can also fail with no mends at all, and front() on an empty vector is undefined,
    // hence the test inside the message.
    EXPECT_EQ(mends.size(), r.mends) << r.name << ": " << (mends.empty() ? "" : mends.front());
    r.after(var, values);
    EXPECT_TRUE(mendRestoredGame(house, var, values).empty()) << r.name << ": mended once is mended";
  }
}

// Games saved along the way out, as the game wrote them, need no mending.
TEST(RestoredCheck, SavesTheGameWritesAddUp) {
  testing_support::TempDir tmp{"velmoss-restored"};
  ASSERT_TRUE(tmp.ok());
  for (const char* save : {"two_sticks_placed.json", "round_piece_held.json"}) {
    const std::string path = std::string(VELMOSS_TEST_DIR) + "/fixtures/saves/" + save;
    std::string error;
    const auto data = platform::Store::readFile(path, &error);
    ASSERT_TRUE(error.empty()) << save << ": " << error;
    platform::Store store(tmp / save, "velmoss");
    // The entries go through a store in the temporary directory, so that readSavedGame loads them
    // as it would a save.
    for (const auto& [key, value] : data) store.write(key, value);
    MyVar var;
    GameValues values;
    const House& house = testing_support::realHouse();
    readSavedGame(var, values, store, house.savedShape());
    const auto mends = mendRestoredGame(house, var, values);
    // The message is evaluated only when the check fails, so front() is reached only with a mend
    // in the list.
    EXPECT_TRUE(mends.empty()) << save << ": " << mends.front();
  }
}

}  // namespace
}  // namespace velmoss
