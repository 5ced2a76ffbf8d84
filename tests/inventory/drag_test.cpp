// Dragging items on the real game, with wall views of a fixture that hold
// the targets of a few rules: a miss, the three ways a matching drop ends,
// the drop guard, the completion checks, and saves in the middle of a drag.
#include <gtest/gtest.h>

#include "inventory/counters.hpp"

#include <map>

#include "tests/inventory/items_game.hpp"

namespace velmoss {
namespace {

using platform::StoreValue;

class DragTest : public ItemsGame {
 protected:
  DragTest() = default;
  void SetUp() override {
    ItemsGame::SetUp();
    newGame();
  }
  // Straight to a wall view (its arrival step runs), with a close-up zoomed in.
  void at(const std::string& label, const std::string& closeUp = {}) {
    root().gotoAndStop(label);
    if (!closeUp.empty()) root().at(closeUp).gotoAndStop(2);
  }
  platform::Stage& stage() { return engine().stage; }
  // Gives pieces of a counted kind, shown in its slot.
  // `n` pieces in hand: as many picked up as are in hand and placed.
  void count(int MyVar::*field, int n) {
    MyVar& var = ads().myVar;
    var.*field = n;
    for (const CountedKind& k : ads().house().countedKinds()) {
      if (k.count != field) continue;
      int placed = 0;
      for (bool MyVar::*p : k.placed) placed += var.*p;
      for (int i = 0; i < k.pieces(); ++i) var.*k.piece[i] = i < n + placed ? 1 : 0;
    }
    ads().counters().writeAll();
  }
};

TEST_F(DragTest, AMissGlidesBackToWhereTheFingerPressedAndChangesNothing) {
  give({6, 3});
  play("pressat 50 75\n");
  EXPECT_FALSE(stage().pointerVisible());
  EXPECT_FALSE(slot(6).visible);
  EXPECT_TRUE(slot(3).visible);
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_TRUE(ads().coomonboo);
  EXPECT_EQ(copy().currentFrame(), 6);
  EXPECT_EQ(stage().dragged().get(), &copy());
  play("moveat 600 400\nexpect prop called x 600\nexpect prop called y 400\nreleaseat 600 400\n");
  EXPECT_TRUE(stage().pointerVisible());
  EXPECT_FALSE(ads().coomonboo);  // at once, not at the end of the flight back
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_EQ(stage().dragged(), nullptr);
  // Sine-in: slow at first, back at the press point after 0.3 s.
  play("wait 150\n");
  EXPECT_GT(copy().x, 50 + (600 - 50) / 2.0);
  play("until input on within 200\n");
  EXPECT_DOUBLE_EQ(copy().x, 1500);
  EXPECT_TRUE(slot(6).visible);
  play("expect held 6,3\n");
  EXPECT_FALSE(ads().myVar.pipe_hit);
}

TEST_F(DragTest, ASpendingDropUsesTheItemAndTheStripClosesTheGap) {
  give({2, 6, 3});
  // The close-up not zoomed in: the same drop misses.
  play("use 6 480 300\nwait 400\nexpect held 2,6,3\n");
  EXPECT_FALSE(ads().myVar.pipe_hit);
  at("main", "dor1/dor/m1");
  play("use 6 dor1/dor/m1/box/hit\n");
  EXPECT_TRUE(ads().myVar.pipe_hit);
  platform::Clip& box = root().at("dor1/dor/m1/box");
  EXPECT_EQ(box.currentFrame(), 2);
  EXPECT_TRUE(box.isPlaying());
  play("expect held 2,3\n");
  EXPECT_DOUBLE_EQ(slot(6).x, -500);
  EXPECT_FALSE(slot(6).visible);
  EXPECT_DOUBLE_EQ(copy().x, 1500);
  EXPECT_DOUBLE_EQ(copy().alpha, 1);
  EXPECT_FALSE(ads().coomonboo);
  EXPECT_TRUE(stage().pointerVisible());
  // Input stays off until the target's animation switches it on.
  EXPECT_TRUE(ads().inputLocked());
  play("wait 350\n");
  EXPECT_DOUBLE_EQ(slot(3).y, marker(1).y);
}

TEST_F(DragTest, ADropWithin100MsOfTheLastHandledOneIsIgnored) {
  at("f4", "dor5/dor/m4");
  give({36, 40, 5});
  // The round piece switches input on itself: the next drag can start at once.
  play("use 36 dor5/dor/m4/box\nexpect input on\nexpect var round_hit true\n");
  play("use 5 700 500\n");
  EXPECT_EQ(stage().dragged().get(), &copy());  // still on the finger
  EXPECT_TRUE(ads().coomonboo);
  play("wait 100\nreleaseat 700 500\nwait 400\nexpect input on\nexpect held 40,5\n");
  EXPECT_EQ(stage().dragged(), nullptr);
}

TEST_F(DragTest, AHeldToolWaitsForItsTargetToDecide) {
  at("f1", "dor2/dor/m2");
  give({42, 5});
  play("use 42 dor2/dor/m2/box\n");
  EXPECT_TRUE(ads().myVar.brush_hit);
  EXPECT_TRUE(root().at("dor2/dor/m2/box").isPlaying());
  EXPECT_DOUBLE_EQ(copy().alpha, 0);
  EXPECT_DOUBLE_EQ(copy().x, 480);
  EXPECT_FALSE(slot(42).visible);
  EXPECT_TRUE(ads().coomonboo);
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_TRUE(stage().pointerVisible());
  EXPECT_EQ(stage().dragged(), nullptr);
  // A call-back of another tool, or while nothing is held, changes nothing.
  ads().spannerfun();
  EXPECT_TRUE(ads().coomonboo);
  // The keypad not solved: the brush comes back and can be used again.
  ads().EnabledFunc();
  ads().brushfun();
  play("wait 400\nexpect held 42,5\nexpect input on\n");
  EXPECT_TRUE(slot(42).visible);
  EXPECT_FALSE(ads().coomonboo);
  ads().brushfun();
  play("expect held 42,5\n");
  // Once it is solved, the same drop spends it.
  ads().myVar.numdone = true;
  root().at("dor2/dor/m2/box").gotoAndStop(1);
  play("use 42 dor2/dor/m2/box\n");
  ads().brushfun();
  play("expect held 5\nexpect input on\n");
  EXPECT_DOUBLE_EQ(slot(42).x, 1500);
  EXPECT_FALSE(ads().coomonboo);
}

TEST_F(DragTest, TheScissorsAreSpentByTheirLastUse) {
  at("f2", "dor3/dor/m3");
  give({33});
  ads().myVar.sissor1_hit = ads().myVar.sissor2_hit = true;
  play("use 33 dor3/dor/m3/box\n");
  EXPECT_TRUE(ads().myVar.sissor_hit);
  ads().sissorfun();
  play("expect held -\nexpect input on\n");
  // The spent copy waits invisible where it was dropped, over what the cut
  // uncovers, and lets every touch through to it.
  EXPECT_DOUBLE_EQ(copy().alpha, 0);
  const platform::Point dropped = centreOf(copy());
  EXPECT_TRUE(copy().stageBounds().contains(dropped));
  EXPECT_NE(stage().targetAt(dropped), &copy());
}

TEST_F(DragTest, PiecesArePlacedOneADropAndTheLastCompletesTheTarget) {
  at("f5", "dor6/dor/m6");
  count(&MyVar::StickCount, 3);
  give({9});
  for (int n = 1; n <= 3; ++n) {
    play("pressat 46 71\n");
    EXPECT_EQ(ads().myVar.StickCount, 3 - n) << n;
    EXPECT_EQ(slot(9).visible, n < 3) << n;
    EXPECT_EQ(root().at("pannals/content/md9/gtxt").text(), std::to_string(3 - n)) << n;
    play("moveat 480 300\nreleaseat 480 300\n");
    EXPECT_TRUE(root().at("dor6/dor/m6/box/d" + std::to_string(n)).visible) << n;
    EXPECT_DOUBLE_EQ(copy().alpha, 0) << n;
    EXPECT_EQ(ads().myVar.StickCount, 3 - n) << n;
    if (n < 3) {
      EXPECT_FALSE(ads().myVar.stick_hit);
      play("wait 350\nexpect input on\nexpect held 9\n");
    }
  }
  EXPECT_TRUE(ads().myVar.stick1_hit && ads().myVar.stick2_hit && ads().myVar.stick3_hit);
  // The set is placed: the slot leaves the strip; 100 ms later the box completes.
  play("expect held -\n");
  EXPECT_DOUBLE_EQ(slot(9).x, 1500);
  EXPECT_FALSE(ads().myVar.stick_hit);
  play("wait 110\n");
  EXPECT_TRUE(ads().myVar.stick_hit);
  EXPECT_GE(root().at("dor6/dor/m6/box").currentFrame(), 2);
  EXPECT_TRUE(root().at("dor6/dor/m6/box").isPlaying());
}

TEST_F(DragTest, ACompletionCheckSetsItsFlagEvenWhenItsHolderIsGone) {
  at("f5", "dor6/dor/m6");
  ads().myVar.stick1_hit = ads().myVar.stick2_hit = true;
  count(&MyVar::StickCount, 1);
  give({9});
  play("use 9 dor6/dor/m6/box\n");
  // The view changes before the check runs: it acts on the record, and the
  // box of the view that is gone is not touched.
  root().gotoAndStop("f4");
  play("wait 110\nexpect var stick_hit true\n");
  // A check whose holder is not on the stage, and one already done.
  ads().myVar.blue1_hit = ads().myVar.blue2_hit = ads().myVar.yellow1_hit = ads().myVar.yellow2_hit =
      ads().myVar.green1_hit = ads().myVar.green2_hit = true;
  ads().Ball_Fun();
  EXPECT_TRUE(ads().myVar.balls_hit);
  at("f4", "dor5/dor/m5");  // shown with the set done, it rests open
  ads().Ball_Fun();
  platform::Clip& holder = root().at("dor5/dor/m5/box");
  EXPECT_EQ(holder.currentFrame(), holder.frameOfLabel("a3"));
  EXPECT_FALSE(holder.isPlaying());
  ads().Battery_Fun();
  EXPECT_FALSE(ads().myVar.battery_hit);
}

TEST_F(DragTest, TheFifthCoinCompletesTheCoinBox) {
  at("f5", "dor6/dor/m2");
  platform::Clip& box = root().at("dor6/dor/m2/box");
  box.gotoAndStop(2);  // opened by a tap
  give({29, 18, 4, 45, 15});
  // Each coin shows its own slot's marker (items 29, 4, 45, 15, 18 fill d1 to d5).
  const std::map<int, int> slotOf{{29, 1}, {4, 2}, {45, 3}, {15, 4}, {18, 5}};
  for (int coin : {18, 4, 45, 15, 29}) {
    play("use " + std::to_string(coin) + " dor6/dor/m2/box\nexpect input on\nwait 120\n");
    if (coin != 29) {
      EXPECT_EQ(box.currentFrame(), 2) << coin;
      EXPECT_TRUE(root().at("dor6/dor/m2/box/d" + std::to_string(slotOf.at(coin))).visible) << coin;
    }
  }
  EXPECT_TRUE(ads().myVar.coin_hit);
  EXPECT_EQ(box.currentFrame(), 3);
  EXPECT_FALSE(box.isPlaying());
  play("expect held -\n");
}

TEST_F(DragTest, AMissGivesBackOnlyThePieceThePressTook) {
  count(&MyVar::StickCount, 2);
  give({9});
  play(
      "pressat 46 71\nexpect text pannals/content/md9/gtxt 1\nmoveat 700 500\nreleaseat 700 500\nwait 400\n"
      "expect text pannals/content/md9/gtxt 2\nexpect var StickCount 2\n");
  // A slot showing no piece: the press takes nothing, so the miss gives nothing.
  count(&MyVar::StickCount, 0);
  play(
      "pressat 46 71\nexpect visible pannals/content/md9 true\nreleaseat 700 500\nwait 400\n"
      "expect var StickCount 0\n");
}

TEST_F(DragTest, ASaveInTheMiddleOfADragKeepsThePieceOnTheFingerHeld) {
  count(&MyVar::StickCount, 2);
  give({9, 6});
  play("pressat 46 71\n");
  EXPECT_EQ(ads().myVar.StickCount, 1);
  app().lifecycle().deactivate();  // saves the game
  EXPECT_EQ(disk("StickCount"), StoreValue(2.0));
  EXPECT_EQ(disk("array"), StoreValue(std::vector<double>{9, 6}));
  // The drag goes on in this run and ends with both pieces in the strip.
  app().lifecycle().activate();
  play("releaseat 700 500\nwait 400\nexpect var StickCount 2\n");

  // The last piece on the finger, the slot hidden: saved as held, and a
  // continued game shows it.
  count(&MyVar::StickCount, 1);
  play("pressat 46 71\nexpect visible pannals/content/md9 false\n");
  app().lifecycle().deactivate();
  EXPECT_EQ(disk("StickCount"), StoreValue(1.0));
  killAndContinue();
  play(
      "expect held 9,6\nexpect var StickCount 1\nexpect text pannals/content/md9/gtxt 1\n"
      "expect visible pannals/content/md9 true\n");
}

TEST_F(DragTest, ASaveInTheMiddleOfADragKeepsAPlainItemHeld) {
  give({6, 3});
  play("pressat 46 71\nmoveat 500 300\n");
  app().lifecycle().deactivate();
  EXPECT_EQ(disk("array"), StoreValue(std::vector<double>{6, 3}));
  killAndContinue();
  play("expect held 6,3\nexpect visible pannals/content/md6 true\n");
}

TEST_F(DragTest, AnExaminableItemStartsNoDrag) {
  give({7, 6});
  play("pressat 46 71\nexpect input on\nexpect visible pannals/content/md7 true\nreleaseat 46 71\n");
  EXPECT_FALSE(ads().coomonboo);
  EXPECT_EQ(stage().dragged(), nullptr);
  EXPECT_TRUE(stage().pointerVisible());
  play("expect held 7,6\n");
}

TEST_F(DragTest, AfterTheEndOfItemUseNothingIsDraggedAndTheArrowsAreDead) {
  give({6});
  play("wait 2000\n");
  const int played = ads().timerunss;
  ads().allremovedfuns();
  play("pressat 46 71\nexpect input on\nreleaseat 46 71\ntap Right_btn\nwait 1500\nexpect label . main\n");
  EXPECT_EQ(stage().dragged(), nullptr);
  EXPECT_FALSE(slot(6).buttonMode);
  EXPECT_EQ(ads().timerunss, played);
}

}  // namespace
}  // namespace velmoss
