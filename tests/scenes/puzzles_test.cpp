// The puzzles of the close-ups on the real scenes: the two swap puzzles, the
// dial, the phone and the tap sequence, each played as a player plays it,
// and each shown again in the state its flags give.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "inventory/catalogue.hpp"
#include "scenes/dial_puzzle.hpp"
#include "scenes/offer.hpp"
#include "scenes/phone_puzzle.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/swap_puzzle.hpp"
#include "scenes/tap_sequence.hpp"
#include "tests/scenes/house_game.hpp"
#include "tests/support/check_cases.hpp"
#include "tests/support/real_house.hpp"

namespace velmoss {
namespace {

using platform::Clip;

// Paths count from the stage root and name the clip that carries the puzzle's behaviour, so the
// helpers below can add a child name such as "/m1" to them.
constexpr const char* kCoinBox = "dor6/dor/m2/box";
constexpr const char* kBookcase = "dor2/dor/m4/box";
// The dial lies one level below its box, unlike the other puzzles. Once solved it is gone from the
// box, so tests of the solved state look up "dor3/dor/m1/box" instead of this path.
constexpr const char* kDial = "dor3/dor/m1/box/dial";
constexpr const char* kPhone = "dor5/dor/m6/box";
constexpr const char* kChest = "dor4/dor/m3/box";

// Helpers act through play() scripts, as a player would, and look each clip up by path on each
// call, so they still work after a close-up has been left and opened again.
class Puzzles : public HouseGame {
 protected:
  // Reads the row as pictures by place: entry k - 1 is the frame that tile m<k> shows. {5, 3, 1,
  // 4, 2} means m1 shows picture 5 and m5 shows picture 2; the row is in place when it reads 1, 2,
  // 3 and so on.
  std::vector<int> frames(const std::string& puzzle, int tiles) {
    std::vector<int> out;
    for (int k = 1; k <= tiles; ++k) out.push_back(at(puzzle + "/m" + std::to_string(k)).currentFrame());
    return out;
  }
  // Taps tile a, then tile b, and waits out the slide.
  void swapTiles(const std::string& puzzle, int a, int b) {
    // Expects no tile to be selected beforehand, or tap a would count as the second of a pair. If
    // a and b are not partners, the second tap cancels, so the puzzle is left without a selection
    // in either case.
    play("tap " + puzzle + "/m" + std::to_string(a) + "\ntap " + puzzle + "/m" + std::to_string(b) + "\nwait 500\n");
  }
  // The result is dereferenced unchecked: the path has to name a clip that carries a SwapPuzzle.
  SwapPuzzle& swapper(const std::string& puzzle) { return *at(puzzle).behaviourAs<SwapPuzzle>(); }
  bool tileGlows(const std::string& puzzle, int k) { return glows(at(puzzle + "/m" + std::to_string(k))); }
  // The coin box of "f5" opened on its tiles (all five coins in).
  void coinBoxTiles() {
    // The flag has to be set before the tap on the lid: with coin_hit the tap leads to the tiles
    // on frame 3, without it to the coin slots on frame 2.
    fresh();
    set("coin_hit");
    show("f5", 2);
    play(std::string("tap ") + kCoinBox + "/cc\n");
  }
  // Presses a turn button `n` times, each turn waited out.
  void turn(const char* button, int n) {
    // Input is off while a wheel turns, so without the wait the next press would be lost and the
    // wheel would come to rest short of n positions.
    for (int i = 0; i < n; ++i) play(std::string("tap ") + kDial + "/" + button + "\nwait 400\n");
  }
  // The 900 ms outlast the mark that plays after a right pair. After a wrong pair nothing locks,
  // and the step simply stays where it was.
  void install() { play(std::string("tap ") + kDial + "/install\nwait 900\n"); }
  // The indicator's frame is the step, counted from 1. With six steps, frame 7 stands for the
  // solved dial.
  int step() { return at(std::string(kDial) + "/ss").currentFrame(); }
  // A label also covers the frames after it up to the next one, so it alone does not prove that a
  // wheel has come to rest. OnlyOneWheelTurnsAtATime compares the frame as well.
  std::string label(const char* wheel) { return at(std::string(kDial) + "/" + wheel).currentLabel(); }
};

// ---- the battery puzzle ----

TEST_F(Puzzles, TheCoinSlotsShowTheStartPicturesOfTheirTilesOnceTheirCoinIsIn) {
  fresh();
  set("coin2_hit");
  set("coin4_hit");
  // The flags are set first, since the close-up takes its state from them as it is shown.
  show("f5", 2);
  Clip& box = at(kCoinBox);
  EXPECT_EQ(box.currentFrame(), 1);
  play(std::string("tap ") + kCoinBox + "/cc\n");
  EXPECT_EQ(box.currentFrame(), 2);
  // Slot d<k> carries the start picture of tile m<k> whether or not its coin is in; the coin
  // decides visibility alone. Here d2 shows picture 3, d4 shows picture 4, and the other three are
  // set but hidden.
  const int pictures[] = {5, 3, 1, 4, 2};
  for (int k = 1; k <= 5; ++k) {
    Clip& slot = box.at("d" + std::to_string(k));
    EXPECT_EQ(slot.currentFrame(), pictures[k - 1]) << k;
    EXPECT_EQ(slot.visible, k == 2 || k == 4) << k;
  }
}

TEST_F(Puzzles, WithAllCoinsInTheTapOnTheClosedBoxLeadsStraightToTheTiles) {
  coinBoxTiles();
  EXPECT_EQ(at(kCoinBox).currentFrame(), 3);
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({5, 3, 1, 4, 2}));
  // The tiles must be live as soon as frame 3 is reached, with no further tap on the box.
  for (int k = 1; k <= 5; ++k) EXPECT_TRUE(at(std::string(kCoinBox) + "/m" + std::to_string(k)).buttonMode) << k;
}

TEST_F(Puzzles, ATileThatIsNoNeighbourCancelsANeighbourSwapsPictures) {
  coinBoxTiles();
  play(std::string("tap ") + kCoinBox + "/m1\n");
  // temp() is the number of the selected tile, counted from 1, and 0 while none is selected.
  EXPECT_EQ(swapper(kCoinBox).temp(), 1);
  EXPECT_TRUE(tileGlows(kCoinBox, 1));
  EXPECT_GT(at(std::string(kCoinBox) + "/m1").scaleX, 1);  // it stands out
  // The wait is longer than a slide, so a swap started by mistake would have changed the pictures
  // by the time they are compared.
  play(std::string("tap ") + kCoinBox + "/m3\nwait 500\n");
  EXPECT_EQ(at(std::string(kCoinBox) + "/m1").scaleX, 1);
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({5, 3, 1, 4, 2}));
  EXPECT_EQ(swapper(kCoinBox).temp(), 0);
  EXPECT_FALSE(tileGlows(kCoinBox, 1));
  EXPECT_FALSE(tileGlows(kCoinBox, 3));

