/*
 * Runs a swap puzzle as actions on the frames of one clip: closed, optional coin slots, tiles,
 * opening, rest. Frame 1 and the tile frame ask the record first and jump to the rest frame when
 * the puzzle is already solved. On the tile frame each tap goes through fun1, which pairs two
 * tiles and starts two slides; when the second slide ends, endFun exchanges the pictures and
 * checkFun looks at the order. These handlers share the selection, the slide count and the tile
 * list, which MoveFun1 resets whenever it offers the tiles.
 */
#include "scenes/swap_puzzle.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "context/context.hpp"
#include "scenes/offer.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

// A swap slides the two tiles across in this time.
constexpr auto kSlide = 0.4s;
// A cancelled selection keeps its outline this long.
constexpr auto kGlowAfterCancel = 50ms;
// Solved, the puzzle plays its opening from here (for the coin box, whose
// tiles stand on this frame, it plays on without showing them anew).
constexpr int kOpensFrom = 3;

// A selected tile also stands a little larger, so the selection reads at a
// glance on a small screen.
constexpr double kLift = 1.08;

// The scale is set outright, not multiplied, so repeated calls do not add up; switching off puts
// both axes at 1.
void highlight(Clip& tile, bool on) {
  setGlow(tile, on);
  tile.scaleX = tile.scaleY = on ? kLift : 1;
}

// Names count from 1 and the row's lists from 0, so tile m3 starts on picture start[2].
std::string tileName(int k) { return "m" + std::to_string(k); }
std::string slotName(int k) { return "d" + std::to_string(k); }

}  // namespace

// ---- the puzzle ----

SwapPuzzle::SwapPuzzle(Clip& c, const SwapRow& row) : row_(row) {
  // Must be set before restFrame() is called below, which looks up its label through this pointer.
  clip = &c;
  c.setFrameAction(1, [this] {
    clip->stop();
    const MyVar* var = recordOf(*clip);
    if (var && var->*row_.solved) return clip->gotoAndStop(restFrame());
    clickfun1();
  });
  if (row.slotFrame()) c.setFrameAction(row.slotFrame(), [this] { slots(); });
  c.setFrameAction(row.tileFrame(), [this] { tilesFrame(); });
  // The opening: from the frame after the tiles to the one before the rest.
  c.setFrameAction(row.tileFrame() + 1, [this] {
    if (auto* input = contextOf<InputLock>(*clip)) input->DisabledFunc();
  });
  c.setFrameAction(restFrame() - 1, [this] {
    if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  });
  c.setFrameAction(restFrame(), [this] { rest(); });
}

// The label decides where the puzzle rests, so the length of the opening is left to the scene.
int SwapPuzzle::restFrame() const { return clip->frameOfLabel("a3"); }

void SwapPuzzle::clickfun1() {
  Clip& cc = clip->at("cc");
  cc.buttonMode = true;
  cc.on(EventType::Tap, "cc_fun1", [this](InputEvent&) { cc_fun1(); });
}

void SwapPuzzle::cc_fun1() {
  // Only the closed frame answers; on a later frame the same tap would throw the puzzle back to
  // frame 2.
  if (clip->currentFrame() == 1) clip->gotoAndStop(2);
}

void SwapPuzzle::slots() {
  clip->stop();
  const MyVar* var = recordOf(*clip);
  if (!var) return;
  const MyVar& v = *var;
  // slotsDone may be null, so it is tested before it is used on the record; such a row is not sent
  // on from here.
  if (row_.slotsDone && v.*row_.slotsDone) return clip->gotoAndStop(row_.tileFrame());
  for (int k = 1; k <= static_cast<int>(row_.slots.size()); ++k) {
    Clip& slot = clip->at(slotName(k));
    // Slots share the tiles' start pictures: slot 2 shows start[1], and is visible only once its
    // own flag is set.
    slot.gotoAndStop(row_.start[k - 1]);
    slot.visible = v.*row_.slots[k - 1];
  }
}

void SwapPuzzle::tilesFrame() {
  clip->stop();
  const MyVar* var = recordOf(*clip);
  if (!var) return;
  if (var->*row_.solved) return clip->gotoAndStop(restFrame());
  MoveFun1();
}

