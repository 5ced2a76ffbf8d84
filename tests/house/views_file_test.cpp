// What the reader refuses in views.json, each problem named by its row and
// field, and what it reads from a good one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "house/house.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Checks views.json with made-up rows and with the real house's own views. The rows are read
// beside two items that differ in one point: the crowbar is taken once and may lie loose in a
// view, while the stick is counted in pieces and may not. The second test looks up real views by
// name and reads their arrows, passages and close-ups.
const char* kItems = R"({"items": [{"id": 2, "name": "crowbar"}, {"id": 9, "name": "stick", "count": "StickCount",
                         "pieces": ["stick1"]}]})";

// The first entry is accepted although main leads to f1 before the row of f1 comes, so a view may
// be named ahead of its row. Its doneWhen mixes a piece's number, stick1, with a flag; a later row
// gives a single text instead of a list. Messages count rows from 1 but close-ups from 0:
// closeUps[1] is the second.
TEST(ViewsFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  testing_support::expectRowsSay(
      "views.json", {{"items.json", kItems}},
      {
          {R"({"view": "main", "holder": "dor1", "right": "f1", "closeUps": [{"closeUp": "m1", "doneWhen": ["stick1", "key_hit"]}],
          "loose": ["crowbar"], "passages": [{"child": "ss", "to": "f1"}]}, {"view": "f1", "holder": "dor2"})",
           ""},
          {R"({"view": "main", "holder": "dor1", "right": "f9"})", "row 1: right: no view \"f9\" in the house"},
          {R"({"view": "main", "holder": "dor1", "passages": [{"child": "ss", "to": "cellar"}]})",
           "row 1: passages: no view \"cellar\" in the house"},
          {R"({"view": "main", "holder": "dor1", "closeUps": [{"closeUp": "m1", "doneWhen": "key_hitt"}]})",
           "row 1: closeUps[0].doneWhen: no field \"key_hitt\" in the progress record"},
          {R"({"view": "main", "holder": "dor1", "closeUps": [{"closeUp": "m1"}, {"closeUp": "m1"}]})",
           "row 1: closeUps[1].closeUp: \"m1\" is already a close-up of this view"},
          {R"({"view": "main", "holder": "dor1", "loose": ["stick"]})",
           "row 1: loose: no item \"stick\" in items.json that is taken once"},
          {R"({"view": "main", "holder": "dor1"}, {"view": "main", "holder": "dor2"})",
           "row 2: view: \"main\" is already a view above"},
          {R"({"view": "main", "holder": "dor1"}, {"view": "f1", "holder": "dor1"})",
           "row 2: holder: \"dor1\" already shows a view above"},
          {R"({"view": "main"})", "row 1: holder: missing"},
          {R"({"view": "main", "holder": "dor1", "upArrow": "yes"})",
           "row 1: upArrow: must be true or false, not \"yes\""},
      });
}

TEST(ViewsFile, TheRealHousesArrowsAndCloseUps) {
  const House& h = testing_support::realHouse();
  const View* f1 = h.view("f1");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->holder, "dor2");
  EXPECT_EQ(f1->toward(Arrow::Up), "f3");
  // Where up leads and whether upArrow is set are separate values, so both are checked.
  EXPECT_TRUE(f1->upArrow);
  ASSERT_EQ(f1->passages.size(), 1u);
  EXPECT_EQ(f1->passages[0].child, "ss");
  EXPECT_EQ(f1->passages[0].to, "f6");
  // The name m4 becomes the number 4, the form in which closeUp is asked below.
  EXPECT_EQ(f1->closeUpNumber("m4"), 4);
  // A close-up with no facts is always offered; one with several needs them all.
  EXPECT_TRUE(h.view("f2")->closeUp(4)->doneWhen.empty());
  EXPECT_EQ(h.view("main")->closeUp(7)->doneWhen.size(), 2u);
  EXPECT_EQ(h.view("f5")->closeUp(2)->doneWhen.size(), 4u);
}

}  // namespace
}  // namespace velmoss