  play(std::string("tap ") + kCoinBox + "/m1\ntap " + kCoinBox + "/m2\n");
  // The two slide across with input off, glowing.
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_TRUE(tileGlows(kCoinBox, 1));
  EXPECT_TRUE(tileGlows(kCoinBox, 2));
  // No time has passed since the second tap, so these are the places from which the slide sets
  // out.
  const double home1 = at(std::string(kCoinBox) + "/m1").x, home2 = at(std::string(kCoinBox) + "/m2").x;
  play("wait 500\n");
  // A swap exchanges pictures, not clips: frames 5 and 3 become 3 and 5, while m1 and m2 end at
  // their own x again. Tile numbers therefore keep meaning places in the row, which the partner
  // table relies on.
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({3, 5, 1, 4, 2}));
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_FALSE(tileGlows(kCoinBox, 1));
  EXPECT_FALSE(tileGlows(kCoinBox, 2));
  EXPECT_EQ(at(std::string(kCoinBox) + "/m1").x, home1);
  EXPECT_EQ(at(std::string(kCoinBox) + "/m2").x, home2);
  EXPECT_EQ(swapper(kCoinBox).temp(), 0);
  // Both halves of the pair must be cleared after a slide, or the next tap would be taken as part
  // of the old pair.
  EXPECT_EQ(swapper(kCoinBox).secondclip(), 0);
}

TEST_F(Puzzles, ATapJustAfterACancelSelectsAfreshAndNeverSwapsWithTheCancelledTile) {
  coinBoxTiles();
  // m1 selected, cancelled by m3, and within the 50 ms its outline lingers
  // a tap on m2 (m1's neighbour): m2 is selected, nothing swaps.
  play(std::string("tap ") + kCoinBox + "/m1\ntap " + kCoinBox + "/m3\ntap " + kCoinBox + "/m2\n");
  EXPECT_EQ(swapper(kCoinBox).temp(), 2);
  // A swap would have locked input for its slide, so unlocked input shows that the tap on m2
  // started a new selection.
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_TRUE(tileGlows(kCoinBox, 1));  // the outline goes 50 ms after the cancel
  // Passes the 50 ms mark: the delayed removal has to strip m1, the cancelled tile, and leave the
  // outline of m2, the new selection.
  play("wait 60\n");
  EXPECT_FALSE(tileGlows(kCoinBox, 1));
  EXPECT_TRUE(tileGlows(kCoinBox, 2));
  play("wait 500\n");
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({5, 3, 1, 4, 2}));
  // m2 is the selection now: its neighbour m3 swaps with it.
  play(std::string("tap ") + kCoinBox + "/m3\nwait 500\n");
  // From {5, 3, 1, 4, 2}, m2 and m3 exchange 3 and 1. Had the cancelled m1 still counted, the 5
  // would have moved.
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({5, 1, 3, 4, 2}));
}

TEST_F(Puzzles, TappingTheSelectedTileCancelsAndSelectingItAgainKeepsItsOutline) {
  coinBoxTiles();
  play(std::string("tap ") + kCoinBox + "/m4\ntap " + kCoinBox + "/m4\n");
  EXPECT_EQ(swapper(kCoinBox).temp(), 0);
  // No time passes between the cancel and this tap, so the cancel's outline removal falls due
  // within the 100 ms wait. It must not take the outline from the same tile now that it is
  // selected again.
  play(std::string("tap ") + kCoinBox + "/m4\nwait 100\n");
  EXPECT_EQ(swapper(kCoinBox).temp(), 4);
  EXPECT_TRUE(tileGlows(kCoinBox, 4));
}

TEST_F(Puzzles, SevenNeighbourSwapsSolveTheBatteryRowAndTheBoxOffersFourBatteries) {
  coinBoxTiles();
  // Traced from 5 3 1 4 2: 3 5 1 4 2, then 3 1 5 4 2, 3 1 4 5 2, 3 1 4 2 5, 1 3 4 2 5 and 1 3 2 4
  // 5. That leaves 3 and 2 to exchange, which is the seventh swap.
  const int swaps[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 2}, {3, 4}};
  for (const auto& s : swaps) swapTiles(kCoinBox, s[0], s[1]);
  EXPECT_FALSE(var().swap1);
  EXPECT_EQ(frames(kCoinBox, 5), std::vector<int>({1, 3, 2, 4, 5}));
  // Played by hand with a shorter wait than swapTiles() uses, so that the checks catch the box
  // after the flag is set but while it is still opening with input off.
  play(std::string("tap ") + kCoinBox + "/m2\ntap " + kCoinBox + "/m3\nwait 450\n");
  EXPECT_TRUE(var().swap1);
  Clip& box = at(kCoinBox);
  EXPECT_TRUE(ads().inputLocked());
  // Frame 9 carries the label "a3", where the opened box rests. The two further frames let it
  // settle there and give input back before the batteries are checked.
  play(std::string("until frame ") + kCoinBox + " 9 within 1000\nframes 2\n");
  EXPECT_EQ(box.currentLabel(), "a3");
  EXPECT_FALSE(ads().inputLocked());
  for (int k = 1; k <= 4; ++k) {
    Clip& piece = box.at("battery_" + std::to_string(k));
    EXPECT_TRUE(piece.visible && piece.buttonMode && piece.hasHandler(platform::EventType::Press, "takePiece")) << k;
  }
  // The batteries listen for a press, not a tap, hence press and release. The wait covers the
  // flight to the strip.
  play(std::string("press ") + kCoinBox + "/battery_3\nrelease\nwait 1500\n");
  EXPECT_EQ(var().battery3, 1);
  EXPECT_EQ(var().BatteryCount, 1);
  EXPECT_EQ(ads().array, std::vector<int>({30}));
  EXPECT_FALSE(box.at("battery_3").visible);
}

// ---- the book puzzle ----

