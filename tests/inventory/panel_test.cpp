// The examine panel on the real game: every examinable item opens its own
// page and the close button shuts it; the rest of the screen keeps working
// meanwhile; each page's content rebuilds its state from the record, takes
// the items used on it and hands out its reward, spending the examined item.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "inventory/catalogue.hpp"
#include "inventory/counters.hpp"
#include "inventory/panel.hpp"
#include "platform/core/library.hpp"
#include "scenes/reveal_prop.hpp"
#include "tests/inventory/items_game.hpp"
#include "tests/support/check_cases.hpp"
#include "tests/support/game_scenes.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::Rect;

// The banner advert's strip at the bottom centre, and the inventory strip.
constexpr Rect kBanner{160, 580, 640, 60};
constexpr double kStripRight = 100;
constexpr Rect kStage{0, 0, 960, 640};

class PanelTest : public ItemsGame {
 protected:
  void SetUp() override {
    ItemsGame::SetUp();
    newGame();
    play("wait 300\n");
  }
  MyVar& var() { return ads().myVar; }
  Clip& panel() { return root().at("panel"); }
  platform::ClipPtr content() { return root().find("panel/dor"); }
  std::string id(int n) { return std::to_string(n); }
  // A fresh record and a strip holding just `ids`, newest first.
  void holding(const std::vector<int>& ids) {
    for (int held : std::vector<int>(ads().array)) ads().strip().takeOut(held);
    const int view = var().lastFrame;  // where a continued game goes
    var().reset_fun();
    var().lastFrame = view;
    give(ids);
  }
  void set(const std::string& name) {
    const Field<MyVar>* f = MyVar::field(name);
    ASSERT_NE(f, nullptr) << name;
    if (auto* b = std::get_if<bool MyVar::*>(&f->member)) var().*(*b) = true;
    if (auto* i = std::get_if<int MyVar::*>(&f->member)) var().*(*i) = 1;
  }
  // A press on the item's slot, as the player does it.
  void examine(int item) { play("use " + id(item) + "\n"); }
  void close() { play("tap panel/btn\n"); }
  // The page shown again with input off just before, as a later opening
  // brings it back: its content must rebuild without touching input.
  void reshowLocked() {
    const int frame = panel().currentFrame();
    panel().gotoAndStop(1);
    ads().DisabledFunc();
    panel().gotoAndStop(frame);
  }
  bool offeredNow(const std::string& child, bool piece = false) {
    auto c = root().find("panel/dor/" + child);
    if (!c || !c->visible || !c->buttonMode) return false;
    return c->hasHandler(piece ? platform::EventType::Press : platform::EventType::Tap, piece ? "takePiece" : "take");
  }
  bool tappable(const std::string& child) {
    auto c = root().find("panel/dor/" + child);
    return c && c->visible && c->buttonMode && c->hasHandler(platform::EventType::Tap, "ccFun");
  }
  void take(const std::string& child, bool piece = false) {
    play((piece ? "press panel/dor/" + child + "\nrelease\n" : "tap panel/dor/" + child + "\n") + "wait 1600\n");
  }
  bool holds(int item) { return std::find(ads().array.begin(), ads().array.end(), item) != ads().array.end(); }
  void settle(int frame) {
    play("until frame panel/dor " + id(frame) + " within 3000\nuntil input on within 1000\nframes 2\n");
  }
};

std::vector<const Item*> examinable() {
  std::vector<const Item*> out;
  for (const Item& i : testing_support::realHouse().items())
    if (i.kind == ItemKind::Examinable) out.push_back(&i);
  return out;
}

