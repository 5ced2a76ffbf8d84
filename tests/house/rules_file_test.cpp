// The rules and completions: what the reader refuses, and what the real
// house's rules need of their targets and do to them, worked out from the
// targets' own rows and the scenes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "platform/core/library.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Tests how drop rules, and the completions built on them, are tied to the house. Names inside the
// rows are checked while the house is read, but whether a target exists, can be hit and waits for
// the rule's flag depends on the scenes, so those problems come from check with a loaded library.
// The real house shows what a rule takes from its target: the state it waits on, what is then
// played or shown, and how the item leaves. The last test looks for facts that no row sets and
// items that no row offers.
const char* kItems = R"({"items": [{"id": 6, "name": "pipe"}, {"id": 7, "name": "bottle", "examine": true},
                         {"id": 1, "name": "pencil"}]})";
// Targets are written as paths from the holder down: with this view, a box in the close-up is
// dor1/dor/m1/box.
const char* kViews = R"({"views": [{"view": "main", "holder": "dor1", "closeUps": [{"closeUp": "m1"}]}]})";

// In the first case the three rules are good and only the completion fails: pipe_hit is set by a
// drop in the wall's close-up m1 and opener_hit by one on the bottle's page, so its parts do not
// share one place.
TEST(RulesFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  testing_support::TempDir tmp("velmoss-rules");
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.path() + "/house";
  struct Case {
    std::string rules, completions;
    std::string says;
  };
  // A rule with a close-up may leave out its child, as the rows that fail on sets alone show, but
  // a rule in the wall itself may not.
  const Case cases[] = {
      {R"({"item": "pipe", "view": "main", "closeUp": "m1", "child": "box", "sets": "pipe_hit"},
          {"item": "pencil", "page": "bottle", "sets": "opener_hit"}, {"item": "pencil", "view": "main", "child": "ground", "sets": "ball_hit"})",
       R"({"name": "Both", "parts": ["pipe_hit", "opener_hit"], "sets": "coin_hit"})",
       "completions.json: row 1: parts: the rules that set them drop on more than one place"},
      {R"({"item": "pipes", "view": "main", "closeUp": "m1", "child": "box", "sets": "pipe_hit"})", "",
       "rules.json: row 1: item: no item \"pipes\" in items.json"},
      {R"({"item": "pipe", "view": "f9", "child": "box", "sets": "pipe_hit"})", "",
       "rules.json: row 1: view: no view \"f9\" in the house"},
      {R"({"item": "pipe", "view": "main", "closeUp": "m9", "child": "box", "sets": "pipe_hit"})", "",
       "rules.json: row 1: closeUp: the view \"main\" has no close-up \"m9\""},
      {R"({"item": "pipe", "view": "main", "sets": "pipe_hit"})", "",
       "rules.json: row 1: child: a rule in the wall itself names the child it drops on"},
      {R"({"item": "pipe", "page": "pencil", "sets": "pipe_hit"})", "",
       "rules.json: row 1: page: \"pencil\" is no examined item of items.json"},
      {R"({"item": "pipe", "view": "main", "page": "bottle", "sets": "pipe_hit"})", "",
       "rules.json: row 1: view: a rule's place is a wall view or a page of the panel, one of them"},
      {R"({"item": "pipe", "view": "main", "closeUp": "m1", "sets": "pipe_hitt"})", "",
       "rules.json: row 1: sets: no field \"pipe_hitt\" in the progress record"},
      {R"({"item": "pipe", "view": "main", "closeUp": "m1", "sets": "pipe_hit"},
          {"item": "pencil", "view": "main", "closeUp": "m1", "sets": "pipe_hit"})",
       "", "rules.json: row 2: sets: \"pipe_hit\" is set by a rule above"},
      {R"({"item": "pipe", "view": "main", "closeUp": "m1", "sets": "pipe_hit"})",
       R"({"parts": ["key_hit"], "sets": "coin_hit"})", "completions.json: row 1: parts: no rule sets any of them"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files{
        {"items.json", kItems}, {"views.json", kViews}, {"rules.json", R"({"rules": [)" + c.rules + "]}"}};
    // Cases without completion rows write no such file, so they also show that a house is read
    // without it.
    if (!c.completions.empty()) files["completions.json"] = R"({"completions": [)" + c.completions + "]}";
    const auto problems = testing_support::houseProblems(dir, files);
    // One problem exactly, so a bad row must not set off further messages. The assertion also
    // fails on an empty list, hence the guard around front().
    ASSERT_EQ(problems.size(), 1u) << c.rules << "\n" << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(problems.front(), dir + "/" + c.says) << c.rules;
  }
}

