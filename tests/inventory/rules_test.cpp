// The rule evaluator on a small fixture scene that holds clips at some of
// the rules' paths: which rule of the real house, if any, a drop matches.
#include "inventory/rules.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::ClipPtr;

// Builds a drop in two steps: scene() makes the clip tree and puts its clips at their frames, then
// dropOver() moves copy_ onto a target. GoogleTest makes a new fixture object for each test, so
// the library is loaded anew every time.
class RulesOnFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = library_.loadDirectory(std::string(VELMOSS_TEST_DIR) + "/fixtures/rules/scenes");
    ASSERT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
    copy_ = Clip::make("called");
    platform::Graphic g;
    // The 40 by 40 graphic is centred on the clip's origin, so setting the copy's x and y places
    // its centre.
    g.x = g.y = -20;
    g.w = g.h = 40;
    copy_->graphics.push_back(g);
  }

  // A fresh scene at `label`, with clips sent to frames in the order given.
  ClipPtr scene(const std::string& label, const std::vector<std::pair<std::string, int>>& frames) {
    ClipPtr root = library_.create("RuleRoot");
    platform::Library::runFrameActions(*root);
    root->gotoAndStop(label);
    // Each path is looked up after the earlier entries have taken effect, so a clip comes after
    // the parent whose frame it depends on, as panel/dor comes after panel.
    for (const auto& [path, frame] : frames) {
      ClipPtr c = root->find(path);
      EXPECT_NE(c, nullptr) << path;
      // EXPECT_NE does not end the function, so a wrong path must be skipped here to report a
      // failure and not crash.
      if (c) c->gotoAndStop(frame);
    }
    return root;
  }
  // The copy over the centre of a clip of the scene (or far from everything).
  void dropOver(Clip& root, const std::string& path) {
    // An empty path leaves the copy here, which the tests use for a drop that touches no target.
    platform::Point p{2000, 2000};
    if (!path.empty()) {
      ClipPtr c = root.find(path);
      EXPECT_NE(c, nullptr) << path;
      if (c) p = c->stageBounds().centre();
    }
    copy_->x = p.x;
    copy_->y = p.y;
  }

  // The real house's rules, matched to the real scenes; the fixture holds
  // clips at some of their paths.
  const House& house() { return testing_support::realHouse(); }

  platform::Library library_;
  ClipPtr copy_;
};

TEST_F(RulesOnFixture, WhichRuleADropMatches) {
  // One drop and the rule it should match. Rows that need neither an open panel nor any flags stop
  // after the rule number and take the defaults of the last two fields.
  struct Case {
    const char* what;
    const char* label;
    std::vector<std::pair<std::string, int>> frames;
    int item;
    const char* over;  // the clip the copy is dropped on
    int rule;          // 0: a miss
    bool panelOpen = false;
    std::function<void(MyVar&)> flags = {};
  };
  // Many neighbouring rows differ in a single condition, so a failure points at the condition that
  // broke. Item 14 on the same target, for example, gives rule 18 with no flags, 19 once blue1_hit
  // is set and 0 with both blue flags, while item 38 with both blue flags gives 22.
  const Case cases[] = {
      {"right item, close-up open", "main", {{"dor1/dor/m1", 2}}, 6, "dor1/dor/m1/box/hit", 1},
      {"another item", "main", {{"dor1/dor/m1", 2}}, 5, "dor1/dor/m1/box/hit", 0},
      {"dropped beside the target", "main", {{"dor1/dor/m1", 2}}, 6, "", 0},
      {"the examine panel open", "main", {{"dor1/dor/m1", 2}}, 6, "dor1/dor/m1/box/hit", 0, true},
      {"close-up closed", "main", {}, 6, "dor1/dor/m1/box/hit", 0},
      {"target past its frame", "main", {{"dor1/dor/m1", 2}, {"dor1/dor/m1/box", 3}}, 6, "dor1/dor/m1/box/hit", 0},
      {"the ground, no close-up open", "f2", {}, 25, "dor3/dor/ground/hit", 9},
      {"the ground while a close-up is open",
       "f2",
       {},
       25,
       "dor3/dor/ground/hit",
       0,
       false,
       [](MyVar& v) { v.HitClip = true; }},
      {"the right target in the wrong view", "f3", {}, 25, "dor3/dor/ground/hit", 0},
      {"the car before the truck is taken", "f4", {{"dor5/dor/m1", 2}}, 39, "dor5/dor/m1/box/hit", 0},
      {"the car once the box is at 2",
       "f4",
       {{"dor5/dor/m1", 2}, {"dor5/dor/m1/box", 2}},
       39,
       "dor5/dor/m1/box/hit",
       14},
      {"the round piece first", "f4", {{"dor5/dor/m4", 2}}, 36, "dor5/dor/m4/box/hit", 16},
      {"the gum before the round piece", "f4", {{"dor5/dor/m4", 2}}, 40, "dor5/dor/m4/box/hit", 0},
      {"the gum after it", "f4", {{"dor5/dor/m4", 2}, {"dor5/dor/m4/box", 2}}, 40, "dor5/dor/m4/box/hit", 17},
      {"a blue piece to the first place", "f4", {{"dor5/dor/m5", 2}}, 14, "dor5/dor/m5/box/hit", 18},
      {"a blue piece with the first place filled",
       "f4",
       {{"dor5/dor/m5", 2}},
       14,
       "dor5/dor/m5/box/hit",
       19,
       false,
       [](MyVar& v) { v.blue1_hit = true; }},
      {"a blue piece with both places filled",
       "f4",
       {{"dor5/dor/m5", 2}},
       14,
       "dor5/dor/m5/box/hit",
       0,
       false,
       [](MyVar& v) { v.blue1_hit = v.blue2_hit = true; }},
      {"a green piece with the blue places filled",
       "f4",
       {{"dor5/dor/m5", 2}},
       38,
       "dor5/dor/m5/box/hit",
       22,
       false,
       [](MyVar& v) { v.blue1_hit = v.blue2_hit = true; }},
      {"the close-up itself as the target", "f6", {{"dor7/dor/m1", 2}}, 13, "dor7/dor/m1/hit", 34},
      {"the close-up past its open frame", "f6", {{"dor7/dor/m1", 3}}, 13, "dor7/dor/m1/hit", 0},
      {"a panel rule, whatever the view and DragClip", "main", {{"panel", 3}}, 20, "panel/dor/hit", 37, true},
      {"the panel at another item's frame", "main", {{"panel", 2}}, 20, "panel/dor/hit", 0, true},
      {"the first nut", "f2", {{"panel", 4}, {"panel/dor", 2}}, 27, "panel/dor/d1/hit", 38, true},
      {"the second nut", "f2", {{"panel", 4}, {"panel/dor", 2}}, 27, "panel/dor/d2/hit", 39, true},
      {"a nut that has turned",
       "f2",
       {{"panel", 4}, {"panel/dor", 2}, {"panel/dor/d3", 9}},
       27,
       "panel/dor/d3/hit",
       0,
       true},
      {"the nuts before the board is open", "f2", {{"panel", 4}}, 27, "panel/dor/d1/hit", 0, true},
      {"the brush at the label a3", "f2", {{"panel", 9}, {"panel/dor", 7}}, 17, "panel/dor/hit", 44, true},
      {"the brush before the tap", "f2", {{"panel", 9}}, 17, "panel/dor/hit", 0, true},
      {"the brush once at a4", "f2", {{"panel", 9}, {"panel/dor", 8}}, 17, "panel/dor/hit", 0, true},
      {"a battery to the second place",
       "f5",
       {{"panel", 6}, {"panel/dor", 2}},
       30,
       "panel/dor/hit",
       46,
       false,
       [](MyVar& v) { v.battery1_hit = true; }},
      {"the scissors on the sellotape", "f5", {{"panel", 7}}, 33, "panel/dor/hit", 42, true},
  };
  for (const auto& c : cases) {
    // A new tree for every row, since the frames set for one would otherwise carry over to the
    // next.
    ClipPtr root = scene(c.label, c.frames);
    dropOver(*root, c.over);
    MyVar var;
    // Calling an empty std::function throws, so rows without flags are passed over.
    if (c.flags) c.flags(var);
    const DropScene drop{*root, *copy_, c.item, c.panelOpen, var};
    const Rule* r = matchingRule(house().rules(), drop);
    // No match comes back as a null pointer, which is turned into 0 to compare with the table.
    EXPECT_EQ(r ? house().ruleNumber(*r) : 0, c.rule) << c.what;
  }
}