TEST_F(Puzzles, TheBookRowInPlaceStaysShutUntilTheSocketIsSealedThenThreeSwapsOpenIt) {
  // Both runs make the same swaps; sclo_hit is the one difference, so the opening can be put down
  // to that flag.
  for (bool sealed : {false, true}) {
    SCOPED_TRACE(sealed);
    fresh();
    if (sealed) set("sclo_hit");
    show("f1", 4);
    play(std::string("tap ") + kBookcase + "/cc\n");
    EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({3, 5, 1, 6, 2, 4}));
    // Tiles in pairs: m1 and m2 are not partners.
    swapTiles(kBookcase, 1, 2);
    EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({3, 5, 1, 6, 2, 4}));
    // Traced from 3 5 1 6 2 4: pair 1 and 3 gives 1 5 3 6 2 4, pair 2 and 5 gives 1 2 3 6 5 4,
    // pair 4 and 6 gives 1 2 3 4 5 6.
    swapTiles(kBookcase, 1, 3);
    swapTiles(kBookcase, 2, 5);
    swapTiles(kBookcase, 4, 6);
    // The order of the row is not enough: swap is set when the row is in place and the socket is
    // sealed.
    EXPECT_EQ(var().swap, sealed);
    if (!sealed) {
      // In place but shut: still playable.
      EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({1, 2, 3, 4, 5, 6}));
      EXPECT_EQ(at(kBookcase).currentFrame(), 2);
      EXPECT_FALSE(ads().inputLocked());
      // Takes the finished row apart again, naming the pair from its other end: 4 and 6 are
      // partners whichever is tapped first.
      swapTiles(kBookcase, 6, 4);
      EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({1, 2, 3, 6, 5, 4}));
      continue;
    }
    play(std::string("until frame ") + kBookcase + " 5 within 1000\nframes 2\n");
    EXPECT_FALSE(ads().inputLocked());
    play(std::string("tap ") + kBookcase + "/book\nwait 1500\n");
    EXPECT_TRUE(var().book_taken);
    EXPECT_EQ(ads().array, std::vector<int>({11}));
  }
}

TEST_F(Puzzles, ReopenedTheTilesStartAfresh) {
  fresh();
  show("f1", 4);
  play(std::string("tap ") + kBookcase + "/cc\n");
  // One right pair moves the row off its start pictures. No flag records it, so it has to be lost
  // when the close-up is left.
  swapTiles(kBookcase, 1, 3);
  EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({1, 5, 3, 6, 2, 4}));
  play("tap dor2/Down_btn\nwait 1000\ntap dor2/dor/m4\nwait 1000\n");
  // The bookcase comes back closed, so its lid needs another tap before the tiles can be read.
  play(std::string("tap ") + kBookcase + "/cc\n");
  EXPECT_EQ(frames(kBookcase, 6), std::vector<int>({3, 5, 1, 6, 2, 4}));
}

// ---- a continued game: each puzzle as its flags have it ----

