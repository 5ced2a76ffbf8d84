// What the reader refuses in props.json, and the frames a prop's stages
// take from the labels of its symbol.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "house/house.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Three kinds of item for the cases below: the pencil is taken by a named function, the truck has
// no such name, and the stick is counted in two pieces. Hence "stick_2" can be offered, while
// "stick_3" is refused for having no piece 3.
const char* kItems = R"({"items": [{"id": 1, "name": "pencil", "takenBy": "pencilfun"}, {"id": 23, "name": "truck"},
                         {"id": 9, "name": "stick", "count": "StickCount", "pieces": ["stick1", "stick2"]}]})";

TEST(PropsFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  // The first case must pass and uses most of the row's fields together; each later one breaks a
  // single rule. Two of them look alike but differ: "open_hitt" is no field at all, while "stick1"
  // is a field but not a flag. Likewise "stick_1" fails as a stage's take because a counted item
  // is not one that is taken once.
  testing_support::expectRowsSay(
      "props.json", {{"items.json", kItems}},
      {
          {R"({"class": "P", "stages": [{"take": "truck"}, {"flag": "open_hit", "rest": "a3", "decides": "sissorfun"},
          {"tap": "cc", "flag": "click1", "rest": "a4"}], "offers": ["pencil", "stick_2"], "consumes": "pencilfun",
          "marks": [{"child": "d1", "when": "stick1_hit"}], "opensWhen": "click2", "alsoHides": "ss"},
         {"class": "S", "stages": [{"tap": "cc"}], "opensChild": "up"}, {"class": "H", "leaves": true})",
           ""},
          {R"({"class": "P", "stages": [{"flag": "open_hitt"}]})",
           "row 1: stages[0].flag: no field \"open_hitt\" in the progress record"},
          {R"({"class": "P", "stages": [{"flag": "stick1"}]})",
           "row 1: stages[0].flag: \"stick1\" is no flag of the progress record"},
          {R"({"class": "P", "offers": ["pencils"]})", "row 1: offers: \"pencils\" hands over no item of items.json"},
          {R"({"class": "P", "offers": ["stick_3"]})", "row 1: offers: \"stick_3\": stick has no piece 3"},
          {R"({"class": "P", "stages": [{"take": "stick_1"}]})",
           "row 1: stages[0].take: no item \"stick_1\" in items.json that is taken once"},
          {R"({"class": "P", "stages": [{"take": "truck", "flag": "open_hit"}]})",
           "row 1: stages[0].flag: a stage opened by taking an item has that item's taken flag"},
          {R"({"class": "P", "stages": [{"tap": "cc", "take": "truck"}]})",
           "row 1: stages[0].take: a stage opens by a tap or by a take, not both"},
          {R"({"class": "P", "stages": [{"flag": "open_hit", "at": "cut"}]})",
           "row 1: stages[0].at: only a stage that calls a decision (decides) has it"},
          {R"({"class": "P", "consumes": "bottlefun"})",
           "row 1: consumes: \"bottlefun\" takes no item (takenBy in items.json)"},
          {R"({"class": "P", "opensChild": "up", "leaves": true})",
           "row 1: leaves: a prop that opens a child at rest does not leave"},
          {R"({"class": "P", "passThrough": true})",
           "row 1: passThrough: a prop played by its holder has a stage to play"},
          {R"({"class": "P"}, {"class": "P"})", "row 2: class: \"P\" is already a row above"},
      });
}

// A stage runs from the frame where it begins to the frame where it rests, and the frames strictly
// between are its opening: off() is begin + 1 and on() is rest - 1. The next stage begins on the
// rest frame of the one before.
TEST(PropFrames, EachStageWaitsWhereTheOneBeforeRestsAndOpensUpToItsLabel) {
  // The coin sack of "f2": cut open (the scissors decide on "cut"), then a
  // tap shakes the coin out.
  const PropRow& sack = *testing_support::realHouse().prop("Coin2Prop");
  const std::map<std::string, int> labels{{"cut", 10}, {"a3", 17}, {"a5", 35}};
  // The callback answers 0 for a label the symbol lacks.
  const PropFrames f = propFrames(sack, [&](std::string_view l) {
    auto it = labels.find(std::string(l));
    return it == labels.end() ? 0 : it->second;
  });
  // The indexed checks below need both stages, so a wrong count ends the test here.
  ASSERT_EQ(f.stages.size(), 2u);
  EXPECT_EQ(f.check, 1);
  EXPECT_EQ(f.stages[0].begin, 1);
  EXPECT_EQ(f.stages[0].off(), 2);
  // With "a3" on frame 17 the opening ends one frame earlier, on 16.
  EXPECT_EQ(f.stages[0].on(), 16);
  EXPECT_EQ(f.stages[0].rest, 17);
  // The decision falls on the label "cut", frame 10, inside the opening from 2 to 16.
  EXPECT_EQ(f.calls[0], 10);
  // The second stage starts at 17, where the first rests, and with "a5" on 35 it opens over frames
  // 18 to 34.
  EXPECT_EQ(f.stages[1].begin, 17);
  EXPECT_EQ(f.stages[1].off(), 18);
  EXPECT_EQ(f.stages[1].on(), 34);
  EXPECT_EQ(f.stages[1].rest, 35);
  // Without a label, a stage rests on the next frame, with no opening; a
  // close-up that is itself the prop waits on its open frame.
  const PropFrames truck = propFrames(*testing_support::realHouse().prop("TruckProp"),
                                      [](std::string_view l) { return l == "a3" ? 27 : 0; });
  // Only "a3" has a frame here, so the first stage rests on 2, right after frame 1, and no frame
  // is left for an opening. The second then opens from 3 to 26, just short of "a3" on 27.
  EXPECT_EQ(truck.stages[0].rest, 2);
  EXPECT_FALSE(truck.stages[0].opening());
  EXPECT_EQ(truck.stages[1].off(), 3);
  EXPECT_EQ(truck.stages[1].on(), 26);
  const PropFrames key =
      propFrames(*testing_support::realHouse().prop("Key1Prop"), [](std::string_view l) { return l == "a3" ? 12 : 0; });
  // Waiting on frame 2 instead of 1 moves the opening along with it: it starts on 3 and, with "a3"
  // on 12, ends on 11.
  EXPECT_EQ(key.check, 2);
  EXPECT_EQ(key.stages[0].off(), 3);
  EXPECT_EQ(key.stages[0].on(), 11);
  // A nut decides on the last frame of its opening.
  const PropFrames nut =
      propFrames(*testing_support::realHouse().prop("NutProp1"), [](std::string_view l) { return l == "a3" ? 9 : 0; });
  // With "a3" on 9 the last opening frame is 8, and the decision falls there, unlike the sack's,
  // which has a label of its own.
  EXPECT_EQ(nut.calls[0], 8);
}

}  // namespace
}  // namespace velmoss