TEST_F(RulesOnFixture, TheHitTestIsAPlainOverlapOfBoundingBoxes) {
  ClipPtr root = scene("main", {{"dor1/dor/m1", 2}});
  const Rule& r1 = house().rules()[0];
  MyVar var;
  // Built once, before the loop moves copy_; the expectations below hold only if the drop refers
  // to that clip and does not keep its earlier position.
  const DropScene drop{*root, *copy_, 6, false, var};
  // The hit area spans 430..530 across; the copy 40 wide.
  copy_->y = 300;
  // The copy reaches 20 to each side of x. At 409 its right edge is 429, short of 430, and at 411
  // it is 431, a hit; at 549 its left edge is 529, still inside 530, and at 551 it is 531, a miss.
  for (auto [x, hits] :
       {std::pair{409.0, false}, std::pair{411.0, true}, std::pair{549.0, true}, std::pair{551.0, false}}) {
    copy_->x = x;
    EXPECT_EQ(hitsTarget(r1, drop), hits) << x;
  }
}

// The actions run one after another on the same clip, so each check also shows that the action
// replaces the state left by the one before.
TEST_F(RulesOnFixture, WhatTheTargetIsMadeToDo) {
  ClipPtr root = scene("main", {{"dor1/dor/m1", 2}});
  Clip& box = *root->find("dor1/dor/m1/box");
  act(playFrom(2), box);
  // No frame has been advanced since the call, so the clip still stands at its starting frame
  // although it is playing.
  EXPECT_EQ(box.currentFrame(), 2);
  EXPECT_TRUE(box.isPlaying());
  act(stopAt(7), box);
  EXPECT_EQ(box.currentFrame(), 7);
  EXPECT_FALSE(box.isPlaying());
  act(stopAtLabel("a4"), box);
  // In the fixture scene the label a4 of this clip is on frame 6.
  EXPECT_EQ(box.currentFrame(), 6);
  Clip& hit = *root->find("dor1/dor/m1/box/hit");
  // Hidden first, so that the check below can pass only through showChild, which takes the child's
  // name relative to the clip acted on.
  hit.visible = false;
  act(showChild("hit"), box);
  EXPECT_TRUE(hit.visible);
}

TEST(Completions, SetTheirFlagOnlyWithEveryPart) {
  const Completion& balls = *testing_support::realHouse().completion("Ball_Fun");
  MyVar v;
  // Five of the six parts are set; the missing green2_hit alone must hold the completion back.
  v.blue1_hit = v.blue2_hit = v.yellow1_hit = v.yellow2_hit = v.green1_hit = true;
  EXPECT_FALSE(partsDone(balls, v));
  v.green2_hit = true;
  EXPECT_TRUE(partsDone(balls, v));
  // The ball flags now set must not count towards another completion, none of whose stick flags
  // are set.
  EXPECT_FALSE(partsDone(*testing_support::realHouse().completion("Stick_Fun"), v));
}

}  // namespace
}  // namespace velmoss