TEST_F(PanelTest, EveryExaminableItemOpensItsOwnPageAndTheCloseButtonShutsIt) {
  ASSERT_EQ(examinable().size(), 10u);
  for (const Item* it : examinable()) {
    SCOPED_TRACE(it->id);
    holding({it->id});
    examine(it->id);
    EXPECT_TRUE(ads().DragClip);
    EXPECT_EQ(panel().currentFrame(), it->panelFrame);
    EXPECT_DOUBLE_EQ(panel().x, 440);
    EXPECT_DOUBLE_EQ(panel().y, 230);
    // The press is settled: no drag, the slot shown, input on.
    EXPECT_FALSE(ads().coomonboo);
    EXPECT_FALSE(ads().inputLocked());
    EXPECT_EQ(engine().stage.dragged(), nullptr);
    EXPECT_TRUE(slot(it->id).visible);
    // The copy waits off the stage, for every item alike.
    EXPECT_DOUBLE_EQ(copy().x, 900);
    EXPECT_FALSE(copy().stageBounds().intersects(kStage));
    ASSERT_TRUE(content());
    close();
    EXPECT_FALSE(ads().DragClip);
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_DOUBLE_EQ(panel().x, 1500);
    EXPECT_DOUBLE_EQ(panel().y, 230);
    EXPECT_FALSE(content());
  }
}