// Rebuilds the puzzle from the row, so tiles left half sorted begin at their start pictures again
// the next time they are shown.
void SwapPuzzle::MoveFun1() {
  tiles_.clear();
  clearSelection();
  correctCount_ = 0;
  for (int k = 1; k <= row_.tiles(); ++k) {
    ClipPtr t = clip->find(tileName(k));
    if (!t) {
      clip->at(tileName(k));  // reported: the scene lacks it
      continue;
    }
    t->gotoAndStop(row_.start[k - 1]);
    highlight(*t, false);
    t->buttonMode = true;
    t->on(EventType::Tap, "fun1", [this, k](InputEvent&) { fun1(k); });
    // The place is read before any slide and becomes the home that endFun() returns the tile to.
    tiles_.push_back({t, k, t->x, t->y, t->currentFrame()});
  }
}

// Searches by number because a tile missing from the scene leaves a gap, so tile `num` need not be
// at num - 1.
SwapPuzzle::Tile* SwapPuzzle::tile(int num) {
  for (auto& t : tiles_)
    if (t.num == num) return &t;
  return nullptr;
}

void SwapPuzzle::clearSelection() {
  temp_ = 0;
  second_ = 0;
  GlowCount_ = 0;
}

// With tile 2 selected, a tap on 4 swaps the two if the row makes them partners; a tap on 2 again,
// or on a tile that is no partner, cancels.
void SwapPuzzle::fun1(int num) {
  Tile* t = tile(num);
  InputLock* input = contextOf<InputLock>(*clip);
  if (!t || !input) return;
  GlowCount_ += 1;
  bool accepted = false;
  if (temp_ == 0) {
    temp_ = num;
    highlight(*t->clip, true);
    GlowCount_ = 1;
  } else if (second_ == 0) {
    GlowCount_ = 2;
    Tile* first = tile(temp_);
    if (first && num != temp_ && row_.isPartner(temp_, num)) {
      accepted = true;
      second_ = num;
      first->fm = first->clip->currentFrame();
      t->fm = t->clip->currentFrame();
      highlight(*t->clip, true);
      input->DisabledFunc();
      // All four coordinates are read before either slide starts, so each tile heads for the place
      // the other one stood on.
      const double ax = first->clip->x, ay = first->clip->y;
      const double bx = t->clip->x, by = t->clip->y;
      first->clip->tweenTo({{Prop::X, bx}, {Prop::Y, by}}, kSlide, [this] { endFun(); });
      t->clip->tweenTo({{Prop::X, ax}, {Prop::Y, ay}}, kSlide, [this] { endFun(); });
    }
  }
  // A tap during a swap finds both numbers set and brings the count to 3, so it neither selects,
  // swaps nor cancels.
  if (GlowCount_ == 2 && !accepted) {
    // Cancelled: the selection goes at once, so the next tap selects afresh
    // and can never swap with this tile; only its outline lingers a moment.
    checkFun();
    // clearSelection() zeroes temp_, so the number is kept for the timer, which looks the tile up
    // again instead of holding a pointer into a list that MoveFun1() may rebuild.
    const int was = temp_;
    clearSelection();
    clip->after(kGlowAfterCancel, [this, was] {
      if (was == temp_ || was == second_) return;  // selected again meanwhile
      if (Tile* w = tile(was)) highlight(*w->clip, false);
    });
  }
}

void SwapPuzzle::endFun() {
  // Both slides end here; the first only counts, so no tile is reset while the other may still be
  // moving.
  if (++correctCount_ < 2) return;
  Tile* a = tile(temp_);
  Tile* b = tile(second_);
  if (a && b) {
    for (Tile* t : {a, b}) {
      // The clips go home and trade pictures instead of places, so clip m2 stands in place 2
      // between swaps and its frame alone tells whether it is right.
      t->clip->x = t->dx;
      t->clip->y = t->dy;
      highlight(*t->clip, false);
    }
    // fm holds the pictures from before the slide, so the first line cannot spoil the second: 2
    // and 5 become 5 and 2.
    a->clip->gotoAndStop(b->fm);
    b->clip->gotoAndStop(a->fm);
  }
  // Comes before checkFun(), which takes input away again if this swap solved the puzzle.
  if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  clearSelection();
  correctCount_ = 0;
  checkFun();
}

