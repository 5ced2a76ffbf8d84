// The three wheel locks on the real scenes: shown closed, their wheels
// turned one digit a tap and never round again, opening once the code is
// set and the clue found, resting open with their item, and coming back in
// the state their flags give.
#include <algorithm>
#include <string>
#include <vector>

#include "inventory/catalogue.hpp"
#include "scenes/offer.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wheel_lock.hpp"
#include "tests/scenes/house_game.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

using platform::Clip;

struct LockCase {
  const char* name;
  const char* label;
  int closeUp;
  const char* path;
  std::vector<int> code;
  const char* clue;
  const char* solved;
  const char* item;
  int id;
  const char* handler;
  int inputOn;         // the opening's frame that switches input on again
  const char* mirror;  // in the closed close-up; "" when it has none
};

const LockCase kLocks[] = {
    {"OpenerLock",
     "f5",
     4,
     "dor6/dor/m4/box",
     {9, 4, 4, 6},
     "pencil_hit",
     "deer",
     "opener",
     32,
     "openerFun",
     9,
     "dor6/dor/m4/mirror"},
    {"HandleLock",
     "f4",
     3,
     "dor5/dor/m3/box",
     {2, 3, 6},
     "click13",
     "num236",
     "handle",
     26,
     "handleFun",
     9,
     "dor5/dor/m3/mirror"},
    {"OpensLock", "f5", 3, "dor6/dor/m3/box", {5, 3, 4}, "mouseclick", "smily", "opens", 31, "opensFun", 11, ""},
};

constexpr platform::Rect kBanner{160, 580, 640, 60};

class WheelLocks : public HouseGame {
 protected:
  std::string wheel(const LockCase& c, int k) { return std::string(c.path) + "/d" + std::to_string(k); }
  // Taps wheel k n times.
  void turn(const LockCase& c, int k, int n) {
    std::string lines;
    for (int i = 0; i < n; ++i) lines += "tap " + wheel(c, k) + "\n";
    play(lines);
  }
  bool held(int id) { return std::find(ads().array.begin(), ads().array.end(), id) != ads().array.end(); }
  bool solved(const LockCase& c) { return var().flag(c.solved); }
  // The close-up left by its back button and opened again, the wheels shown.
  void reshow(const LockCase& c) {
    const std::string holder(ads().house().view(c.label)->holder);
    play("tap " + holder + "/Down_btn\nwait 1000\ntap " + holder + "/dor/m" + std::to_string(c.closeUp) +
         "\nwait 1000\ntap " + c.path + "/cc\n");
  }
};

TEST_F(WheelLocks, TheRowsAreTheThreeLocks) {
  ASSERT_EQ(ads().house().locks().size(), std::size(kLocks));
  for (const LockCase& c : kLocks) {
    const LockRow* r = House::named(ads().house().locks(), c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->wheels(), static_cast<int>(c.code.size())) << c.name;
    ASSERT_NE(testing_support::realHouse().pickUp(r->item).item, nullptr) << c.name;
    EXPECT_EQ(testing_support::realHouse().pickUp(r->item).item->id, c.id) << c.name;
    const auto symbols = symbolsOfClass(app().engine().library, c.name);
    ASSERT_EQ(symbols.size(), 1u) << c.name;
    EXPECT_EQ(labelFrame(*symbols[0], "a3") - 1, c.inputOn)
        << c.name << ": input back on the frame before it rests open";
    EXPECT_EQ(r->solution, c.code) << c.name;
    EXPECT_NE(testing_support::realHouse().takenFlag(r->item), nullptr) << c.name;
  }
}

TEST_F(WheelLocks, EachOpensOnTheTapThatSetsItsLastWheelAndOffersItsItem) {
  for (const LockCase& c : kLocks) {
    SCOPED_TRACE(c.name);
    fresh();
    set(c.clue);
    const bool phone = std::string(c.name) == "HandleLock";
    if (phone) {
      ads().subtakeInv(41);
      play("wait 2500\n");
      ASSERT_TRUE(held(41));
    }
    show(c.label, c.closeUp);
    Clip& lock = at(c.path);
    EXPECT_EQ(lock.currentFrame(), 1);
    EXPECT_TRUE(lock.at("cc").hasHandler(platform::EventType::Tap, "cc_fun1"));
    play("tap " + std::string(c.path) + "/cc\n");
    EXPECT_EQ(lock.currentFrame(), 2);
    const int n = static_cast<int>(c.code.size());
    for (int k = 1; k <= n; ++k) EXPECT_EQ(at(wheel(c, k)).currentFrame(), 1);
    for (int k = 1; k <= n; ++k) {
      const int taps = c.code[k - 1] - 1;
      turn(c, k, k == n ? taps - 1 : taps);
    }
    EXPECT_FALSE(solved(c));
    EXPECT_FALSE(ads().inputLocked());
    turn(c, n, 1);
    // Solved at that tap; the phone leaves the strip at once.
    EXPECT_TRUE(solved(c));
    EXPECT_TRUE(ads().inputLocked());
    if (phone) {
      EXPECT_FALSE(held(41));
    }
    for (int k = 1; k <= n; ++k) {
      EXPECT_FALSE(at(wheel(c, k)).hasHandler(platform::EventType::Tap, "FunCall"));
      EXPECT_EQ(at(wheel(c, k)).currentFrame(), c.code[k - 1]);
    }
    // The opening waits 200 ms.
    play("wait 190\n");
    EXPECT_EQ(lock.currentFrame(), 2);
    play("wait 20\n");
    EXPECT_GE(lock.currentFrame(), 3);
    EXPECT_TRUE(ads().inputLocked());
    play("until frame " + std::string(c.path) + " " + std::to_string(c.inputOn) + " within 2000\n");
    EXPECT_FALSE(ads().inputLocked());
    play("until label " + std::string(c.path) + " a3 within 2000\nframes 2\n");
    EXPECT_EQ(lock.currentFrame(), lock.totalFrames());
    Clip& item = lock.at(c.item);
    EXPECT_TRUE(offered(item, c.handler));
    const platform::Rect b = item.stageBounds();
    EXPECT_GE(b.x, 100);
    EXPECT_FALSE(b.intersects(kBanner));
    EXPECT_FALSE(b.intersects(at(std::string(ads().house().view(c.label)->holder) + "/Down_btn").stageBounds()));
    play("tap " + std::string(c.path) + "/" + c.item + "\nwait 1500\n");
    EXPECT_TRUE(var().flag(std::string(c.item) + "_taken"));
    EXPECT_TRUE(held(c.id));
    EXPECT_FALSE(item.visible);
  }
}

