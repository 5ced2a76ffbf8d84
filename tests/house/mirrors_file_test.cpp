// What the reader refuses in mirrors.json, and a row whose class no symbol
// of the scenes has.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

TEST(MirrorsFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  // Each pair gives rows and the complaint expected of them; an empty complaint marks rows the
  // reader accepts. One string may hold several rows, which is how the repeated class comes to be
  // refused as row 2.
  testing_support::expectRowsSay(
      "mirrors.json", {},
      {
          {R"({"class": "M", "open": "pipe_hit", "parts": [{"child": "mm/pipe", "when": "pipe_hit", "gone": "pipe_taken"}],
          "marks": [{"child": "mm/d1", "when": "stick1"}]}, {"class": "N", "open": "swap", "self": true})",
           ""},
          {R"({"class": "M", "open": "pipe_hitt"})", "row 1: open: no field \"pipe_hitt\" in the progress record"},
          {R"({"class": "M", "parts": [{"child": "a", "gone": "nothing"}]})",
           "row 1: parts[0].gone: no field \"nothing\" in the progress record"},
          {R"({"class": "M", "marks": [{"child": "a"}]})", "row 1: marks[0].when: missing"},
          {R"({"class": "M"}, {"class": "M"})", "row 2: class: \"M\" is already a row above"},
          {R"({"class": "M", "self": true})",
           "row 1: self: a mirror that is its own copy shows it open once `open` holds"},
      });
}

// Loading and checking are separate steps: House::load() accepts the class "Gone" because it sees
// only the data files, and check() finds the gap once it is given the scenes' library.
TEST(MirrorsFile, AClassNoSymbolOfTheScenesHasStopsTheStart) {
  testing_support::TempDir tmp("velmoss-mirrors");
  ASSERT_TRUE(tmp.ok());
  std::vector<std::string> problems;
  std::ofstream(tmp.path() + "/views.json") << R"({"views": [{"view": "main", "holder": "dor1"}]})";
  // "M" has a symbol in the library below and "Gone" has none, so only the second row may be
  // named.
  std::ofstream(tmp.path() + "/mirrors.json") << R"({"mirrors": [{"class": "M"}, {"class": "Gone"}]})";
  auto house = House::load(tmp.path(), problems);
  ASSERT_TRUE(problems.empty()) << problems.front();
  platform::Library lib;
  ASSERT_TRUE(lib.loadText("s.json", R"({"root": "Ads", "symbols": [{"name": "Ads", "class": "Ads"},
                                        {"name": "Mirror", "class": "M"}]})")
                  .ok());
  // The whole list is compared, so a further complaint, for instance about row 1, would fail as
  // well.
  EXPECT_EQ(
      house->check(lib),
      std::vector<std::string>{tmp.path() + "/mirrors.json: row 2: class: no symbol of class \"Gone\" in the scenes"});
}

TEST(MirrorsFile, TheRealHousesMirrors) {
  const House& h = testing_support::realHouse();
  // The number of rows in the real mirrors.json; adding or removing a mirror there means changing
  // it here.
  EXPECT_EQ(h.mirrors().size(), 38u);
  const MirrorRow* box = h.mirror("BoxMirror");
  ASSERT_NE(box, nullptr);
  // The row holds a fact rather than text, so factName() turns it back into the field's name for
  // the comparison.
  EXPECT_EQ(factName(box->open), "stick_hit");
  EXPECT_EQ(box->copy, "mm");
  // Stops the test before marks[2] is read if the row has fewer marks.
  ASSERT_EQ(box->marks.size(), 3u);
  EXPECT_EQ(factName(box->marks[2].fact), "stick3_hit");
  EXPECT_EQ(h.mirror("BookMirror")->copy, "");
  EXPECT_EQ(factName(h.mirror("StickMirror")->parts[0].gone), "stick1");
}

}  // namespace
}  // namespace velmoss