// Runs after each swap and each cancelled selection, so when the row's needs are met only after
// the tiles are in order, cancelling a selection is enough to open it.
void SwapPuzzle::checkFun() {
  MyVar* var = recordOf(*clip);
  InputLock* input = contextOf<InputLock>(*clip);
  // The count keeps an incomplete scene from passing as solved: a missing tile is not in the list,
  // and the loop below could not notice it.
  if (!var || !input || static_cast<int>(tiles_.size()) != row_.tiles()) return;
  for (const Tile& t : tiles_)
    if (t.clip->currentFrame() != t.num) return;
  if (!row_.needs.empty() && !row_.needs.holds(*var)) return;
  for (Tile& t : tiles_) {
    t.clip->off(EventType::Tap, "fun1");
    t.clip->buttonMode = false;
  }
  input->DisabledFunc();
  var->*row_.solved = true;
  clip->gotoAndPlay(kOpensFrom);
}

void SwapPuzzle::rest() {
  clip->stop();
  const HouseData* house = contextOf<HouseData>(*clip);
  if (!house) return;
  for (const std::string& child : row_.offers) {
    ClipPtr c = clip->find(child);
    if (!c) {
      clip->at(child);  // reported: the scene lacks it
      continue;
    }
    // The house tells by the child's name whether it is a piece or an item, so one list of offers
    // can hold both.
    const bool offered = house->house().pickUp(child).piece ? offerPiece(*c) : offerItem(*c, "take");
    if (!offered) clip->at(child);
  }
}

// ---- registration and checks ----

void installSwapPuzzles(platform::Library& library, const House& house) {
  // The factory and each puzzle it makes keep a reference to the row, so the house must outlive
  // them.
  for (const SwapRow& r : house.swaps())
    library.registerBehaviour(std::string(r.name), [&r](Clip& c) { return std::make_unique<SwapPuzzle>(c, r); });
}

std::vector<std::string> checkSwapPuzzles(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const SwapRow& r : house.swaps())
    checkClass(library, r.name, "the swap puzzle " + std::string(r.name), problems, [&](const SymbolCheck& c) {
      // Every tile and coin slot shows each picture of the row.
      auto pictures = [&](const std::string& name, int frame, const char* why) {
        // An absent child is already reported by child(), so its pictures are not counted as well.
        if (!c.child(name, frame, why)) return;
        if (const platform::Symbol* s = c.childSymbol(name, frame); s && s->frames < r.tiles())
          SymbolCheck(library, *s, c.who(), problems)
              .frames(r.tiles(),
                      name + " of '" + c.symbol().name + "' shows pictures 1 to " + std::to_string(r.tiles()));
      };
      // The tiles, an opening of at least one frame, and the rest frame.
      const int rest = labelFrame(c.symbol(), "a3");
      // With the tiles on frame 3, the label must stand on 5 or later, which leaves frame 4 for
      // the opening.
      const bool restsAfter = rest >= r.tileFrame() + 2;
      if (!rest)
        c.problem("labels", "no \"a3\", where " + c.who() + " rests open");
      else if (!restsAfter)
        c.problem("labels", "\"a3\" is on frame " + std::to_string(rest) + ", " + c.who() +
                                " opens after its tiles on frame " + std::to_string(r.tileFrame()) +
                                " and rests after");
      c.child("cc", 1, "waits for the tap that opens it");
      for (int k = 1; k <= r.tiles(); ++k) pictures(tileName(k), r.tileFrame(), "shows a tile");
      if (r.slotFrame()) {
        c.child("hit", r.slotFrame(), "takes the coins");
        for (int k = 1; k <= static_cast<int>(r.slots.size()); ++k)
          pictures(slotName(k), r.slotFrame(), "shows a coin slot");
      }
      // Without a usable label the rewards are not looked for, so one misplaced label does not
      // bring a message for each of them.
      if (restsAfter)
        for (const std::string& p : r.offers) c.child(p, rest, "offers its reward");
    });
  return problems;
}

}  // namespace velmoss