TEST_F(WheelLocks, TheOpenerLockTakesItsWheelsInAnyOrder) {
  const LockCase& c = kLocks[0];
  const std::vector<std::vector<int>> orders = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 4, 1, 3}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::PrintToString(order));
    fresh();
    set(c.clue);
    show(c.label, c.closeUp);
    play("tap " + std::string(c.path) + "/cc\n");
    for (int k : order) {
      EXPECT_FALSE(solved(c));
      turn(c, k, c.code[k - 1] - 1);
    }
    EXPECT_TRUE(solved(c));
  }
}

TEST_F(WheelLocks, TheRightDigitsBeforeTheClueDoNothingAndAWheelNeverGoesRound) {
  const LockCase& c = kLocks[0];
  fresh();
  show(c.label, c.closeUp);
  play("tap " + std::string(c.path) + "/cc\n");
  for (int k = 1; k <= 4; ++k) turn(c, k, c.code[k - 1] - 1);
  EXPECT_FALSE(solved(c));
  EXPECT_EQ(at(c.path).currentFrame(), 2);
  EXPECT_FALSE(ads().inputLocked());
  // The pencil rubbing found now; a tap moves the second wheel off its 4 ...
  set(c.clue);
  turn(c, 2, 1);
  EXPECT_EQ(at(wheel(c, 2)).currentFrame(), 5);
  EXPECT_FALSE(solved(c));
  // ... and it goes up to 9 and stays there: no way back to 4 in this showing.
  turn(c, 2, 12);
  EXPECT_EQ(at(wheel(c, 2)).currentFrame(), 9);
  EXPECT_FALSE(solved(c));
  // Shown anew, every wheel is at 1 and the code opens it.
  reshow(c);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(at(wheel(c, k)).currentFrame(), 1);
  for (int k = 1; k <= 4; ++k) turn(c, k, c.code[k - 1] - 1);
  EXPECT_TRUE(solved(c));
}

TEST_F(WheelLocks, ASolvedLockComesBackOpenWithItsItemUntilItIsTaken) {
  for (const LockCase& c : kLocks) {
    SCOPED_TRACE(c.name);
    fresh();
    set(c.solved);
    // A continued game with the close-up open: open at once, without a tap
    // on its cover, and input left as it was.
    show(c.label, c.closeUp);
    ads().DisabledFunc();
    Clip& up = at(std::string(ads().house().view(c.label)->holder) + "/dor/m" + std::to_string(c.closeUp));
    up.gotoAndStop(1);
    up.gotoAndStop(2);
    Clip& lock = at(c.path);
    EXPECT_EQ(lock.currentLabel(), "a3");
    EXPECT_EQ(lock.currentFrame(), lock.totalFrames());
    EXPECT_FALSE(lock.isPlaying());
    EXPECT_TRUE(ads().inputLocked());
    EXPECT_TRUE(offered(lock.at(c.item), c.handler));
    ads().EnabledFunc();
    // Its mirror on the wall shows it open with the item in it.
    show(c.label);
    WallViewClip* w = wall(std::string(ads().house().view(c.label)->holder));
    EXPECT_TRUE(w->offeredNow(c.closeUp));
    if (*c.mirror) {
      EXPECT_EQ(at(std::string(c.mirror) + "/mm").currentFrame(), 2);
      EXPECT_TRUE(at(std::string(c.mirror) + "/mm/" + c.item).visible);
    }
    // Taken: the close-up is no longer offered, the mirror shows it empty.
    set(std::string(c.item) + "_taken");
    show(c.label);
    w = wall(std::string(ads().house().view(c.label)->holder));
    EXPECT_FALSE(w->offeredNow(c.closeUp));
    if (*c.mirror) {
      EXPECT_EQ(at(std::string(c.mirror) + "/mm").currentFrame(), 2);
      EXPECT_FALSE(at(std::string(c.mirror) + "/mm/" + c.item).visible);
    }
    show(c.label, c.closeUp);
    EXPECT_FALSE(at(c.path).at(c.item).visible);
    EXPECT_FALSE(offered(at(c.path).at(c.item), c.handler));
  }
}

TEST_F(WheelLocks, AnUnsolvedLockShowsItsMirrorClosed) {
  for (const LockCase& c : kLocks) {
    if (!*c.mirror) continue;
    SCOPED_TRACE(c.name);
    fresh();
    set(c.clue);
    show(c.label);
    EXPECT_EQ(at(std::string(c.mirror) + "/mm").currentFrame(), 1);
  }
}

}  // namespace
}  // namespace velmoss