TEST_F(Puzzles, AContinuedGameShowsEachPuzzleAsItsFlagsGive) {
  struct Case {
    const char* label;
    int closeUp;
    std::vector<const char*> flags;
    const char* clip;
    int frame;
    std::vector<const char*> offered;  // children offered there
    std::vector<const char*> hidden;   // children hidden there
  };
  // In the first row the solved box rests on frame 9 with battery 2 taken, so the other three are
  // still on offer. The two "f2" rows look at the box, because a solved dial is no longer in it.
  const Case cases[] = {
      {"f5", 2, {"coin_hit", "swap1", "battery2"}, kCoinBox, 9, {"battery_1", "battery_3", "battery_4"}, {"battery_2"}},
      {"f1", 4, {"swap"}, kBookcase, 5, {"book"}, {}},
      {"f2", 1, {"puzzle", "NumberDone"}, "dor3/dor/m1/box", 2, {"stick_2"}, {}},
      {"f2", 1, {"puzzle", "NumberDone", "stick2"}, "dor3/dor/m1/box", 2, {}, {"stick_2"}},
      {"f4", 6, {"hidden"}, kPhone, 2, {"phone"}, {}},
      {"f4", 6, {"hidden", "phone_taken"}, kPhone, 2, {}, {"phone"}},
      {"f3", 3, {"countclick"}, kChest, 10, {"hammer"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    fresh();
    // Flags go in before show(), just as a continued game has them before its first wall is drawn.
    for (const char* f : c.flags) set(f);
    show(c.label, c.closeUp);
    Clip& puzzle = at(c.clip);
    EXPECT_EQ(puzzle.currentFrame(), c.frame);
    for (const char* o : c.offered) {
      Clip& child = puzzle.at(o);
      EXPECT_TRUE(child.visible && child.buttonMode) << o;
    }
    for (const char* h : c.hidden) EXPECT_FALSE(puzzle.at(h).visible) << h;
  }
}

// The clip mm is the small copy seen on the wall with the close-up shut: frame 1 is the closed
// look, frame 2 the opened one. It hides each piece already taken, as the close-up itself does.
TEST_F(Puzzles, TheClosedFramesMirrorTheSolvedPuzzlesWithoutWhatIsTaken) {
  struct Case {
    const char* label;
    const char* mirror;
    std::vector<const char*> flags;
    int frame;
    std::vector<const char*> shown, hidden;
  };
  // In the second row batteries 1 and 4 are taken, so the opened look keeps just 2 and 3.
  const Case cases[] = {
      {"f5", "dor6/dor/m2/mm", {}, 1, {}, {}},
      {"f5",
       "dor6/dor/m2/mm",
       {"swap1", "battery1", "battery4"},
       2,
       {"battery_2", "battery_3"},
       {"battery_1", "battery_4"}},
      {"f1", "dor2/dor/m4/mm", {}, 1, {}, {}},
      {"f1", "dor2/dor/m4/mm", {"swap"}, 2, {"book"}, {}},
      {"f1", "dor2/dor/m4/mm", {"swap", "book_taken"}, 2, {}, {"book"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mirror);
    fresh();
    for (const char* f : c.flags) set(f);
    show(c.label);
    Clip& mm = at(c.mirror);
    EXPECT_EQ(mm.currentFrame(), c.frame);
    for (const char* s : c.shown) EXPECT_TRUE(mm.at(s).visible) << s;
    for (const char* h : c.hidden) EXPECT_FALSE(mm.at(h).visible) << h;
  }
  // The mirror takes no touch: a tap on it opens its close-up.
  fresh();
  set("swap1");
  show("f5");
  play("tap dor6/dor/m2/mm\nwait 1000\n");
  EXPECT_EQ(var().TopCount, 2);
}

// ---- the dial ----

TEST_F(Puzzles, TheDialStartsOnItsStartPositionsAndTakesStepOneInTwoAndOnePresses) {
  fresh();
  show("f2", 1);
  EXPECT_EQ(label("Fwd1"), "a5");
  EXPECT_EQ(label("Bwd1"), "a3");
  EXPECT_EQ(step(), 1);
  // The pair of step 2 while on step 1 does nothing.
  turn("m1", 5);
  // Traced: five presses of m1 take a5 through a6, a1, a2 and a3 to a4; four of t1 take a3 through
  // a4, a5 and a6 to a1. Together a4 and a1 are the pair of step 2.
  turn("t1", 4);
  EXPECT_EQ(label("Fwd1"), "a4");
  EXPECT_EQ(label("Bwd1"), "a1");
  // A refused pair does not advance the indicator, and no mark plays, so input stays on.
  install();
  EXPECT_EQ(step(), 1);
  EXPECT_FALSE(ads().inputLocked());
  // The reset puts the wheels back and keeps the step.
  play(std::string("tap ") + kDial + "/reset\n");
  EXPECT_EQ(label("Fwd1"), "a5");
  EXPECT_EQ(label("Bwd1"), "a3");
  EXPECT_EQ(step(), 1);
  turn("m1", 2);  // a6, then through the wrap to a1
  turn("t1", 1);
  // Position a1 is on frame 1, so this shows that the wheel jumped back to its start after a6.
  EXPECT_EQ(at(std::string(kDial) + "/Fwd1").currentFrame(), 1);
  EXPECT_EQ(label("Fwd1"), "a1");
  EXPECT_EQ(label("Bwd1"), "a4");
  install();
  EXPECT_EQ(step(), 2);
  EXPECT_FALSE(ads().inputLocked());
}

TEST_F(Puzzles, APressTurnsItsWheelOnePositionInTenFramesWithInputOff) {
  fresh();
  show("f2", 1);
  Clip& fwd = at(std::string(kDial) + "/Fwd1");
  // From a5 (41) to a6 (50): nine frames on this wheel; then ten through the wrap.
  const struct { int from, frames, to; } turns[] = {{41, 9, 50}, {50, 10, 1}, {1, 10, 11}};
  // Each turn begins where the last one ended, so the rows have to stay in this order: 41 to 50,
  // 50 to 1, 1 to 11.
  for (const auto& t : turns) {
    EXPECT_EQ(fwd.currentFrame(), t.from);
    play(std::string("tap ") + kDial + "/m1\n");
    EXPECT_TRUE(ads().inputLocked());
    // FrwdClicked marks a turn of the m1 wheel as under way, apart from the input lock.
    EXPECT_TRUE(at(kDial).behaviourAs<DialPuzzle>()->FrwdClicked);
    // Stops one frame short of the position: the lock must still hold there and be released by the
    // very next frame.
    play("frames " + std::to_string(t.frames - 1) + "\n");
    EXPECT_TRUE(ads().inputLocked());
    play("frames 1\n");
    EXPECT_EQ(fwd.currentFrame(), t.to);
    EXPECT_FALSE(ads().inputLocked());
    EXPECT_FALSE(at(kDial).behaviourAs<DialPuzzle>()->turning());
    // Three more frames show that the wheel has stopped and does not run on past its position.
    play("frames 3\n");
    EXPECT_EQ(fwd.currentFrame(), t.to);
  }
  EXPECT_EQ(at(std::string(kDial) + "/Bwd1").currentLabel(), "a3");
}

// Input is one state for the whole game: whatever switches it on while a
// wheel turns (a fade's end, say), a press on the other wheel's button
// starts nothing, and the turning wheel still comes to rest on a position.
TEST_F(Puzzles, OnlyOneWheelTurnsAtATime) {
  fresh();
  show("f2", 1);
  auto* dial = at(kDial).behaviourAs<DialPuzzle>();
  // Runs both ways round: first is the button pressed first, second the one tried during its turn,
  // and moves the wheel that first drives.
  for (const auto& [first, second, moves] : {std::tuple{"m1", "t1", "Fwd1"}, std::tuple{"t1", "m1", "Bwd1"}}) {
    const std::string still = std::string(moves) == "Fwd1" ? "Bwd1" : "Fwd1";
    const std::string stillAt = label(still.c_str());
    const std::string movesFrom = label(moves);
    play(std::string("tap ") + kDial + "/" + first + "\nframes 2\n");
    // Switches input on in mid-turn. The lock can no longer stop the second press, so the dial's
    // own turning state has to refuse it.
    ads().EnabledFunc();
    play(std::string("tap ") + kDial + "/" + second + "\nwait 600\n");
    EXPECT_EQ(label(still.c_str()), stillAt) << first;
    EXPECT_NE(label(moves), movesFrom) << first;
    for (const char* wheel : {"Fwd1", "Bwd1"}) {
      Clip& w = at(std::string(kDial) + "/" + wheel);
      // A wheel stopped between positions would still report the label before it, so the label's
      // own frame is compared with the current one.
      EXPECT_EQ(w.frameOfLabel(w.currentLabel()), w.currentFrame()) << wheel << " rests between two positions";
    }
    EXPECT_FALSE(dial->turning());
    EXPECT_FALSE(ads().inputLocked());
  }
}

// The presses on m1 and t1 that each step needs, from the start positions.
constexpr int kDialPresses[][2] = {{2, 1}, {3, 3}, {2, 2}, {5, 5}, {3, 4}, {1, 5}};

TEST_F(Puzzles, EachRightPairMarksItsStepAndLeavingStartsOverOnStepOne) {
  fresh();
  show("f2", 1);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // The presses count from where the step before left the wheels, not from the start: a5 and a3
    // become a1 and a4, then a4 and a1, then a6 and a3.
    turn("m1", kDialPresses[k - 1][0]);
    turn("t1", kDialPresses[k - 1][1]);
    // The expected pair is read from the house's own table, so the presses above and the table
    // must agree.
    const DialRow& dial = ads().house().dials()[0];
    EXPECT_EQ(label("Fwd1"), dial.steps[k - 1].first);
    EXPECT_EQ(label("Bwd1"), dial.steps[k - 1].second);
    play(std::string("tap ") + kDial + "/install\n");
    EXPECT_TRUE(ads().inputLocked());  // while the mark plays
    play("wait 900\n");
    EXPECT_FALSE(ads().inputLocked());
    EXPECT_EQ(step(), k + 1);
  }
  // Leaving a half-done dial keeps nothing: both the step and the wheels start over, and the
  // puzzle flag stays unset.
  play("tap dor3/Down_btn\nwait 1000\ntap dor3/dor/m1\nwait 1000\n");
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(label("Fwd1"), "a5");
  EXPECT_EQ(label("Bwd1"), "a3");
  EXPECT_FALSE(var().puzzle);
}

TEST_F(Puzzles, TheWholeDialFromTheStartSetsBothFlagsAndTheStickIsTaken) {
  fresh();
  show("f2", 1);
  for (const auto& p : kDialPresses) {
    turn("m1", p[0]);
    turn("t1", p[1]);
    install();
  }
  EXPECT_TRUE(var().puzzle);
  EXPECT_TRUE(var().NumberDone);
  // After the last step the box moves on to "a3" and the dial is removed, so kDial no longer leads
  // to a clip from here on.
  Clip& holder = at("dor3/dor/m1/box");
  EXPECT_EQ(holder.currentLabel(), "a3");
  EXPECT_FALSE(holder.find("dial"));
  EXPECT_FALSE(ads().inputLocked());
  play("press dor3/dor/m1/box/stick_2\nrelease\nwait 1500\n");
  EXPECT_EQ(var().stick2, 1);
  EXPECT_EQ(ads().array, std::vector<int>({9}));
  // Retired once its stick is taken.
  play("tap dor3/Down_btn\nwait 1000\n");
  EXPECT_FALSE(wall("dor3")->offeredNow(1));
}

// ---- the phone ----

TEST_F(Puzzles, FiveSpotsLightTheirSymbolsAndThePhoneComesOutAbout3300MsAfterTheFifth) {
  fresh();
  show("f4", 6);
  Clip& phone = at(kPhone);
  // Not in number order, so each symbol is shown to follow the number of its spot and not the
  // count of taps. Spot 4 comes last, and its tap starts the final animation, so it is checked
  // after the loop.
  const int order[] = {5, 1, 3, 2, 4};
  std::vector<int> lit;
  for (int k : order) {
    play(std::string("tap ") + kPhone + "/d" + std::to_string(k) + "\n");
    EXPECT_TRUE(ads().inputLocked());
    EXPECT_EQ(phone.behaviourAs<PhonePuzzle>()->ss(), k);
    if (k != 4) {
      // Longer than the 900 ms a spot takes to vanish, during which input is off.
      play("wait 1000\n");
      EXPECT_FALSE(ads().inputLocked());
      lit.push_back(k);
      for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(phone.at("s" + std::to_string(s)).currentFrame(),
                  std::find(lit.begin(), lit.end(), s) != lit.end() ? 2 : 1)
            << s;
    }
  }
  // A tapped spot is done with.
  EXPECT_FALSE(phone.at("d5").hasHandler(platform::EventType::Tap, "FunCall"));
  play("wait 950\n");
  EXPECT_FALSE(ads().inputLocked());  // on again during the final animation
  EXPECT_EQ(phone.at("s4").currentFrame(), 2);
  // Counted from the fifth tap, 950 + 2250 makes 3200 ms with the phone still shut; the 200 ms
  // below bring it to 3400 ms with the phone out. The change has to fall between the two.
  play("wait 2250\n");
  EXPECT_EQ(phone.currentFrame(), 1);
  play("wait 200\n");
  EXPECT_EQ(phone.currentFrame(), 2);
  EXPECT_TRUE(var().hidden);
  play(std::string("tap ") + kPhone + "/phone\nwait 1500\n");
  EXPECT_TRUE(var().phone_taken);
  EXPECT_EQ(ads().array, std::vector<int>({41}));
}

TEST_F(Puzzles, LeavingAfterThreeSpotsShowsAllFiveAgainUnlit) {
  fresh();
  show("f4", 6);
  // Three of five spots are not recorded in any flag, so they cannot survive leaving the close-up.
  for (int k : {1, 2, 3}) play(std::string("tap ") + kPhone + "/d" + std::to_string(k) + "\nwait 1000\n");
  play("tap dor5/Down_btn\nwait 1000\ntap dor5/dor/m6\nwait 1000\n");
  Clip& phone = at(kPhone);
  EXPECT_EQ(phone.currentFrame(), 1);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(phone.at("s" + std::to_string(k)).currentFrame(), 1) << k;
    Clip& d = phone.at("d" + std::to_string(k));
    // A tapped spot has faded away and lost its FunCall handler, so a fresh one has to be visible,
    // fully opaque and listening.
    EXPECT_TRUE(d.visible && d.alpha == 1 && d.hasHandler(platform::EventType::Tap, "FunCall")) << k;
  }
  EXPECT_FALSE(var().hidden);
}

TEST_F(Puzzles, TheFinalAnimationLeavesAFlightElsewhereInTheGameToFinish) {
  fresh();
  show("f4", 6);
  for (int k = 1; k <= 4; ++k) play(std::string("tap ") + kPhone + "/d" + std::to_string(k) + "\nwait 1000\n");
  play(std::string("tap ") + kPhone + "/d5\nwait 500\n");
  // A pick-up 500 ms after the fifth tap is still flying when the final
  // animation begins at 910 ms.
  ads().subtakeInv(16);
  // Now 1100 ms after the fifth tap: the final animation has begun, yet the clip that carries the
  // flight is still on stage at 450. At -500 it is parked off stage, its flight done.
  play("wait 600\n");
  EXPECT_EQ(root().at("called").x, 450);
  play("wait 1000\n");
  EXPECT_EQ(root().at("called").x, -500);
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_EQ(ads().array, std::vector<int>({16}));
  // The item must have landed level with the strip's first place, which a flight cut short would
  // not reach.
  EXPECT_EQ(at("pannals/content/md16").y, at("pannals/content/nn0").y);
  // Brings the total to 4100 ms after the fifth tap, well past the 3300 ms the phone needs.
  play("wait 2000\n");
  EXPECT_EQ(at(kPhone).currentFrame(), 2);
}

// The fifth spot vanishes in 900 ms and the final animation starts 910 ms
// after its tap, but tweens move on at stage frames: whatever frame the tap
// falls near, the fifth symbol lights and input comes back.
TEST_F(Puzzles, TheFifthSymbolLightsWhereverTheFramesFall) {
  for (int offset : {0, 5, 12, 20, 28}) {
    SCOPED_TRACE(offset);
    fresh();
    show("f4", 6);
    for (int k = 1; k <= 4; ++k) play(std::string("tap ") + kPhone + "/d" + std::to_string(k) + "\nwait 1000\n");
    // Stepping one frame first sets a known starting point, so the offset alone decides where
    // between two frames the tap falls. The 950 ms end 40 ms after the final animation starts.
    play("frames 1\nwait " + std::to_string(offset) + "\ntap " + kPhone + "/d5\nwait 950\n");
    EXPECT_EQ(at(std::string(kPhone) + "/s5").currentFrame(), 2);
    EXPECT_FALSE(ads().inputLocked());
    play("wait 2500\n");
    EXPECT_EQ(at(kPhone).currentFrame(), 2);
  }
}

TEST_F(Puzzles, LeavingDuringTheFinalAnimationStillBringsThePhoneOut) {
  fresh();
  show("f4", 6);
  for (int k = 1; k <= 5; ++k) play(std::string("tap ") + kPhone + "/d" + std::to_string(k) + "\nwait 1000\n");
  // Leaves 1300 ms after the fifth tap, inside the animation that runs from 910 ms to about 3300
  // ms.
  play("wait 300\ntap dor5/Down_btn\nwait 1000\n");
  // The flag is already set about 2300 ms after the fifth tap, before the animation would have run
  // its course. The close-up opened later takes the open state from it.
  EXPECT_TRUE(var().hidden);
  play("wait 3000\ntap dor5/dor/m6\nwait 1000\n");
  EXPECT_EQ(at(kPhone).currentFrame(), 2);
  EXPECT_TRUE(at(std::string(kPhone) + "/phone").buttonMode);
}

// ---- the tap sequence ----

struct TapCase {
  const char* name;
  // Sets clue1 before the chest is shown.
  bool clue;
  std::vector<int> taps;
  // Also the value countclick must have at the end.
  bool solves;
};

TEST_F(Puzzles, TheTapSequenceTakesItsEightTapsOnlyWithTheClueAndNeverAfterAWrongTap) {
  const TapCase cases[] = {
      {"the order, with the clue", true, {4, 2, 3, 1, 2, 3, 1, 4}, true},
      {"the order, without the clue", false, {4, 2, 3, 1, 2, 3, 1, 4}, false},
      {"a ninth tap after it, without the clue", false, {4, 2, 3, 1, 2, 3, 1, 4, 4}, false},
      {"a wrong first tap, then the order", true, {1, 4, 2, 3, 1, 2, 3, 1, 4}, false},
      {"one tap short", true, {4, 2, 3, 1, 2, 3, 1}, false},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    if (c.clue) set("clue1");
    // Puts item 10 straight into the strip's list; layOutAtOnce() then makes the strip match it.
    // Solving the chest has to use the item up, and failing has to leave it.
    ads().array = {10};
    ads().strip().layOutAtOnce();
    show("f3", 3);
    play(std::string("tap ") + kChest + "/cc\n");
    Clip& chest = at(kChest);
    EXPECT_EQ(chest.currentFrame(), 2);
    std::vector<std::string> entered;
    for (int k : c.taps) {
      // The wait goes before each tap but the first, so no time passes after the last one and the
      // checks below meet the chest just as it opens.
      if (!entered.empty()) play("wait 250\n");
      play(std::string("tap ") + kChest + "/d" + std::to_string(k) + "\n");
      entered.push_back("d" + std::to_string(k));
      // While the chest stays shut, str() holds the whole entry, wrong taps included. That is why
      // a wrong first tap spoils the right eight that follow it. Solving moves the chest off frame
      // 2, and its entry is no longer looked at.
      if (chest.currentFrame() == 2) {
        EXPECT_EQ(chest.behaviourAs<TapSequence>()->str(), entered);
      }
    }
    EXPECT_EQ(var().countclick, c.solves);
    if (!c.solves) {
      EXPECT_EQ(chest.currentFrame(), 2);
      EXPECT_EQ(ads().array, std::vector<int>({10}));
      continue;
    }
    EXPECT_TRUE(ads().inputLocked());
    EXPECT_TRUE(ads().array.empty());  // item 10 left the strip as it opened
    play(std::string("until frame ") + kChest + " 10 within 1000\nframes 2\n");
    EXPECT_FALSE(ads().inputLocked());
    play(std::string("tap ") + kChest + "/hammer\nwait 1500\n");
    EXPECT_TRUE(var().hammer_taken);
    EXPECT_EQ(ads().array, std::vector<int>({20}));
  }
}

TEST_F(Puzzles, AfterTheClueIsSeenTheChestShownAnewTakesAFreshEntry) {
  fresh();
  show("f3", 3);
  play(std::string("tap ") + kChest + "/cc\n");
  for (int k : {4, 2, 3, 1, 2, 3, 1, 4}) play(std::string("tap ") + kChest + "/d" + std::to_string(k) + "\nwait 250\n");
  EXPECT_FALSE(var().countclick);
  set("clue1");
  // The old entry of eight is still held, so this tap makes it nine. Getting the clue does not
  // judge that entry again; the chest has to be left and reopened, which empties it.
  play(std::string("tap ") + kChest + "/d4\nwait 250\n");
  EXPECT_FALSE(var().countclick);
  play("tap dor4/Down_btn\nwait 1000\ntap dor4/dor/m3\nwait 1000\n");
  play(std::string("tap ") + kChest + "/cc\n");
  EXPECT_TRUE(at(kChest).behaviourAs<TapSequence>()->str().empty());
  for (int k : {4, 2, 3, 1, 2, 3, 1, 4}) play(std::string("tap ") + kChest + "/d" + std::to_string(k) + "\nwait 250\n");
  EXPECT_TRUE(var().countclick);
}

TEST_F(Puzzles, ATappedButtonShowsItsNextPictureAndGlowsFor200Ms) {
  fresh();
  show("f3", 3);
  play(std::string("tap ") + kChest + "/cc\n");
  Clip& d2 = at(std::string(kChest) + "/d2");
  EXPECT_EQ(d2.currentFrame(), 1);
  play(std::string("tap ") + kChest + "/d2\n");
  EXPECT_EQ(d2.currentFrame(), 2);
  EXPECT_TRUE(glows(d2));
  EXPECT_EQ(d2.filters.front(), puzzleGlow());
  // 150 of the 200 ms have gone, so the glow is still on and the next tap falls inside it.
  play("wait 150\n");
  EXPECT_TRUE(glows(d2));
  // A second tap within the glow keeps it for another 200 ms.
  play(std::string("tap ") + kChest + "/d2\nwait 150\n");
  EXPECT_EQ(d2.currentFrame(), 3);
  // Now 300 ms after the first tap and 150 ms after the second: the first tap's time is up, so the
  // glow is here because the second tap restarted it. The 60 ms below pass the second tap's 200
  // ms.
  EXPECT_TRUE(glows(d2));
  play("wait 60\n");
  EXPECT_FALSE(glows(d2));
  // None past its last picture.
  play(std::string("tap ") + kChest + "/d2\nwait 250\n");
  EXPECT_EQ(d2.currentFrame(), d2.totalFrames());
}

TEST_F(Puzzles, TheButtonsStandTwoByTwoAsTheCluePageDrawsThem) {
  fresh();
  show("f3", 3);
  play(std::string("tap ") + kChest + "/cc\n");
  // Centres are taken in stage coordinates, so they can be compared whatever the nesting or scale
  // of the clips.
  auto centre = [&](int k) { return at(std::string(kChest) + "/d" + std::to_string(k)).stageBounds().centre(); };
  EXPECT_LT(centre(1).x, centre(2).x);
  EXPECT_LT(centre(3).x, centre(4).x);
  EXPECT_NEAR(centre(1).x, centre(3).x, 1);
  EXPECT_NEAR(centre(2).x, centre(4).x, 1);
  // With the checks above this fixes the layout: d1 and d2 on top, d3 and d4 beneath, each to
  // within one unit.
  EXPECT_LT(centre(1).y, centre(3).y);
  EXPECT_NEAR(centre(1).y, centre(2).y, 1);
  EXPECT_NEAR(centre(3).y, centre(4).y, 1);
}

// ---- what a player taps ----

TEST_F(Puzzles, EveryControlOfThePuzzlesIsInReach) {
  // The banner advert at the bottom centre, the strip on the left.
  const platform::Rect banner{160, 580, 640, 60};
  struct Case {
    const char* label;
    int closeUp;
    const char* holder;
    const char* puzzle;
    std::vector<const char*> steps;  // taps that bring its controls up
    std::vector<const char*> flags;
  };
  // Each puzzle is taken in the states that show different controls: as first opened, after the
  // tap on cc where there is one, and solved where that leaves something to take.
  const Case cases[] = {
      {"f5", 2, "dor6", kCoinBox, {}, {}},        {"f5", 2, "dor6", kCoinBox, {"cc"}, {"coin_hit"}},
      {"f5", 2, "dor6", kCoinBox, {}, {"swap1"}}, {"f1", 4, "dor2", kBookcase, {}, {}},
      {"f1", 4, "dor2", kBookcase, {"cc"}, {}},   {"f1", 4, "dor2", kBookcase, {}, {"swap"}},
      {"f2", 1, "dor3", kDial, {}, {}},           {"f4", 6, "dor5", kPhone, {}, {}},
      {"f4", 6, "dor5", kPhone, {}, {"hidden"}},  {"f3", 3, "dor4", kChest, {}, {}},
      {"f3", 3, "dor4", kChest, {"cc"}, {}},      {"f3", 3, "dor4", kChest, {}, {"countclick"}},
  };
  for (const Case& c : cases) {
    // A puzzle appears in several rows, so the numbers of steps and flags tell its rows apart in a
    // failure.
    SCOPED_TRACE(std::string(c.puzzle) + " " + std::to_string(c.steps.size()) + " " + std::to_string(c.flags.size()));
    fresh();
    for (const char* f : c.flags) set(f);
    show(c.label, c.closeUp);
    for (const char* s : c.steps) play(std::string("tap ") + c.puzzle + "/" + s + "\n");
    // Measured once the close-up is open, since its way back must not lie under any control.
    const platform::Rect back = at(std::string(c.holder) + "/Down_btn").stageBounds();
    int controls = 0;
    std::function<void(Clip&)> walk = [&](Clip& clip) {
      for (const auto& k : clip.children()) {
        // A hidden clip is skipped with all it holds, as nothing inside it can be tapped.
        if (!k->visible) continue;
        if (k->buttonMode) {
          ++controls;
          const platform::Rect b = k->stageBounds();
          // Keeps 100 units clear on the left for the strip; each control must also be at least 60
          // units on its shorter side.
          EXPECT_GE(b.x, 100) << k->path();
          EXPECT_FALSE(b.intersects(banner)) << k->path();
          EXPECT_FALSE(b.intersects(back)) << k->path();
          EXPECT_GE(std::min(b.w, b.h), 60) << k->path();
        }
        // The walk goes on into buttons too, so a control nested in another is checked as well.
        walk(*k);
      }
    };
    walk(at(c.puzzle));
    // Without this, a state that offered no control at all would pass, because the walk would have
    // nothing to check.
    EXPECT_GT(controls, 0);
  }
}

}  // namespace
}  // namespace velmoss