// Whatever a page shows on any of its frames stays on the panel, clear of
// the inventory strip and the banner; so does the close button.
TEST_F(PanelTest, EveryPageStaysClearOfTheStripAndTheBanner) {
  for (const Item* it : examinable()) {
    SCOPED_TRACE(it->id);
    holding({it->id});
    examine(it->id);
    const Rect board = panel().stageBounds();
    const Rect btn = panel().at("btn").stageBounds();
    for (const Rect& r : {board, btn}) {
      EXPECT_GE(r.x, kStripRight);
      EXPECT_FALSE(r.intersects(kBanner));
      EXPECT_LE(r.x + r.w, 960);
      EXPECT_GE(r.y, 0);
    }
    // The close button is on the panel.
    EXPECT_GE(btn.x, board.x);
    EXPECT_LE(btn.x + btn.w, board.x + board.w);
    Clip& c = *content();
    for (int f = 1; f <= c.totalFrames(); ++f) {
      c.gotoAndStop(f);
      const Rect r = panel().stageBounds();
      EXPECT_TRUE(r.x == board.x && r.y == board.y && r.w == board.w && r.h == board.h)
          << "frame " << f << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    ads().EnabledFunc();
    close();
  }
}

// One thing, one picture: each page opens on its item drawn with the very
// picture the strip, the flight and the scenes show it with.
TEST_F(PanelTest, EveryPageOpensOnItsItemDrawnWithItsStripPicture) {
  const platform::Symbol* pictures = engine().library.symbol("ItemPictures");
  ASSERT_NE(pictures, nullptr);
  for (const Item* it : examinable()) {
    SCOPED_TRACE(it->id);
    std::string strip;
    for (const platform::Graphic& g : pictures->graphics)
      if (g.onFrame(it->id) && !g.image.empty()) strip = g.image;
    ASSERT_FALSE(strip.empty());
    holding({it->id});
    examine(it->id);
    std::vector<std::string> shown;
    auto walk = [&](auto& self, const Clip& c) -> void {
      if (!c.visible || c.alpha <= 0) return;
      for (const platform::Graphic* g : c.graphicsNow())
        if (!g->image.empty()) shown.push_back(g->image);
      for (const auto& k : c.children()) self(self, *k);
    };
    walk(walk, *content());
    EXPECT_NE(std::find(shown.begin(), shown.end(), strip), shown.end()) << strip << " is not on the page";
    close();
  }
}

TEST_F(PanelTest, TheRestOfTheScreenKeepsWorkingWhileThePanelIsOpen) {
  holding({5, 12, 7});
  examine(7);
  const platform::ClipPtr page = content();
  // The same item again: nothing changes, the content is not rebuilt.
  examine(7);
  EXPECT_EQ(content(), page);
  EXPECT_EQ(panel().currentFrame(), 2);
  // Another examinable item now drags, and returns.
  play("use 12 600 300\nwait 400\n");
  EXPECT_EQ(panel().currentFrame(), 2);
  EXPECT_TRUE(slot(12).visible);
  play("expect held 5,12,7\n");
  // The arrows still move between the views; the panel stays open on its page.
  play("tap Right_btn\nuntil label . f1 within 1000\nuntil input on within 1000\n");
  EXPECT_TRUE(ads().DragClip);
  EXPECT_EQ(panel().currentFrame(), 2);
  EXPECT_EQ(content(), page);
  play("tap Left_btn\nuntil label . main within 1000\nuntil input on within 1000\n");
  // What the wall shows beside the panel can still be taken.
  play("tap dor1/dor/crowbar\nwait 1600\nexpect var crowbar_taken true\n");
  EXPECT_EQ(panel().currentFrame(), 2);
}

// The bottle closed, then open with its reward, then open without it: each
// opening shows what the flags say.
TEST_F(PanelTest, TheBottleShowsTheStateOfTheFlagsEachTimeItIsOpened) {
  holding({32, 7});
  examine(7);
  EXPECT_EQ(content()->currentFrame(), 1);
  EXPECT_FALSE(offeredNow("bottle1"));
  close();
  examine(7);
  EXPECT_EQ(content()->currentFrame(), 1);
  play("use 32 panel/dor/hit\n");
  EXPECT_TRUE(var().opener_hit);
  EXPECT_TRUE(ads().inputLocked());
  play("expect held 7\n");
  settle(13);
  EXPECT_TRUE(offeredNow("bottle1"));
  close();
  examine(7);
  EXPECT_EQ(content()->currentFrame(), 13);
  EXPECT_FALSE(content()->isPlaying());
  EXPECT_TRUE(offeredNow("bottle1"));
  take("bottle1");
  EXPECT_TRUE(var().bottle1_taken);
  play("expect held 35\n");
  EXPECT_EQ(panel().currentFrame(), 2);
  EXPECT_FALSE(root().at("panel/dor/bottle1").visible);
}

TEST_F(PanelTest, TheHammerBreaksTheElephantAndTakingTheMedallionSpendsIt) {
  holding({20, 12});
  examine(12);
  play("use 20 panel/dor/hit\n");
  EXPECT_TRUE(var().hammer_hit);
  play("expect held 12\n");
  EXPECT_FALSE(slot(20).visible);
  settle(11);
  take("round");
  play("expect held 36\n");
  EXPECT_EQ(panel().currentFrame(), 3);
  EXPECT_TRUE(ads().DragClip);
  EXPECT_FALSE(offeredNow("round"));
}

// Each content opens once, by its taps or by the items used on it, offers
// its reward, and comes back open on every later showing without touching
// input; taking the reward spends the examined item, the panel staying on
// its page.
TEST_F(PanelTest, EachContentOpensOnceAndItsRewardSpendsTheExaminedItem) {
  struct Step {
    const char* tap = nullptr;  // a tap target of the content
    int use = 0;                // or an item dropped on its hit
    const char* on = "hit";
  };
  struct Reward {
    const char* child;
    int id;
    bool piece = false;
  };
  struct Case {
    int item;
    std::vector<int> tools;  // held besides the item
    std::vector<Step> steps;
    std::vector<const char*> flags;
    int rest;
    std::vector<Reward> rewards;
    std::vector<int> heldAfter;
  };
  const Case cases[] = {
      {7, {32}, {{.use = 32}}, {"opener_hit"}, 13, {{"bottle1", 35}}, {35}},
      {12, {20}, {{.use = 20}}, {"hammer_hit"}, 11, {{"round", 36}}, {36}},
      // The scissors come back to the strip: their other uses are still to come.
      {21, {33}, {{.use = 33}}, {"sissor1_hit"}, 8, {{"green_1", 38, true}, {"green_2", 38, true}}, {38, 33}},
      {24, {33}, {{.use = 33}}, {"sissor2_hit"}, 8, {{"gum", 40}}, {40, 33}},
      {34, {17}, {{.tap = "cc"}, {.use = 17}}, {"click9", "brush1_hit"}, 8, {{"brush1", 42}}, {42}},
      {11, {}, {{.tap = "cc"}}, {"click8"}, 2, {{"notes", 43}}, {43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::vector<int> held = c.tools;
    held.push_back(c.item);
    holding(held);
    examine(c.item);
    EXPECT_NE(content()->currentFrame(), c.rest);
    for (const Reward& r : c.rewards) EXPECT_FALSE(offeredNow(r.child, r.piece)) << r.child;
    for (const Step& s : c.steps) {
      if (s.tap) {
        EXPECT_TRUE(tappable(s.tap)) << s.tap;
        play(std::string("tap panel/dor/") + s.tap + "\n");
      } else {
        play("use " + id(s.use) + " panel/dor/" + s.on + "\n");
      }
      play("until input on within 3000\nwait 400\n");
    }
    for (const char* f : c.flags) EXPECT_TRUE(var().flag(f)) << f;
    settle(c.rest);
    for (const Reward& r : c.rewards) EXPECT_TRUE(offeredNow(r.child, r.piece)) << r.child;
    reshowLocked();
    EXPECT_EQ(content()->currentFrame(), c.rest);
    EXPECT_FALSE(content()->isPlaying());
    EXPECT_TRUE(ads().inputLocked());
    ads().EnabledFunc();
    for (const Reward& r : c.rewards) {
      EXPECT_TRUE(holds(c.item)) << "before " << r.child;
      take(r.child, r.piece);
      EXPECT_FALSE(offeredNow(r.child, r.piece)) << r.child;
    }
    std::vector<int> after = ads().array;
    std::sort(after.begin(), after.end());
    std::vector<int> want = c.heldAfter;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(after, want);
    EXPECT_EQ(panel().currentFrame(), ads().house().item(c.item)->panelFrame);
    close();
  }
}

TEST_F(PanelTest, ShowingItem10SetsClue1AtOnceAndTheGameKeepsIt) {
  holding({10});
  EXPECT_FALSE(var().clue1);
  examine(10);
  EXPECT_EQ(panel().currentFrame(), 11);
  EXPECT_TRUE(var().clue1);
  close();
  EXPECT_TRUE(var().clue1);
  app().lifecycle().deactivate();  // saves the game
  EXPECT_EQ(disk("clue1"), platform::StoreValue(true));
  killAndContinue();
  EXPECT_TRUE(ads().myVar.clue1);
  EXPECT_FALSE(ads().DragClip);
  EXPECT_EQ(root().at("panel").currentFrame(), 1);
}

// The photo turns over to three nuts; the spanner comes back after the first
// two and is spent on the third, which opens the back on the yellow pieces;
// the second piece taken spends the photo while the panel still shows it.
TEST_F(PanelTest, TheNutsOpenThePhotoOnceAndItsSecondPieceSpendsIt) {
  holding({27, 19});
  examine(19);
  EXPECT_TRUE(tappable("cc"));
  play("tap panel/dor/cc\n");
  EXPECT_TRUE(var().click5);
  EXPECT_EQ(content()->currentFrame(), 2);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const std::string nut = "panel/dor/d" + id(n);
    play("use 27 " + nut + "/hit\n");
    EXPECT_TRUE(ads().inputLocked());
    if (n < 3) {
      play("until frame " + nut + " 9 within 2000\nuntil input on within 1000\n");
      EXPECT_FALSE(var().spanner_hit);
      EXPECT_EQ(content()->currentFrame(), 2);
      play("wait 400\n");
      EXPECT_TRUE(holds(27));
      EXPECT_TRUE(slot(27).visible);
    }
  }
  EXPECT_TRUE(var().spanner1_hit && var().spanner2_hit && var().spanner3_hit);
  settle(7);
  EXPECT_TRUE(var().spanner_hit);
  play("expect held 19\n");
  take("yellow_1", true);
  play("expect held 37,19\n");
  EXPECT_EQ(var().YellowCount, 1);
  take("yellow_2", true);
  play("expect held 37\n");
  EXPECT_EQ(var().YellowCount, 2);
  EXPECT_EQ(panel().currentFrame(), 4);
  EXPECT_TRUE(ads().DragClip);
}

// Saved with the three nuts turned but before the photo opened: shown again,
// the last nut opens it, once; later showings rest open.
TEST_F(PanelTest, TheNutsCompleteThePhotosContentOnce) {
  holding({19});
  for (const char* f : {"click5", "spanner1_hit", "spanner2_hit", "spanner3_hit"}) set(f);
  examine(19);
  EXPECT_TRUE(var().spanner_hit);
  ASSERT_TRUE(content());
  EXPECT_EQ(content()->currentFrame(), 3);
  EXPECT_TRUE(content()->isPlaying());
  EXPECT_TRUE(ads().inputLocked());
  settle(7);
  EXPECT_TRUE(offeredNow("yellow_1", true));
  reshowLocked();
  EXPECT_EQ(content()->currentFrame(), 7);
  EXPECT_FALSE(content()->isPlaying());
  EXPECT_TRUE(ads().inputLocked());
}

// The truck's battery places: each battery fills the first free place; the
// places filled show when it is opened again; the fourth completes it.
TEST_F(PanelTest, TheBatteriesFillTheTrucksPlacesAndTheFourthOpensItOnTheCar) {
  holding({30, 23});
  var().BatteryCount = 4;
  ads().counters().writeAll();
  examine(23);
  EXPECT_EQ(content()->currentFrame(), 1);
  EXPECT_TRUE(tappable("cc"));
  // Before the hatch is open a battery finds no place.
  play("use 30 panel/dor/cc\nwait 400\n");
  EXPECT_FALSE(var().battery1_hit);
  EXPECT_EQ(var().BatteryCount, 4);
  play("tap panel/dor/cc\n");
  EXPECT_TRUE(var().click7);
  EXPECT_EQ(content()->currentFrame(), 2);
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(root().at("panel/dor/d" + id(n)).visible) << n;
  auto place = [&] { play("use 30 panel/dor/hit\nwait 400\n"); };
  place();
  place();
  EXPECT_TRUE(var().battery1_hit && var().battery2_hit);
  EXPECT_EQ(var().BatteryCount, 2);
  close();
  examine(23);
  EXPECT_EQ(content()->currentFrame(), 2);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(root().at("panel/dor/d" + id(n)).visible, n <= 2) << n;
  place();
  EXPECT_TRUE(root().at("panel/dor/d3").visible);
  place();
  EXPECT_TRUE(var().battery_hit);
  EXPECT_FALSE(holds(30));
  EXPECT_EQ(content()->currentFrame(), 3);
  EXPECT_TRUE(offeredNow("car"));
  take("car");
  play("expect held 39\n");
  EXPECT_EQ(panel().currentFrame(), 6);
}

// The phone in its five steps: the back cover, the battery, the sim (played
// in with input off), switched on, and the message played open on "a5".
TEST_F(PanelTest, ThePhoneGoesThroughItsStepsAndComesBackWhereTheFlagsLeaveIt) {
  holding({28, 41});
  examine(41);
  const std::pair<const char*, const char*> taps[] = {{"cc", "click10"}, {"cc1", "click11"}};
  for (auto [target, flag] : taps) {
    EXPECT_TRUE(tappable(target)) << target;
    play(std::string("tap panel/dor/") + target + "\n");
    EXPECT_TRUE(var().flag(flag)) << flag;
  }
  EXPECT_EQ(content()->currentFrame(), 3);
  play("use 28 panel/dor/hit\n");
  EXPECT_TRUE(var().sim_hit);
  EXPECT_TRUE(ads().inputLocked());
  play("expect held 41\n");
  settle(11);
  EXPECT_EQ(content()->currentLabel(), "a3");
  EXPECT_TRUE(tappable("cc2"));
  play("tap panel/dor/cc2\n");
  EXPECT_TRUE(var().click12);
  EXPECT_EQ(content()->currentLabel(), "a4");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_TRUE(tappable("cc5"));
  play("tap panel/dor/cc5\n");
  EXPECT_TRUE(var().click13);
  EXPECT_EQ(content()->currentLabel(), "a6");
  EXPECT_TRUE(ads().inputLocked());
  settle(26);
  EXPECT_EQ(content()->currentLabel(), "a5");
  reshowLocked();
  EXPECT_EQ(content()->currentLabel(), "a5");
  EXPECT_TRUE(ads().inputLocked());
  ads().EnabledFunc();
  // The phone stays: the lock its numbers open spends it.
  play("expect held 41\n");
}

TEST_F(PanelTest, ThePhoneRestsOnTheStepItsFlagsReach) {
  struct Case {
    std::vector<const char*> flags;
    int frame;
    const char* offers;
  };
  const Case cases[] = {
      {{}, 1, "cc"},
      {{"click10"}, 2, "cc1"},
      {{"click10", "click11"}, 3, nullptr},
      {{"click10", "click11", "sim_hit"}, 11, "cc2"},
      {{"click10", "click11", "sim_hit", "click12"}, 12, "cc5"},
      {{"click10", "click11", "sim_hit", "click12", "click13"}, 26, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    holding({41});
    for (const char* f : c.flags) set(f);
    ads().DisabledFunc();
    ads().btncloserfuns();
    showPanelAt(panel(), 8);
    EXPECT_EQ(content()->currentFrame(), c.frame);
    EXPECT_FALSE(content()->isPlaying());
    EXPECT_TRUE(ads().inputLocked());
    if (c.offers) {
      EXPECT_TRUE(tappable(c.offers)) << c.offers;
    }
    ads().EnabledFunc();
  }
}

// "What can I tap?" in the panel: besides what takes a tap, it outlines the
// `hit` of every drop target of the page shown that an item the player holds
// would work on now; not one whose item is not held (or, for a counted
// kind, of which no piece is held), nor one whose page is not in its state.
TEST_F(PanelTest, ShowingWhatCanBeTappedOutlinesWhereAHeldItemWouldWorkOnThePage) {
  struct Case {
    const char* what;
    std::vector<int> held;  // the examined item last
    std::vector<const char*> facts;
    int batteries;
    std::vector<std::string> outlined;
  };
  const Case cases[] = {
      {"the opener on the bottle", {32, 7}, {}, 0, {"panel/dor/hit"}},
      {"no opener held", {20, 7}, {}, 0, {}},
      {"the hammer on the elephant", {20, 12}, {}, 0, {"panel/dor/hit"}},
      {"the spanner on the three nuts",
       {27, 19},
       {"click5"},
       0,
       {"panel/dor/d1/hit", "panel/dor/d2/hit", "panel/dor/d3/hit"}},
      {"the nuts still under the photo", {27, 19}, {}, 0, {}},
      {"the SIM card in the opened phone", {28, 41}, {"click10", "click11"}, 0, {"panel/dor/hit"}},
      {"the phone still shut", {28, 41}, {}, 0, {}},
      {"a battery in the opened truck", {30, 23}, {"click7"}, 2, {"panel/dor/hit"}},
      {"no battery left in hand", {30, 23}, {"click7"}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    holding(c.held);
    for (const char* f : c.facts) set(f);
    var().BatteryCount = c.batteries;
    ads().counters().writeAll();
    examine(c.held.back());
    ads().spots().show();
    std::vector<std::string> hits;
    for (const std::string& p : ads().spots().shown())
      if (p.ends_with("/hit")) hits.push_back(p);
    EXPECT_EQ(hits, c.outlined);
    close();
  }
}

// A game that ended with the panel open starts the next one with the panel
// closed and the wall views taking drops.
TEST_F(PanelTest, ANewGameStartsWithThePanelClosed) {
  holding({7});
  examine(7);
  EXPECT_TRUE(ads().DragClip);
  root().gotoAndStop("finalpages");
  play("tap again_btn\n");
  newGame();
  play("wait 300\n");
  EXPECT_FALSE(ads().DragClip);
  EXPECT_EQ(panel().currentFrame(), 1);
  EXPECT_DOUBLE_EQ(panel().x, 1500);
  play("tap dor1/dor/crowbar\nwait 1600\ntap dor1/dor/m5\nwait 1000\nuse 2 dor1/dor/m5/box/hit\n");
  EXPECT_TRUE(ads().myVar.crowbar_hit);
}

// Every page belongs to an examinable item, one page a frame; the reward its
// content offers spends that item through the item's own consumer operation.
TEST(PanelPages, EachRewardSpendsTheItemWhosePageOffersIt) {
  const House& h = testing_support::realHouse();
  platform::Library library;
  ASSERT_TRUE(library.loadDirectories(testing_support::gameSceneFolders()).ok());
  const platform::Symbol* panel = library.symbol("ExaminePanel");
  ASSERT_NE(panel, nullptr);
  std::vector<int> frames;
  for (const Item& page : h.items()) {
    if (page.kind != ItemKind::Examinable) continue;
    SCOPED_TRACE(page.id);
    EXPECT_EQ(examinedAt(h, page.panelFrame), &page);
    frames.push_back(page.panelFrame);
    // The content on the page, and what it is: a reveal prop, or a picture.
    std::string content;
    for (const auto& p : panel->children)
      if (p.name == "dor" && p.onFrame(page.panelFrame)) content = library.symbol(p.symbol)->className;
    const PropRow* m = content.empty() ? nullptr : h.prop(content);
    if (!m) continue;
    std::string_view consumes = m->consumes;
    for (const std::string& child : m->offers)
      if (const Item* it = h.pickUp(child).item)
        if (const CountedKind* k = h.countedKind(it->id); k && !k->consumes.empty()) consumes = k->consumes;
    // The phone is spent by the lock its numbers open, not by a reward.
    if (page.id == 41) {
      EXPECT_TRUE(consumes.empty());
      continue;
    }
    const Item* spent = h.itemConsumedBy(consumes);
    ASSERT_NE(spent, nullptr) << consumes;
    EXPECT_EQ(spent->id, page.id) << consumes;
  }
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(panelFrames(h), 11);
  EXPECT_EQ(examinedAt(h, 1), nullptr);
}

// What the pages expect of the scene files, with the messages they give: a
// house of two examinable items, on a panel of three frames.
std::string scene(const std::string& panelChildren, const std::string& panelClass = "ExaminePanel", bool placed = true,
                  const std::string& labels = R"({"bottle": 2, "phone": 3})") {
  return R"({"root": "Ads", "symbols": [{"name": "C2"}, {"name": "C3"},
    {"name": "Ads", "class": "Ads", "frames": 4, "children": [)" +
         (placed ? R"({"name": "panel", "symbol": "P", "frames": [1, 4]})" : std::string()) + R"(]},
    {"name": "P", "class": ")" +
         panelClass + R"(", "frames": 3, "labels": )" + labels + R"(, "children": [)" + panelChildren + "]}]}";
}

std::string contents(int skip = 0, int spread = 0) {
  std::string s;
  for (int f = 2; f <= 3; ++f) {
    if (f == skip) continue;
    const std::string frames = f == spread ? "[2, 3]" : std::to_string(f);
    s += R"({"name": "dor", "symbol": "C)" + std::to_string(f) + R"(", "frames": )" + frames + "},";
  }
  return s;
}

TEST(PanelChecks, APanelThatLacksWhatItsPagesNeedIsRefusedNamingThePlace) {
  testing_support::TempDir tmp("velmoss-panel");
  ASSERT_TRUE(tmp.ok());
  std::vector<std::string> read;
  std::ofstream(tmp.path() + "/items.json")
      << R"({"items": [{"id": 7, "name": "bottle", "examine": true}, {"id": 41, "name": "phone", "examine": true}]})";
  std::ofstream(tmp.path() + "/views.json") << R"({"views": [{"view": "main", "holder": "dor1"}]})";
  auto house = House::load(tmp.path(), read);
  ASSERT_TRUE(read.empty()) << read.front();
  const std::string btn = R"({"name": "btn", "frames": [1, 3]})";
  struct Case {
    std::string scene;
    std::string says;
  };
  const Case cases[] = {
      {scene(contents() + btn), ""},
      {scene(contents() + btn, "ExaminePanel", false), "p.json: symbol 'Ads': children: no examine panel panel"},
      {scene(contents() + btn, "Other"), "p.json: symbol 'P': class: the examine panel is an \"ExaminePanel\""},
      {scene(contents() + R"({"name": "btn", "frames": [2, 3]})"),
       "p.json: symbol 'P': children: no close button btn placed on frames 1 to 3"},
      {scene(contents(3) + btn), "p.json: symbol 'P': children: no content dor on frame 3 (item 41)"},
      {scene(contents(0, 2) + btn),
       "p.json: symbol 'P': children: the content dor on frame 2 (item 7) is placed on other frames too"},
      {scene(contents() + btn, "ExaminePanel", true, R"({"bottle": 2})"),
       tmp.path() +
           "/items.json: row 2: examine: the examine panel has no page labelled \"phone\" (p.json: symbol 'P')"},
  };
  for (const Case& c : cases)
    testing_support::expectCheckSays("p.json", c.scene, c.says, [&](const platform::Library& lib) {
      auto problems = testing_support::apartFromReach(house->check(lib));
      for (auto& p : checkPanel(lib, *house)) problems.push_back(p);
      return problems;
    });
}

}  // namespace
}  // namespace velmoss