// Each rule of the real house: the frame its target waits on, what the
// target then does, and how the drop ends, as the targets' rows give them.
TEST(RulesFile, EachRealRuleGetsWhatItsTargetWaitsForFromTheTargetsRow) {
  const House& h = testing_support::realHouse();
  ASSERT_EQ(h.rules().size(), 48u);
  // Only the field that belongs to the act is compared: frame for PlayFrom, child for ShowChild.
  // The other holds 0 or an empty text as filler.
  struct Want {
    int rule;
    const char* target;
    int state;
    Act::Kind act;
    int frame;          // PlayFrom
    const char* child;  // ShowChild
    bool inputOn;
    Way way;
  };
  // Where the target plays on, it does so from the frame after its state: rule 14 waits on 2 and
  // plays from 3, rule 44 waits on 7 and plays from 8. Rules 16 and 17 share a target and are told
  // apart by its state, while 25 and 29 share target and state and differ in the child they show.
  const Want wants[] = {
      {1, "dor1/dor/m1/box", 1, Act::PlayFrom, 2, "", false, Way::Spend},
      // The crank takes the handle without an opening of its own: the rule gives input back.
      {4, "dor1/dor/m4/box", 1, Act::PlayFrom, 2, "", true, Way::Spend},
      {7, "dor2/dor/m2/box", 1, Act::PlayFrom, 2, "", false, Way::Hold},
      {9, "dor3/dor/ground", 1, Act::PlayFrom, 2, "", false, Way::Spend},
      {11, "dor3/dor/m3/box", 1, Act::PlayFrom, 2, "", false, Way::Hold},
      // The car waits until the truck is taken: its second stage.
      {14, "dor5/dor/m1/box", 2, Act::PlayFrom, 3, "", false, Way::Spend},
      {16, "dor5/dor/m4/box", 1, Act::PlayFrom, 2, "", true, Way::Spend},
      {17, "dor5/dor/m4/box", 2, Act::PlayFrom, 3, "", true, Way::Spend},
      {18, "dor5/dor/m5/box", 1, Act::ShowChild, 0, "b1", true, Way::Piece},
      {23, "dor5/dor/m5/box", 1, Act::ShowChild, 0, "g2", true, Way::Piece},
      {25, "dor6/dor/m2/box", 2, Act::ShowChild, 0, "d1", true, Way::Spend},
      {29, "dor6/dor/m2/box", 2, Act::ShowChild, 0, "d5", true, Way::Spend},
      {30, "dor6/dor/m5/box", 1, Act::PlayFrom, 2, "", true, Way::Spend},
      {33, "dor6/dor/m6/box", 1, Act::ShowChild, 0, "d3", true, Way::Piece},
      {34, "dor7/dor/m1", 2, Act::PlayFrom, 3, "", false, Way::Spend},
      {36, "panel/dor", 1, Act::PlayFrom, 2, "", false, Way::Spend},
      {38, "panel/dor/d1", 1, Act::PlayFrom, 2, "", false, Way::Hold},
      {43, "panel/dor", 3, Act::PlayFrom, 4, "", false, Way::Spend},
      // The brush sweeps the chest where its tap left it open.
      {44, "panel/dor", 7, Act::PlayFrom, 8, "", true, Way::Spend},
      {45, "panel/dor", 2, Act::ShowChild, 0, "d1", true, Way::Piece},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE("R" + std::to_string(w.rule));
    // Rule numbers start at 1 and the list at 0, so R44 is element 43.
    const Rule& r = h.rules()[w.rule - 1];
    EXPECT_EQ(r.target, w.target);
    EXPECT_EQ(r.state, w.state);
    EXPECT_EQ(r.then.kind, w.act);
    if (w.act == Act::PlayFrom) {
      EXPECT_EQ(r.then.frame, w.frame);
    } else {
      EXPECT_EQ(r.then.name, w.child);
    }
    EXPECT_EQ(r.inputOn, w.inputOn);
    EXPECT_EQ(r.way, w.way);
  }
  // The places: a close-up must be open, a wall target needs none open, a
  // page rule the panel at the page's frame.
  EXPECT_EQ(h.rules()[0].outer, "dor1/dor/m1");
  // Rule 1 drops on a box inside m1, so m1 is the outer clip and has to stand on frame 2.
  EXPECT_EQ(h.rules()[0].outerFrame, 2);
  EXPECT_TRUE(h.rules()[8].noCloseUp);
  // Rule 34 drops on dor7/dor/m1 itself, so there is no outer clip to wait for.
  EXPECT_TRUE(h.rules()[33].outer.empty());
  EXPECT_EQ(h.rules()[37].outer, "panel/dor");
  EXPECT_EQ(h.rules()[37].outerFrame, 2);
  // Rule 38 has two frames to meet: panel/dor on 2 and the panel itself on 4.
  EXPECT_EQ(h.rules()[37].panelFrame, 4);
  EXPECT_EQ(h.rules()[44].panelFrame, 6);
}