namespace velmoss {
namespace {

// The fewest swaps from the start pictures to every tile in place, over the
// partner table (a search over the arrangements).
int fewestSwaps(const SwapRow& r) {
  const std::vector<int>& start = r.start;
  std::vector<int> goal(r.tiles());
  for (int k = 0; k < r.tiles(); ++k) goal[k] = k + 1;
  // Maps each arrangement reached to its number of swaps, and doubles as the record of what has
  // been queued.
  std::map<std::vector<int>, int> seen{{start, 0}};
  std::vector<std::vector<int>> queue{start};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // A copy, not a reference: push_back below may move the queue's storage while this arrangement
    // is still in use.
    const std::vector<int> now = queue[i];
    // Arrangements leave the queue in order of their swap counts, so the first time the goal comes
    // up its count is the smallest.
    if (now == goal) return seen[now];
    for (int a = 1; a <= r.tiles(); ++a)
      for (int b = a + 1; b <= r.tiles(); ++b) {
        if (!r.isPartner(a, b)) continue;
        std::vector<int> next = now;
        std::swap(next[a - 1], next[b - 1]);
        // emplace() refuses an arrangement already met, so each is queued once, with its lowest
        // count. This also ends the search: five tiles have at most 120 arrangements, six at most
        // 720.
        if (seen.emplace(next, seen[now] + 1).second) queue.push_back(next);
      }
  }
  // The queue ran dry: the goal cannot be reached through these partners from this start.
  return -1;
}

TEST(SwapRows, PartnersGoBothWaysAndTheRowsNeedSevenAndThreeSwaps) {
  const House& h = testing_support::realHouse();
  ASSERT_EQ(h.swaps().size(), 2u);
  for (const SwapRow& r : h.swaps()) {
    SCOPED_TRACE(std::string(r.name));
    std::vector<int> pictures = r.start;
    std::sort(pictures.begin(), pictures.end());
    // Each picture from 1 to the number of tiles must occur exactly once; with one doubled or
    // absent the row could not be put in place.
    for (int k = 1; k <= r.tiles(); ++k) EXPECT_EQ(pictures[k - 1], k);
    // Players may tap a pair in either order, while fewestSwaps() asks for a < b alone, so the
    // table has to be symmetric for both to agree.
    for (int a = 1; a <= r.tiles(); ++a)
      for (int b = 1; b <= r.tiles(); ++b) EXPECT_EQ(r.isPartner(a, b), r.isPartner(b, a)) << a << " " << b;
    EXPECT_FALSE(r.isPartner(1, 1));
    // What it offers at rest is named as the catalogue names it.
    for (const std::string& p : r.offers) EXPECT_NE(h.pickUp(p).item, nullptr) << p;
  }
  const SwapRow* book = House::named(h.swaps(), "BookSwap");
  const SwapRow* coins = House::named(h.swaps(), "CoinBox");
  // Stops the test here if a row was renamed, before the pointers are used.
  ASSERT_TRUE(book && coins);
  EXPECT_EQ(h.pickUp(book->offers[0]).item->id, 11);
  EXPECT_EQ(h.pickUp(coins->offers[0]).item->id, 30);
  // The coin box has a stage of slots on frame 2 before its tiles on frame 3; the bookcase goes
  // straight to its tiles on frame 2.
  EXPECT_EQ(coins->slotFrame(), 2);
  EXPECT_EQ(coins->tileFrame(), 3);
  EXPECT_EQ(book->tileFrame(), 2);
  EXPECT_EQ(fewestSwaps(*coins), 7);
  EXPECT_EQ(fewestSwaps(*book), 3);
}

TEST(PuzzleChecks, ASymbolThatDoesNotFitItsPuzzleIsRefusedNamingThePlace) {
  auto scene = [](const std::string& symbols) { return R"({"symbols": [)" + symbols + "]}"; };
  const std::string tile = R"({"name": "Tile", "frames": 5})";
  // Builds a box whose labels, number of tiles and symbol of m1 can each be spoiled alone. The
  // other tiles keep "Tile", so a misfit there is reported against m1.
  auto coinBox = [&](const std::string& labels, int tiles, const std::string& tileSym) {
    std::string kids = R"({"name": "cc", "frames": 1}, {"name": "hit", "frames": 2})";
    for (int k = 1; k <= 5; ++k)
      kids += R"(, {"name": "d)" + std::to_string(k) + R"(", "symbol": "Tile", "frames": 2})";
    for (int k = 1; k <= tiles; ++k)
      kids += R"(, {"name": "m)" + std::to_string(k) + R"(", "symbol": ")" + (k == 1 ? tileSym : "Tile") +
              R"(", "frames": 3})";
    for (int k = 1; k <= 4; ++k) kids += R"(, {"name": "battery_)" + std::to_string(k) + R"(", "frames": 9})";
    return R"({"name": "Box", "class": "CoinBox", "frames": 9, "labels": )" + labels + R"(, "children": [)" + kids +
           "]}";
  };
  auto wheel = [](const std::string& labels, int frames) {
    return R"({"name": "Wheel", "class": "DialWheel", "frames": )" + std::to_string(frames) + R"(, "labels": )" +
           labels + "}";
  };
  // The same positions as on the real wheel. The step from a5 to a6 is 9 frames, not 10, so
  // positions have to be read from labels and not worked out.
  const std::string six = R"({"a1": 1, "a2": 11, "a3": 21, "a4": 31, "a5": 41, "a6": 50})";
  // The dial with its indicator of `steps` frames.
  auto dial = [](int steps) {
    // Yields two symbols, the indicator and the dial that uses it. The dial's wheels refer to
    // "Wheel", so the scene needs that symbol as well.
    std::string kids;
    for (const char* n : {"m1", "t1", "move1", "round1", "move2", "round2", "install", "reset"})
      kids += R"({"name": ")" + std::string(n) + R"("},)";
    return R"({"name": "Steps", "class": "DialSteps", "frames": )" + std::to_string(steps) +
           R"(, "children": [{"name": "aa"}]}, {"name": "Dial", "class": "DialPuzzle", "frames": 2, "children": [)" +
           kids +
           R"({"name": "Fwd1", "symbol": "Wheel"}, {"name": "Bwd1", "symbol": "Wheel"}, {"name": "ss", "symbol": "Steps"}]})";
  };
  // One scene and the full message expected for it; the message names the file, the symbol and the
  // part at fault.
  struct Case {
    std::string scene;
    std::string says;
  };
  // Traced: tiles show on frame 3 and the box opens after them, so "a3" on frame 4 leaves no room
  // to open first. A wheel with a6 on frame 50 needs a frame 51 for the wrap, and a dial of 6
  // steps needs 6 + 1 = 7 indicator frames.
  const Case cases[] = {
      {scene(tile + "," + coinBox(R"({"a3": 9})", 5, "Tile")), ""},
      {scene(tile + "," + coinBox(R"({"a3": 4})", 5, "Tile")),
       "p.json: symbol 'Box': labels: \"a3\" is on frame 4, the swap puzzle CoinBox opens after its tiles on frame 3 "
       "and rests after"},
      {scene(tile + "," + coinBox(R"({"a3": 9})", 4, "Tile")),
       "p.json: symbol 'Box': children: no m5 on frame 3, where the swap puzzle CoinBox shows a tile"},
      {scene(tile + R"(, {"name": "Short", "frames": 3},)" + coinBox(R"({"a3": 9})", 5, "Short")),
       "p.json: symbol 'Short': frames: m1 of 'Box' shows pictures 1 to 5, the symbol has 3"},
      {scene(wheel(six, 60)), ""},
      {scene(wheel(R"({"a1": 1, "a2": 11, "a3": 21, "a5": 41, "a6": 50})", 60)),
       "p.json: symbol 'Wheel': labels: a wheel rests on \"a4\", which it lacks"},
      {scene(wheel(six, 50)),
       "p.json: symbol 'Wheel': frames: a wheel needs a wrap frame after \"a6\" (frame 50), the symbol has 50"},
      {scene(wheel(six, 60) + "," + dial(6)),
       "p.json: symbol 'Dial': children: ss: the indicator 'Steps' has 6 frames; the dial's 6 steps need a frame each "
       "and its solved frame 7"},
      {scene(wheel(six, 60) + "," + dial(7)), ""},
      {scene(R"({"name": "Mark", "class": "DialStepMark", "frames": 3})"),
       "p.json: symbol 'Mark': frames: a step mark plays from frame 2, switches input on again and then ends, the "
       "symbol "
       "has 3"},
      {scene(R"({"name": "Chest", "class": "TapSequence", "frames": 10, "labels": {"a3": 10}, "children": [
                 {"name": "cc", "frames": 1}, {"name": "d1", "frames": 2}, {"name": "d2", "frames": 2},
                 {"name": "d3", "frames": 2}, {"name": "hammer", "frames": 10}]})"),
       "p.json: symbol 'Chest': children: no d4 on frame 2, where the chest offers its buttons"},
  };
  for (const Case& c : cases)
    testing_support::expectCheckSays("p.json", c.scene, c.says, [](const platform::Library& lib) {
      // Scenes are held against the real house's rows, so the numbers of tiles and steps in the
      // messages come from there and change with it.
      return checkPuzzles(lib, testing_support::realHouse());
    });
}

}  // namespace
}  // namespace velmoss
