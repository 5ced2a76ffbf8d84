#include "scenes/swap_puzzle.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "scenes/offer.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/symbol_check.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

using V = MyVar;

constexpr SwapRow kRows[] = {
    // The coin box of "f5": five coins go in first, each showing the picture
    // its slot's tile starts with; then the tiles, each swapped only with its
    // neighbours; four batteries inside.
    {.name = "CoinBox",
     .tiles = 5,
     .start = {5, 3, 1, 4, 2},
     .partners = {{{2}, {1, 3}, {2, 4}, {3, 5}, {4}}},
     .solved = &V::swap1,
     .slotFrame = 2,
     .slotFlags = {&V::coin1_hit, &V::coin2_hit, &V::coin3_hit, &V::coin4_hit, &V::coin5_hit},
     .slotsDone = &V::coin_hit,
     .tileFrame = 3,
     .off = 4,
     .on = 8,
     .rest = 9,
     .pieces = {"battery_1", "battery_2", "battery_4", "battery_3"}},
    // The bookcase of "f1": six tiles in pairs, and it stays shut until the
    // gum has sealed the socket of "f4" (sclo_hit).
    {.name = "BookSwap",
     .tiles = 6,
     .start = {3, 5, 1, 6, 2, 4},
     .partners = {{{3}, {5}, {1}, {6}, {2}, {4}}},
     .needs = &V::sclo_hit,
     .solved = &V::swap,
     .tileFrame = 2,
     .off = 3,
     .on = 4,
     .rest = 5,
     .item = "book"},
};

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

void highlight(Clip& tile, bool on) {
  setGlow(tile, on);
  tile.scaleX = tile.scaleY = on ? kLift : 1;
}

std::string tileName(int k) { return "m" + std::to_string(k); }
std::string slotName(int k) { return "d" + std::to_string(k); }

}  // namespace

bool SwapRow::isPartner(int a, int b) const {
  if (a < 1 || a > tiles) return false;
  const auto& p = partners[a - 1];
  return std::find(p.begin(), p.end(), b) != p.end() && b != 0;
}

std::span<const SwapRow> swapRows() { return kRows; }

const SwapRow* swapRow(std::string_view name) {
  for (const auto& r : kRows)
    if (r.name == name) return &r;
  return nullptr;
}

// ---- the puzzle ----

SwapPuzzle::SwapPuzzle(Clip& c, const SwapRow& row) : row_(row) {
  clip = &c;
  c.setFrameAction(1, [this] {
    clip->stop();
    Ads* ads = Ads::of(*clip);
    if (ads && ads->myVar.*row_.solved) return clip->gotoAndStop(row_.rest);
    clickfun1();
  });
  if (row.slotFrame) c.setFrameAction(row.slotFrame, [this] { slots(); });
  c.setFrameAction(row.tileFrame, [this] { tilesFrame(); });
  c.setFrameAction(row.off, [this] {
    if (Ads* ads = Ads::of(*clip)) ads->DisabledFunc();
  });
  c.setFrameAction(row.on, [this] {
    if (Ads* ads = Ads::of(*clip)) ads->EnabledFunc();
  });
  c.setFrameAction(row.rest, [this] { rest(); });
}

void SwapPuzzle::clickfun1() {
  Clip& cc = clip->at("cc");
  cc.buttonMode = true;
  cc.on(EventType::Tap, "cc_fun1", [this](InputEvent&) { cc_fun1(); });
}

void SwapPuzzle::cc_fun1() {
  if (clip->currentFrame() == 1) clip->gotoAndStop(2);
}

void SwapPuzzle::slots() {
  clip->stop();
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  const MyVar& v = ads->myVar;
  if (row_.slotsDone && v.*row_.slotsDone) return clip->gotoAndStop(row_.tileFrame);
  for (int k = 1; k <= static_cast<int>(row_.slotFlags.size()); ++k) {
    if (!row_.slotFlags[k - 1]) continue;
    Clip& slot = clip->at(slotName(k));
    slot.gotoAndStop(row_.start[k - 1]);
    slot.visible = v.*row_.slotFlags[k - 1];
  }
}

void SwapPuzzle::tilesFrame() {
  clip->stop();
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  if (ads->myVar.*row_.solved) return clip->gotoAndStop(row_.rest);
  MoveFun1();
}

void SwapPuzzle::MoveFun1() {
  tiles_.clear();
  clearSelection();
  correctCount_ = 0;
  for (int k = 1; k <= row_.tiles; ++k) {
    ClipPtr t = clip->find(tileName(k));
    if (!t) {
      clip->at(tileName(k));  // reported: the scene lacks it
      continue;
    }
    t->gotoAndStop(row_.start[k - 1]);
    highlight(*t, false);
    t->buttonMode = true;
    t->on(EventType::Tap, "fun1", [this, k](InputEvent&) { fun1(k); });
    tiles_.push_back({t, k, t->x, t->y, t->currentFrame()});
  }
}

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

