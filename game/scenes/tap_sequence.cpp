/*
 * Runs a chest that opens when its buttons are tapped in the row's order while the clue flag is
 * set. A tap on frame 1 leads to frame 2, where fun1 gives the buttons their handlers; each tap
 * then reaches fun2, which adds the button's name to one list and compares the whole list with the
 * order. A match sets the solved flag and plays the opening, which consumes the row's item and
 * ends on the reward. Both waiting frames jump to the open frame once that flag is set.
 */
#include "scenes/tap_sequence.hpp"

#include <algorithm>
#include <chrono>

#include "context/context.hpp"
#include "effects/sign.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"
#include "scenes/offer.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;

namespace {

// A tapped button glows this long.
constexpr auto kGlow = 200ms;
// The opening: input off from frame 3 (and the clue leaves the strip), on
// again on the frame before it rests open on "a3".
constexpr int kOff = 3;
constexpr const char* kOpenLabel = "a3";

}  // namespace

TapSequence::TapSequence(Clip& c, const TapsRow& row) : row_(row) {
  clip = &c;
  // At least frame 4, so rest - 1 cannot fall before the frame that switches input off; with "a3"
  // on 10, input returns on 9.
  const int rest = std::max(kOff + 1, c.frameOfLabel(kOpenLabel));
  c.setFrameAction(1, [this] {
    clip->stop();
    const MyVar* var = recordOf(*clip);
    if (!var) return;
    if (var->*row_.solved) return clip->gotoAndStop(kOpenLabel);
    Clip& cc = clip->at("cc");
    cc.buttonMode = true;
    cc.on(EventType::Tap, "mcc", [this](InputEvent&) { mcc(); });
  });
  c.setFrameAction(2, [this] {
    clip->stop();
    // A new showing starts an empty entry and forgets old timer ids, so fun2() cancels only timers
    // started since.
    str_.clear();
    glowEnds_.clear();
    const MyVar* var = recordOf(*clip);
    if (!var) return;
    if (var->*row_.solved) return clip->gotoAndStop(kOpenLabel);
    fun1();
  });
  c.setFrameAction(kOff, [this] {
    auto* input = contextOf<InputLock>(*clip);
    auto* items = contextOf<Inventory>(*clip);
    // Both are needed before anything changes, so input is not switched off when the strip cannot
    // be reached.
    if (!input || !items) return;
    input->DisabledFunc();
    if (!row_.consumes.empty()) items->strip().consume(row_.consumes);
  });
  c.setFrameAction(rest - 1, [this] {
    if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  });
  c.setFrameAction(rest, [this] {
    clip->stop();
    if (ClipPtr item = clip->find(row_.item))
      offerItem(*item, row_.item + "Fun");
    else
      clip->at(row_.item);
  });
}

void TapSequence::mcc() {
  if (clip->currentFrame() == 1) clip->gotoAndStop(2);
}

void TapSequence::fun1() {
  for (const std::string& name : row_.buttons()) {
    ClipPtr b = clip->find(name);
    if (!b) {
      clip->at(name);
      continue;
    }
    b->buttonMode = true;
    // The handler is stored on the button it refers to, so a plain pointer is enough.
    Clip* raw = b.get();
    b->on(EventType::Tap, "fun2", [this, raw](InputEvent&) { fun2(*raw); });
  }
}

void TapSequence::fun2(Clip& b) {
  MyVar* var = recordOf(*clip);
  Sounds* sounds = contextOf<Sounds>(*clip);
  if (!var || !sounds) return;
  str_.push_back(b.name());
  setGlow(b, true);
  b.nextFrame();
  // A second tap within the glow keeps it on for the full time again.
  auto& pending = glowEnds_[b.name()];
  if (pending) b.cancelTimer(pending);
  // `pending` refers to the map entry, so the new id replaces the cancelled one: tapped at 0 and
  // 150 ms, a button glows until 350 ms.
  pending = b.after(kGlow, [&b] { setGlow(b, false); });
  // The whole list must match, not its end: with an order of eight, one wrong tap and then the
  // right eight make nine names and fail. The right eight without the clue fail too and show the
  // miss sign.
  if (var->*row_.clue && str_ == row_.order) {
    // Set before the opening plays, so a chest left halfway through it is shown open the next
    // time.
    var->*row_.solved = true;
    clip->gotoAndPlay(kOff);
  } else if (str_.size() >= row_.order.size()) {
    // A whole sequence entered (or more) that the chest does not take.
    missSign(*sounds, *clip);
  }
}

void installTapSequence(platform::Library& library, const House& house) {
  for (const TapsRow& r : house.tapSequences())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<TapSequence>(c, r); });
}

std::vector<std::string> checkTapSequence(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const TapsRow& r : house.tapSequences())
    checkClass(library, r.name, "the chest", problems, [&r](const SymbolCheck& c) {
      // The label must be on 5 or later, so that input goes off on 3 and returns on rest - 1, a
      // later frame.
      const int rest = labelFrame(c.symbol(), kOpenLabel);
      if (!rest)
        c.problem("labels", std::string("no \"") + kOpenLabel + "\", where the chest rests open");
      else if (rest < kOff + 2)
        c.problem("labels", std::string("\"") + kOpenLabel + "\" is on frame " + std::to_string(rest) +
                                ", the chest opens from frame " + std::to_string(kOff) + " and rests after");
      c.child("cc", 1, "waits for a tap");
      for (const std::string& b : r.buttons()) c.child(b, 2, "offers its buttons");
      if (rest) c.child(r.item, rest, "offers the hammer");
    });
  return problems;
}

}  // namespace velmoss
