// The inventory strip on the real game: the pick-up and its flight, the
// relayout, taking items out, scrolling, the layout of a continued game.
#include <gtest/gtest.h>

#include <cmath>

#include "inventory/catalogue.hpp"
#include "inventory/item_clips.hpp"
#include "platform/os/store.hpp"
#include "tests/inventory/items_game.hpp"

namespace velmoss {
namespace {

class StripTest : public ItemsGame {
 protected:
  void SetUp() override {
    ItemsGame::SetUp();
    newGame();
  }
  double nowMs() { return engine().nowMs(); }
  // Follows the last step of the flight frame by frame: every place of the
  // copy lies on the line from the show point to the entry point, and the
  // last ones close to the entry point; the step ends with the copy away.
  void expectFlightToEntryPoint() {
    const platform::Point from{450, 217}, to{46, 71};
    double last = 0;  // how far along, 0 to 1
    for (int f = 0; f < 20 && copy().x != -500; ++f) {
      const double along = (from.x - copy().x) / (from.x - to.x);
      EXPECT_NEAR(copy().y, from.y + along * (to.y - from.y), 0.5);
      EXPECT_GE(along, last - 1e-9);
      last = along;
      play("frames 1\n");
    }
    EXPECT_GT(last, 0.75);
    EXPECT_EQ(copy().x, -500);
  }
};

TEST_F(StripTest, TheFirstPickUpFliesIntoTheStripAndSlidesToTheFirstMarker) {
  play("moveat 620 380\n");
  ads().myVar.net_taken = true;  // as the clip that offers it does
  const double start = nowMs();
  ads().subtakeInv(3);
  EXPECT_EQ(ads().array, std::vector<int>({3}));
  EXPECT_EQ(copy().currentFrame(), 3);
  EXPECT_DOUBLE_EQ(copy().x, 620);
  EXPECT_DOUBLE_EQ(copy().y, 380);
  EXPECT_DOUBLE_EQ(slot(3).y, -481);
  EXPECT_TRUE(ads().inputLocked());
  // Grown four times at the show point after 0.5 s, back to its size after
  // 0.3 s more, at the strip's entry point after another 0.3 s.
  play(
      "until prop called scaleX 4 within 550\n"
      "expect prop called x 450\n"
      "expect prop called y 217\n"
      "expect input off\n"
      "until prop called scaleY 1 within 350\n"
      "expect prop called x 450\n");
  // Then straight to the entry point (46, 71), where it is put away as it arrives.
  expectFlightToEntryPoint();
  play("expect prop called x -500\nexpect input on\n");
  // The whole flight takes 1.1 s (each step ends on a stage frame).
  EXPECT_GE(nowMs() - start, 1100);
  EXPECT_LE(nowMs() - start, 1100 + 3 * 34);
  // The slot slides from above the window onto nn0 in 0.3 s, its x at once.
  EXPECT_DOUBLE_EQ(slot(3).x, marker(0).x);
  EXPECT_LT(slot(3).y, marker(0).y);
  play("wait 150\n");
  EXPECT_GT(slot(3).y, -481);
  EXPECT_LT(slot(3).y, marker(0).y);
  play("wait 170\n");
  EXPECT_DOUBLE_EQ(slot(3).y, marker(0).y);
  play("expect held 3\n");
}

TEST_F(StripTest, TheNewestItemTakesTheFirstPlaceAndTheOthersMoveDown) {
  pickUp(3);
  pickUp(6);
  pickUp(1);
  play("expect held 1,6,3\nwait 400\n");
  for (int k = 0; k < 3; ++k) {
    const int id = ads().array[k];
    EXPECT_DOUBLE_EQ(slot(id).x, marker(k).x) << id;
    EXPECT_DOUBLE_EQ(slot(id).y, marker(k).y) << id;
  }
  // The markers are the strip's positions: each shown at its frame 1.
  EXPECT_EQ(marker(2).currentFrame(), 1);
}

TEST_F(StripTest, TakingAnItemOutOfTheMiddleClosesTheGap) {
  give({1, 7, 6, 3});
  ads().bottlefun();  // takes item 7
  EXPECT_EQ(ads().array, std::vector<int>({1, 6, 3}));
  EXPECT_DOUBLE_EQ(slot(7).x, 1500);
  EXPECT_DOUBLE_EQ(slot(7).y, 1500);
  // The later items move up one place each, in 0.3 s.
  EXPECT_DOUBLE_EQ(slot(6).y, marker(2).y);
  play("wait 150\n");
  EXPECT_LT(slot(6).y, marker(2).y);
  EXPECT_GT(slot(6).y, marker(1).y);
  play("wait 200\n");
  EXPECT_DOUBLE_EQ(slot(6).y, marker(1).y);
  EXPECT_DOUBLE_EQ(slot(3).y, marker(2).y);
  EXPECT_DOUBLE_EQ(slot(1).y, marker(0).y);
  // A removal does not flush the store.
  EXPECT_FALSE(disk("array").has_value());
}

TEST_F(StripTest, EachConsumerOperationTakesTheItemTheCatalogueNames) {
  struct Op {
    void (Ads::*op)();
    const char* name;
    int id;
  };
  const Op ops[] = {{&Ads::bottlefun, "bottlefun", 7},
                    {&Ads::paperfun, "paperfun", 10},
                    {&Ads::bookfun, "bookfun", 11},
                    {&Ads::animalfun, "animalfun", 12},
                    {&Ads::photofun, "photofun", 19},
                    {&Ads::pasifun, "pasifun", 21},
                    {&Ads::carfun, "carfun", 23},
                    {&Ads::tapefun, "tapefun", 24},
                    {&Ads::boxfun, "boxfun", 34},
                    {&Ads::phonefun, "phonefun", 41},
                    {&Ads::obj27TakeFun, "obj27TakeFun", 27},
                    {&Ads::obj33TakeFun, "obj33TakeFun", 33},
                    {&Ads::obj42TakeFun, "obj42TakeFun", 42},
                    {&Ads::brushfun1, "brushfun1", 42}};
  for (const auto& o : ops) {
    ASSERT_NE(ads().house().itemConsumedBy(o.name), nullptr) << o.name;
    EXPECT_EQ(ads().house().itemConsumedBy(o.name)->id, o.id) << o.name;
    give({5, o.id, 2});
    (ads().*o.op)();
    EXPECT_EQ(ads().array, std::vector<int>({5, 2})) << o.name;
    EXPECT_DOUBLE_EQ(slot(o.id).x, 1500) << o.name;
  }
  EXPECT_FALSE(ads().consume("pencilfun"));
}

TEST_F(StripTest, APickUpOfAnItemHeldOrOfNoItemAddsNothing) {
  give({6});
  for (int id : {6, 0, 47, 51, 52, -3}) {
    ads().subtakeInv(id);
    EXPECT_EQ(ads().array, std::vector<int>({6})) << id;
    EXPECT_FALSE(ads().inputLocked()) << id;
    EXPECT_EQ(engine().tweens.running(), 0u) << id;
  }
  EXPECT_FALSE(app().store().read("array").has_value());
}

TEST_F(StripTest, EveryPickUpWritesTheWholeProgressRecord) {
  // A spent item's flag and a count changed since the last save reach the
  // disc with the next pick-up, together with the list.
  ads().myVar.crowbar_hit = true;
  ads().myVar.StickCount = 2;
  ads().myVar.stick1 = ads().myVar.stick3 = 1;
  give({9});
  ads().myVar.pipe_taken = true;
  ads().subtakeInv(6);
  using platform::StoreValue;
  EXPECT_EQ(disk("array"), StoreValue(std::vector<double>{6, 9}));
  EXPECT_EQ(disk("pipe_taken"), StoreValue(true));
  EXPECT_EQ(disk("crowbar_hit"), StoreValue(true));
  EXPECT_EQ(disk("StickCount"), StoreValue(2.0));
  EXPECT_EQ(disk("lastFrame"), StoreValue(4.0));
  // Killed in the middle of the flight: the item is held once, its flag set.
  play("wait 300\n");
  killAndContinue();
  play(
      "expect label . main\nexpect held 6,9\nexpect var pipe_taken true\nexpect var crowbar_hit true\n"
      "expect var StickCount 2\n");
}

TEST_F(StripTest, AContinuedGameLaysTheSavedSlotsOutAtOnce) {
  pickUp(3);
  pickUp(9);
  ads().myVar.StickCount = 2;
  ads().myVar.stick1 = ads().myVar.stick2 = 1;
  pickUp(6);
  app().lifecycle().deactivate();
  killAndContinue();
  play("expect label . main\nexpect held 6,9,3\n");
  for (int k = 0; k < 3; ++k) {
    const int id = ads().array[k];
    EXPECT_DOUBLE_EQ(slot(id).x, marker(k).x) << id;
    EXPECT_DOUBLE_EQ(slot(id).y, marker(k).y) << id;
    EXPECT_FALSE(engine().tweens.isTweening(&slot(id))) << id;
  }
  play("expect text pannals/content/md9/gtxt 2\nexpect text pannals/content/md14/gtxt 0\n");
  // The slots are armed: a press on one starts a drag.
  play("pressat 46 71\nexpect input off\nreleaseat 46 71\nwait 400\nexpect input on\n");
}

TEST_F(StripTest, TheScrollButtonsMoveOnePageAndRefusePastTheEnds) {
  play(
      "tap pannals/mov_dwn\n"
      "expect input on\n"
      "expect tweens 0\n"
      "expect prop pannals/content y 0\n"
      "tap pannals/mov_up1\n"
      "expect input off\n"
      "wait 900\n"
      "expect input off\n"
      "until input on within 1000\n"
      "expect prop pannals/content y -354\n"
      "tap pannals/mov_up1\nuntil input on within 2000\n"
      "tap pannals/mov_up1\nuntil input on within 2000\n"
      "expect prop pannals/content y -1062\n"
      "tap pannals/mov_up1\n"
      "expect input on\n"
      "expect tweens 0\n"
      "expect prop pannals/content y -1062\n"
      "tap pannals/mov_dwn\nuntil input on within 2000\n"
      "expect prop pannals/content y -708\n");
}

// The strip follows a pick-up: from a later page it turns back to the first
// while the copy flies (input is off all the while, and stays off no longer),
// so the new item is seen arriving on its place.
TEST_F(StripTest, APickUpOnALaterPageFliesToTheEntryPointAndTheStripTurnsToTheFirstPage) {
  give({1, 2, 3, 4, 5, 6});
  play("tap pannals/mov_up1\nuntil input on within 2000\n");
  ASSERT_DOUBLE_EQ(content().y, -354);
  ads().subtakeInv(8);
  play("until prop called scaleY 4 within 600\nuntil prop called scaleY 1 within 400\n");
  EXPECT_DOUBLE_EQ(content().y, 0);
  EXPECT_TRUE(ads().inputLocked());
  expectFlightToEntryPoint();
  play("expect input on\nwait 350\n");
  EXPECT_DOUBLE_EQ(slot(8).y, marker(0).y);
  EXPECT_DOUBLE_EQ(content().y, 0);
}

// A later piece of a counted kind raises the count on the kind's slot: the
// strip turns to the page that holds it.
TEST_F(StripTest, ALaterPieceTurnsTheStripToItsSlotsPage) {
  give({1, 2, 3, 4, 5, 6, 9});
  ads().myVar.StickCount = 1;
  ads().myVar.stick1 = 1;
  ads().counters().writeAll();
  ASSERT_DOUBLE_EQ(content().y, 0);
  platform::ClipPtr piece = platform::Clip::make("stick_2");
  ads().counters().takePiece(*ads().house().countedKind(9), 2, *piece);
  play("wait 800\n");
  EXPECT_DOUBLE_EQ(content().y, -354);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_EQ(ads().myVar.StickCount, 2);
}

// A removal that leaves the page shown empty turns the strip back to the
// last page that holds something; one that leaves items on it does not.
TEST_F(StripTest, APageLeftEmptyTurnsBackToTheLastPageWithItems) {
  give({1, 2, 3, 4, 5, 6, 8});
  play("tap pannals/mov_up1\nuntil input on within 2000\n");
  ASSERT_DOUBLE_EQ(content().y, -354);
  ads().strip().takeOut(8);
  play("wait 1000\n");
  EXPECT_DOUBLE_EQ(content().y, -354);
  ads().strip().takeOut(1);
  play("wait 1000\n");
  EXPECT_DOUBLE_EQ(content().y, 0);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_DOUBLE_EQ(slot(6).y, marker(4).y);
}

// Every page shows whole slots: at rest on any page, each held place's slot
// lies either wholly inside the strip's window or wholly outside it, and
// the scroll buttons always come to rest on a page.
TEST_F(StripTest, EveryPageShowsWholeSlotsAndAScrollComesToRestOnAPage) {
  std::vector<int> ids;
  for (int id = 1; id <= 20; ++id) ids.push_back(id);
  give(ids);
  const platform::Rect top = root().at("pannals/coverTop").stageBounds();
  const platform::Rect bottom = root().at("pannals/coverBottom").stageBounds();
  const double windowTop = top.y + top.h, windowBottom = bottom.y;
  for (int page = 0; page < 4; ++page) {
    ASSERT_EQ(ads().strip().pageShown(), page);
    int inside = 0;
    for (int k = 0; k < 20; ++k) {
      const platform::Rect b = slot(ids[k]).stageBounds();
      const bool whollyIn = b.y >= windowTop - 0.01 && b.y + b.h <= windowBottom + 0.01;
      const bool whollyOut = b.y + b.h <= windowTop + 0.01 || b.y >= windowBottom - 0.01;
      EXPECT_TRUE(whollyIn || whollyOut) << "page " << page << " place " << k;
      EXPECT_EQ(whollyIn, ads().strip().pageOfPlace(k) == page) << "page " << page << " place " << k;
      inside += whollyIn;
    }
    EXPECT_EQ(inside, 5) << "page " << page;
    // A scroll cut short (the column stopped halfway) still ends on a page.
    if (page < 3) {
      play("tap pannals/mov_up1\nwait 500\n");
      content().stopTweens();
      ads().EnabledFunc();
      const double between = content().y;
      EXPECT_NE(std::fmod(-between, 354.0), 0.0);
      play("tap pannals/mov_up1\nuntil input on within 2000\n");
      EXPECT_DOUBLE_EQ(content().y, -354.0 * (page + 1)) << "from " << between;
    }
  }
}

TEST_F(StripTest, EveryPlaceTheStripCanFillIsReachableAndSlotsOutsideTheWindowCannotBePressed) {
  // Twenty items: more than a player can hold at once.
  std::vector<int> ids;
  for (int id = 1; id <= 20; ++id) ids.push_back(id);
  give(ids);
  auto& stage = engine().stage;
  for (int page = 0; page < 4; ++page) {
    for (int k = 0; k < 20; ++k) {
      platform::Clip& s = slot(ids[k]);
      const int pageOfK = k / 5;
      const platform::Point at = centreOf(s);
      if (at.y < 0 || at.y > stage.height()) continue;  // off the screen: no finger gets there
      platform::Clip* hit = stage.targetAt(at);
      bool onSlot = false;
      for (platform::Clip* c = hit; c; c = c->parent()) onSlot = onSlot || c == &s;
      EXPECT_EQ(onSlot, pageOfK == page) << "page " << page << " place " << k;
    }
    if (page < 3) play("tap pannals/mov_up1\nuntil input on within 2000\n");
  }
}

// A press on an examinable item opens it instead of picking it up: its slot
// says so with a magnifier, and no other slot has one showing.
TEST_F(StripTest, TheSlotOfEveryExaminableItemAndOfNoOtherShowsAMagnifier) {
  int lenses = 0;
  for (const Item& i : ads().house().items()) {
    auto lens = slot(i.id).find(kSlotLens);
    const bool examinable = i.kind == ItemKind::Examinable;
    EXPECT_EQ(lens && lens->visible, examinable) << "item " << i.id;
    if (!lens || !lens->visible) continue;
    ++lenses;
    // On the slot's picture, and touches on it press the slot.
    const platform::Rect box = slot(i.id).stageBounds();
    EXPECT_TRUE(box.contains(lens->stageBounds().centre())) << "item " << i.id;
    EXPECT_FALSE(lens->hasHandlers(platform::EventType::Press)) << "item " << i.id;
  }
  EXPECT_EQ(lenses, 10);
}

TEST_F(StripTest, UseScrollsToTheSlotAndRefusesAnItemNotHeld) {
  give({1, 2, 3, 4, 5, 6, 8, 13, 15, 16, 17, 18});
  // Item 18 is at place 11, on the third page: two presses of mov_up1, then
  // a tap on its slot, which drags it nowhere and brings it back.
  play(
      "use 18\nexpect prop pannals/content y -708\nexpect input off\nexpect visible pannals/content/md18 false\n"
      "wait 400\nexpect input on\nexpect visible pannals/content/md18 true\n"
      "expect held 1,2,3,4,5,6,8,13,15,16,17,18\n");
  // Item 1 is on the first page: back there with mov_dwn.
  play("use 1\nexpect prop pannals/content y 0\nwait 400\n");
  EXPECT_NE(refused("use 14\n").find("item 14 is not held"), std::string::npos);
  EXPECT_NE(refused("use 60\n").find("not an item id"), std::string::npos);
  EXPECT_NE(refused("use 1 2 3 4\n").find("usage"), std::string::npos);
  EXPECT_NE(refused("expect prop called z 0\n").find("prop takes"), std::string::npos);
}

}  // namespace
}  // namespace velmoss