// The holder need not be the target itself. For coin_hit it is the very box rule 25 drops on, but
// for spanner_hit it is panel/dor, one level above rule 38's target panel/dor/d1.
TEST(RulesFile, EachCompletionMovesOnWhatHoldsTheTargetsOfItsRules) {
  const House& h = testing_support::realHouse();
  struct Want {
    const char* sets;
    const char* holder;
    int panelFrame;
    int playFrom;
    bool whenRested;
  };
  // The start frame again follows the one waited on: rule 25 waits on 2 and coin_hit plays from 3.
  // A holder in a wall has panelFrame 0.
  const Want wants[] = {{"coin_hit", "dor6/dor/m2/box", 0, 3, false},
                        {"balls_hit", "dor5/dor/m5/box", 0, 2, false},
                        {"stick_hit", "dor6/dor/m6/box", 0, 2, false},
                        {"battery_hit", "panel/dor", 6, 3, false},
                        {"spanner_hit", "panel/dor", 4, 3, true}};
  // The loop pairs both lists by position, so equal lengths come first, and the order of the
  // completions counts too.
  ASSERT_EQ(h.completions().size(), std::size(wants));
  for (std::size_t k = 0; k < std::size(wants); ++k) {
    const Completion& c = h.completions()[k];
    SCOPED_TRACE(wants[k].sets);
    EXPECT_EQ(fieldName(c.sets), wants[k].sets);
    EXPECT_EQ(c.holder, wants[k].holder);
    EXPECT_EQ(c.panelFrame, wants[k].panelFrame);
    EXPECT_EQ(c.then.kind, Act::PlayFrom);
    EXPECT_EQ(c.then.frame, wants[k].playFrom);
    EXPECT_EQ(c.whenRested, wants[k].whenRested);
  }
  // The rules that finish a completion at the drop say which.
  EXPECT_EQ(h.rules()[24].check, 0);
  // check is an index into completions(), so 1 on rule 18 means balls_hit.
  EXPECT_EQ(h.rules()[17].check, 1);
  EXPECT_EQ(h.rules()[37].check, -1);  // the nuts complete when the last one rests
  // The lookup goes by the completion's name, which differs from the field it sets.
  EXPECT_EQ(h.completion("Ball_Fun"), &h.completions()[1]);
}