void SwapPuzzle::fun1(int num) {
  Tile* t = tile(num);
  Ads* ads = Ads::of(*clip);
  if (!t || !ads) return;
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
      ads->DisabledFunc();
      const double ax = first->clip->x, ay = first->clip->y;
      const double bx = t->clip->x, by = t->clip->y;
      first->clip->tweenTo({{Prop::X, bx}, {Prop::Y, by}}, kSlide, [this] { endFun(); });
      t->clip->tweenTo({{Prop::X, ax}, {Prop::Y, ay}}, kSlide, [this] { endFun(); });
    }
  }
  if (GlowCount_ == 2 && !accepted) {
    // Cancelled: the selection goes at once, so the next tap selects afresh
    // and can never swap with this tile; only its outline lingers a moment.
    checkFun();
    const int was = temp_;
    clearSelection();
    clip->after(kGlowAfterCancel, [this, was] {
      if (was == temp_ || was == second_) return;  // selected again meanwhile
      if (Tile* w = tile(was)) highlight(*w->clip, false);
    });
  }
}

void SwapPuzzle::endFun() {
  if (++correctCount_ < 2) return;
  Tile* a = tile(temp_);
  Tile* b = tile(second_);
  if (a && b) {
    for (Tile* t : {a, b}) {
      t->clip->x = t->dx;
      t->clip->y = t->dy;
      highlight(*t->clip, false);
    }
    a->clip->gotoAndStop(b->fm);
    b->clip->gotoAndStop(a->fm);
  }
  if (Ads* ads = Ads::of(*clip)) ads->EnabledFunc();
  clearSelection();
  correctCount_ = 0;
  checkFun();
}

void SwapPuzzle::checkFun() {
  Ads* ads = Ads::of(*clip);
  if (!ads || static_cast<int>(tiles_.size()) != row_.tiles) return;
  for (const Tile& t : tiles_)
    if (t.clip->currentFrame() != t.num) return;
  if (!row_.needs.empty() && !row_.needs.holds(ads->myVar)) return;
  for (Tile& t : tiles_) {
    t.clip->off(EventType::Tap, "fun1");
    t.clip->buttonMode = false;
  }
  ads->DisabledFunc();
  ads->myVar.*row_.solved = true;
  clip->gotoAndPlay(kOpensFrom);
}

void SwapPuzzle::rest() {
  clip->stop();
  if (!row_.item.empty()) {
    if (ClipPtr item = clip->find(row_.item))
      offerItem(*item, "take");
    else
      clip->at(row_.item);
  }
  for (std::string_view piece : row_.pieces) {
    if (piece.empty()) continue;
    ClipPtr child = clip->find(piece);
    if (!child || !offerPiece(*child)) clip->at(piece);
  }
}

// ---- registration and checks ----

void installSwapPuzzles(platform::Library& library, [[maybe_unused]] const House& house) {
  for (const SwapRow& r : kRows)
    library.registerBehaviour(std::string(r.name), [&r](Clip& c) { return std::make_unique<SwapPuzzle>(c, r); });
}

std::vector<std::string> checkSwapPuzzles(const platform::Library& library, [[maybe_unused]] const House& house) {
  std::vector<std::string> problems;
  for (const SwapRow& r : kRows)
    checkClass(library, r.name, "the swap puzzle " + std::string(r.name), problems, [&](const SymbolCheck& c) {
      // Every tile and coin slot shows each picture of the row.
      auto pictures = [&](const std::string& name, int frame, const char* why) {
        if (!c.child(name, frame, why)) return;
        if (const platform::Symbol* s = c.childSymbol(name, frame); s && s->frames < r.tiles)
          SymbolCheck(library, *s, c.who(), problems)
              .frames(r.tiles, name + " of '" + c.symbol().name + "' shows pictures 1 to " + std::to_string(r.tiles));
      };
      c.frames(r.rest);
      c.label("a3", r.rest, "rests open");
      c.child("cc", 1, "waits for the tap that opens it");
      for (int k = 1; k <= r.tiles; ++k) pictures(tileName(k), r.tileFrame, "shows a tile");
      if (r.slotFrame) {
        c.child("hit", r.slotFrame, "takes the coins");
        for (int k = 1; k <= static_cast<int>(r.slotFlags.size()); ++k)
          if (r.slotFlags[k - 1]) pictures(slotName(k), r.slotFrame, "shows a coin slot");
      }
      if (!r.item.empty()) c.child(r.item, r.rest, "offers its reward");
      for (std::string_view p : r.pieces)
        if (!p.empty()) c.child(p, r.rest, "offers its reward");
    });
  return problems;
}

}  // namespace velmoss
