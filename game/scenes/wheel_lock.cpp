/*
 * Steps a lock's clip through its frames: a tap on the closed frame shows the wheels, a tap on a
 * wheel turns it and tests the whole combination, and a match plays the opening through to the
 * item. The solved flag lives in the record, not in the clip, so frames 1 and 2 look at it first
 * and skip to the open frame. A separate check compares the library's lock symbols with the rows
 * and lists what does not fit.
 */
#include "scenes/wheel_lock.hpp"

#include <algorithm>
#include <chrono>

#include "context/context.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"
#include "scenes/frame_steps.hpp"
#include "scenes/named_rows.hpp"
#include "scenes/offer.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;

namespace {

// Between the solving tap and the opening.
constexpr auto kOpenDelay = 200ms;
constexpr int kWheelsFrame = 2;
constexpr int kOpeningFrame = 3;
constexpr const char* kOpenLabel = "a3";
constexpr const char* kTapSpot = "cc";
// Shared by NumberFun, which adds the wheel taps, and NumberFunDone, which removes them: the two
// must use the same name.
constexpr const char* kWheelTap = "FunCall";

std::string wheelName(int k) { return "d" + std::to_string(k); }

}  // namespace

// The row is held by reference, so the rows must outlive the locks built from them.
WheelLock::WheelLock(Clip& c, const LockRow& row) : row_(row) {
  clip = &c;
  // Read anew on entering a frame, since the lock may be solved after construction. A clip without
  // a record counts as unsolved.
  auto solvedNow = [this] {
    const MyVar* var = recordOf(*clip);
    return var && var->*row_.solved;
  };
  FrameSteps(c)
      .on(1,
          [this, solvedNow] {
            clip->stop();
            if (solvedNow()) return clip->gotoAndStop(kOpenLabel);
            clickfun1();
          })
      .on(kWheelsFrame,
          [this, solvedNow] {
            clip->stop();
            if (solvedNow()) return clip->gotoAndStop(kOpenLabel);
            NumberFun();
          })
      .inputOff(kOpeningFrame)
      .inputOn(inputBackOn())
      .on(c.totalFrames(), [this] { itemFrame(); })
      .install();
}

Clip* WheelLock::wheel(int k) const { return &clip->at(wheelName(k)); }

// The opening ends on the frame before the lock rests open.
int WheelLock::inputBackOn() const { return std::max(kOpeningFrame, clip->frameOfLabel(kOpenLabel) - 1); }

void WheelLock::clickfun1() {
  Clip& cc = clip->at(kTapSpot);
  cc.buttonMode = true;
  cc.on(EventType::Tap, "cc_fun1", [this](InputEvent&) { cc_fun1(); });
}

void WheelLock::cc_fun1() { clip->gotoAndStop(kWheelsFrame); }

void WheelLock::NumberFun() {
  for (int k = 1; k <= row_.wheels(); ++k) {
    Clip* w = wheel(k);
    w->stop();
    w->buttonMode = true;
    w->on(EventType::Tap, kWheelTap, [this, w](InputEvent&) { FunCall(*w); });
  }
}

void WheelLock::FunCall(Clip& w) {
  w.nextFrame();  // a wheel on its last digit stays there
  NumberFunDone();
}

void WheelLock::NumberFunDone() {
  MyVar* var = recordOf(*clip);
  auto* input = contextOf<InputLock>(*clip);
  auto* items = contextOf<Inventory>(*clip);
  // Everything is fetched and tested before anything changes, so a refusal leaves the lock as it
  // was. Without the clue, even the right digits open nothing.
  if (!var || !input || !items || !(var->*row_.clue)) return;
  // Wheels count from 1, the solution from 0, and a wheel's frame number is its digit: for the
  // solution 2, 4, d1 must stand on frame 2 and d2 on frame 4.
  for (int k = 1; k <= row_.wheels(); ++k)
    if (wheel(k)->currentFrame() != row_.solution[k - 1]) return;
  // Done here and not first at frame 3, so that the wait before the opening is covered too.
  input->DisabledFunc();
  if (!row_.consumes.empty()) items->strip().consume(row_.consumes);
  // Set before the opening plays: if that is cut short, frame 1 finds the lock solved and goes
  // straight to the item.
  var->*row_.solved = true;
  // With the taps gone, a further one cannot pass the test again, which would consume and open
  // twice.
  for (int k = 1; k <= row_.wheels(); ++k) {
    Clip* w = wheel(k);
    w->buttonMode = false;
    w->off(EventType::Tap, kWheelTap);
  }
  clip->after(kOpenDelay, [this] { clip->gotoAndPlay(kOpeningFrame); });
}

// Reached when the opening has played out, or by the jump of a lock already solved.
void WheelLock::itemFrame() {
  clip->stop();
  if (platform::ClipPtr item = clip->find(row_.item))
    offerItem(*item, row_.item + "Fun");
  else
    clip->at(row_.item);  // reported: the scene lacks it
}

void installWheelLocks(platform::Library& library, const House& house) {
  registerRows<WheelLock>(library, house.locks());
}

std::vector<std::string> checkWheelLocks(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const LockRow& r : house.locks())
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const SymbolCheck check(library, *sym, "the lock " + std::string(r.name), problems);
      // Closed, the wheels, an opening of at least one frame, and open.
      const int last = std::max(sym->frames, kOpeningFrame + 2);
      check.frames(
          kOpeningFrame + 2,
          "the lock " + r.name + " needs its frames 1 closed, 2 the wheels, an opening from 3 and its open frame");
      check.label(kOpenLabel, last, "rests open");
      check.child(kTapSpot, 1, "waits for a tap");
      check.child(r.item, last, "offers it");
      for (int k = 1; k <= r.wheels(); ++k) {
        if (!check.child(wheelName(k), kWheelsFrame, "turns a wheel")) continue;
        const platform::Symbol* w = check.childSymbol(wheelName(k), kWheelsFrame);
        const int digit = r.solution[k - 1];
        // Wheels do not turn past their last frame, so one with 5 frames could never show a 7. A
        // wheel without a symbol is reported as having 1 digit.
        if (!w || w->frames < digit)
          check.problem("children", wheelName(k) + " shows " + std::to_string(w ? w->frames : 1) +
                                        " digits, the lock needs " + std::to_string(digit));
        else if (w->autoplay)
          check.problem("children", wheelName(k) + ": its symbol '" + w->name + "' must not play by itself");
      }
    }
  return problems;
}

}  // namespace velmoss