// The rows pass the reader, as their items, place and fields exist, and fail only against the
// scene. Symbol B has no hit for row 1, class Box has a stage for pipe_hit but none for row 2's
// pencil_hit, and symbol Up holds a box but no lid.
TEST(RulesFile, ATargetThatWaitsForNoSuchFlagOrHasNoDropAreaStopsTheStart) {
  testing_support::TempDir tmp("velmoss-rules");
  ASSERT_TRUE(tmp.ok());
  // Each unnamed stream is destroyed at the end of its statement, which closes the file, so the
  // text is written out before load reads it.
  std::ofstream(tmp.path() + "/items.json") << kItems;
  std::ofstream(tmp.path() + "/views.json") << kViews;
  std::ofstream(tmp.path() + "/props.json")
      << R"({"props": [{"class": "Box", "stages": [{"flag": "pipe_hit", "rest": "a3"}]}]})";
  std::ofstream(tmp.path() + "/rules.json")
      << R"({"rules": [{"item": "pipe", "view": "main", "closeUp": "m1", "child": "box", "sets": "pipe_hit"},
                       {"item": "pencil", "view": "main", "closeUp": "m1", "child": "box", "sets": "pencil_hit"},
                       {"item": "pencil", "view": "main", "closeUp": "m1", "child": "lid", "sets": "open_hit"}]})";
  std::vector<std::string> read;
  auto house = House::load(tmp.path(), read);
  ASSERT_TRUE(read.empty()) << read.front();
  platform::Library lib;
  ASSERT_TRUE(lib.loadText("s.json", R"({"root": "Ads", "symbols": [
      {"name": "Ads", "class": "Ads", "frames": 4, "labels": {"main": 4}, "children": [
        {"name": "dor1", "symbol": "Holder", "frames": 4, "params": {"wall": "Wall"}}]},
      {"name": "Holder", "children": [{"name": "dor", "symbol": "$wall"}]},
      {"name": "Wall", "children": [{"name": "m1", "symbol": "Up"}]},
      {"name": "Up", "frames": 2, "children": [{"name": "box", "symbol": "B", "frames": 2}]},
      {"name": "B", "class": "Box", "frames": 8, "labels": {"a3": 8}}]})")
                  .ok());
  const std::string file = tmp.path() + "/rules.json";
  // This house also has a pencil that nothing offers; apartFromReach leaves such problems out, and
  // the next test looks at just those.
  EXPECT_EQ(testing_support::apartFromReach(house->check(lib)),
            (std::vector<std::string>{
                file + ": row 1: child: the target dor1/dor/m1/box has no hit on frame 1, where it waits for the drop "
                       "(s.json: symbol 'B')",
                file + ": row 2: sets: the target dor1/dor/m1/box (s.json: symbol 'B', class \"Box\") waits for no "
                       "pencil_hit",
                file + ": row 3: child: dor1/dor/m1 holds no lid (s.json: symbol 'Up')"}));
}

// A house must hold together: every fact a row waits for is set by some row,
// and every item is offered somewhere.
TEST(HouseReach, AFactNothingSetsAndAnItemNothingOffersStopTheStart) {
  testing_support::TempDir tmp("velmoss-reach");
  ASSERT_TRUE(tmp.ok());
  std::ofstream(tmp.path() + "/items.json") << R"({"items": [{"id": 6, "name": "pipe"}, {"id": 1, "name": "pencil"}]})";
  std::ofstream(tmp.path() + "/views.json") << R"({"views": [{"view": "main", "holder": "dor1", "loose": ["pipe"],
                        "closeUps": [{"closeUp": "m1", "doneWhen": ["pipe_hit", "deer"]}]}]})";
  std::ofstream(tmp.path() + "/rules.json")
      << R"({"rules": [{"item": "pipe", "view": "main", "closeUp": "m1", "child": "box", "sets": "pipe_hit"}]})";
  std::ofstream(tmp.path() + "/mirrors.json") << R"({"mirrors": [{"class": "M", "open": "click9"}]})";
  std::vector<std::string> read;
  auto house = House::load(tmp.path(), read);
  ASSERT_TRUE(read.empty()) << read.front();
  EXPECT_TRUE(house->sets(Fact(&MyVar::pipe_hit)));
  // No row writes pipe_taken: it counts as set because the view offers the pipe as a loose item.
  EXPECT_TRUE(house->sets(Fact(&MyVar::pipe_taken)));
  EXPECT_FALSE(house->sets(Fact(&MyVar::deer)));
  platform::Library lib;
  // The scene is only a root, so the rule's target is not in it either. The loop below therefore
  // passes problems to apartFromReach one at a time and keeps those for which nothing comes back.
  ASSERT_TRUE(lib.loadText("s.json", R"({"root": "Ads", "symbols": [{"name": "Ads", "class": "Ads"}]})").ok());
  std::vector<std::string> reach;
  for (const auto& p : house->check(lib))
    if (testing_support::apartFromReach({p}).empty()) reach.push_back(p);
  // Of the two facts in doneWhen only deer is reported, since the rule sets pipe_hit. Comparing
  // the whole list fixes the order as well.
  EXPECT_EQ(reach, (std::vector<std::string>{
                       tmp.path() + "/views.json: row 1: closeUps[0].doneWhen: nothing in the house sets deer",
                       tmp.path() + "/mirrors.json: row 1: open: nothing in the house sets click9",
                       tmp.path() + "/items.json: row 2: name: nothing in the house offers the pencil"}));
}

}  // namespace
}  // namespace velmoss
