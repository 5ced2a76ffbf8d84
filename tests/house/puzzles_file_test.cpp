// What the reader refuses in puzzles.json, and what it reads of the real
// house's puzzles.
#include <gtest/gtest.h>

#include <string>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Checks the reader of puzzles.json from two sides. Made-up rows go through expectRowsSay with
// small item and view files beside them, each paired with the problem it should give; an empty
// text stands for rows that are accepted. Those rows refer to items, views and progress fields by
// name, so these constants fix which items and views exist. The shared real house is then asked
// for the values read from its own puzzles.
const char* kItems = R"({"items": [{"id": 32, "name": "opener"}, {"id": 41, "name": "phone", "takenBy": "phonefun"},
                         {"id": 30, "name": "battery", "count": "BatteryCount", "pieces": ["battery1"]}]})";
// The way row leads to main, the only view here, which is why cellar is refused.
const char* kViews = R"({"views": [{"view": "main", "holder": "dor1"}]})";

// The first entry holds one row of each of the nine kinds and expects no problem. Zero shows how
// two kinds differ: a lock refuses 9406, as its wheels show 1 to 9, while a keypad takes 2450 and
// refuses 24a0 for its letter. Swap partners must be mutual: with [[2], [3], [2]] tile 1 lists 2,
// but tile 2 lists only 3.
TEST(PuzzlesFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  testing_support::expectRowsSay(
      "puzzles.json", {{"items.json", kItems}, {"views.json", kViews}},
      {
          {R"({"class": "L", "kind": "lock", "code": "9446", "clue": "pencil_hit", "sets": "deer", "offers": "opener",
           "consumes": "phonefun"},
          {"class": "S", "kind": "swap", "start": [2, 1], "partners": [[2], [1]], "sets": "swap", "slots": ["coin1_hit"],
           "slotsDone": "coin_hit", "offers": ["battery_1"]},
          {"class": "D", "kind": "dial", "steps": [["a1", "a4"]], "start": ["a5", "a3"], "sets": ["puzzle", "NumberDone"]},
          {"class": "K", "kind": "keypad", "code": "2450", "sets": "numdone"},
          {"class": "E", "kind": "door", "opensWhen": "numdone"}, {"class": "C", "kind": "cover", "decides": "brushfun"},
          {"class": "P", "kind": "phone", "spots": 5, "gatherOn": "s3", "sets": "hidden", "offers": "phone"},
          {"class": "T", "kind": "taps", "order": ["d2", "d1"], "clue": "clue1", "sets": "countclick", "offers": "opener"},
          {"class": "W", "kind": "way", "to": "main"})",
           ""},
          {R"({"class": "L", "kind": "lock", "code": "9406", "clue": "pencil_hit", "sets": "deer", "offers": "opener"})",
           "row 1: code: \"9406\": a wheel shows the digits 1 to 9, one a frame"},
          {R"({"class": "K", "kind": "keypad", "code": "24a0", "sets": "numdone"})",
           "row 1: code: \"24a0\": a code is digits"},
          {R"({"class": "L", "kind": "lock", "code": "9446", "clue": "pencil_hit", "sets": "deer", "offers": "openers"})",
           "row 1: offers: no item \"openers\" in items.json that is taken once"},
          {R"({"class": "L", "kind": "lock", "code": "9446", "clue": "pencilhit", "sets": "deer", "offers": "opener"})",
           "row 1: clue: no field \"pencilhit\" in the progress record"},
          {R"({"class": "S", "kind": "swap", "start": [2, 2], "partners": [[2], [1]], "sets": "swap"})",
           "row 1: start: the tiles show the pictures 1 to 2 once each"},
          {R"({"class": "S", "kind": "swap", "start": [3, 1, 2], "partners": [[2], [3], [2]], "sets": "swap"})",
           "row 1: partners: tile 1 swaps with 2 but not back"},
          {R"({"class": "S", "kind": "swap", "start": [2, 1], "partners": [[2]], "sets": "swap"})",
           "row 1: partners: a list of the partners of each tile, one list a tile"},
          {R"({"class": "D", "kind": "dial", "steps": [["a1"]], "start": ["a5", "a3"], "sets": "puzzle"})",
           "row 1: steps: a list of steps, each the labels [forward, backward] of the two wheels"},
          {R"({"class": "W", "kind": "way", "to": "cellar"})", "row 1: to: no view \"cellar\" in the house"},
          {R"({"class": "X", "kind": "riddle"})",
           "row 1: kind: \"riddle\" is no kind of puzzle (lock, swap, dial, keypad, door, cover, phone, taps, way)"},
          {R"({"class": "E", "kind": "door", "opensWhen": "numdone", "consumes": "brushfun1", "at": "spends"})",
           "row 1: consumes: \"brushfun1\" takes no item (takenBy in items.json)"},
          {R"({"class": "E", "kind": "door", "opensWhen": "numdone"}, {"class": "E", "kind": "cover", "decides": "x"})",
           "row 2: class: \"E\" is already a row above"},
      });
}

TEST(PuzzlesFile, TheRealHousesCodesAndOrdersAreWrittenOnce) {
  const House& h = testing_support::realHouse();
  // Asserted rather than expected, because the next lines index element 0 and must not run on an
  // empty list.
  ASSERT_EQ(h.keypads().size(), 1u);
  EXPECT_EQ(h.keypads()[0].code, "2450");
  EXPECT_EQ(fieldName(h.keypads()[0].solved), "numdone");
  const LockRow* opener = House::named(h.locks(), "OpenerLock");
  ASSERT_NE(opener, nullptr);
  // The lock's solution is held as one number per wheel, whereas the keypad's code above stays a
  // text.
  EXPECT_EQ(opener->solution, (std::vector<int>{9, 4, 4, 6}));
  EXPECT_EQ(House::named(h.locks(), "HandleLock")->consumes, "phonefun");
  ASSERT_EQ(h.tapSequences().size(), 1u);
  EXPECT_EQ(h.tapSequences()[0].order, (std::vector<std::string>{"d4", "d2", "d3", "d1", "d2", "d3", "d1", "d4"}));
  // buttons() lists each button once and in sorted order: d4 is tapped first but listed last, and
  // eight taps come down to four names.
  EXPECT_EQ(h.tapSequences()[0].buttons(), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
  ASSERT_EQ(h.dials().size(), 1u);
  EXPECT_EQ(h.dials()[0].steps.size(), 6u);
  EXPECT_EQ(h.dials()[0].fwdStart, "a5");
  EXPECT_EQ(h.phones()[0].spots, 5);
  EXPECT_EQ(h.ways()[0].to, "f1");
  EXPECT_EQ(h.doors()[0].at, "spends");
}

}  // namespace
}  // namespace velmoss
