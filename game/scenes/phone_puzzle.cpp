#include "scenes/phone_puzzle.hpp"

#include <chrono>

#include "context/context.hpp"
#include "scenes/offer.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

// A tapped spot shrinks, turns and fades in this time.
constexpr auto kVanish = 0.9s;
// The final animation starts this long after the fifth tap, and each of its
// three stages takes `kStage`.
constexpr auto kFinalAfter = 910ms;
constexpr auto kStage = 0.8s;

// Where a tapped spot ends.
std::vector<platform::PropTarget> vanished() {
  return {{Prop::ScaleX, 0.4}, {Prop::ScaleY, 0.4}, {Prop::Rotation, 170}, {Prop::Alpha, 0}};
}

std::string spot(int k) { return "d" + std::to_string(k); }
std::string symbol(int k) { return "s" + std::to_string(k); }

}  // namespace

PhonePuzzle::PhonePuzzle(Clip& c, const PhoneRow& row) : row_(row) {
  clip = &c;
  c.setFrameAction(1, [this] { setUp(); });
  c.setFrameAction(2, [this] { phoneFrame(); });
}

void PhonePuzzle::setUp() {
  clip->stop();
  count_ = 0;
  ss_ = 0;
  stage_ = 0;
  revealed_ = false;
  vanishing_.reset();
  const MyVar* var = recordOf(*clip);
  if (!var) return;
  if (var->*row_.solved) return clip->gotoAndStop(2);
  for (int k = 1; k <= row_.spots; ++k) {
    Clip& d = clip->at(spot(k));
    d.buttonMode = true;
    d.on(EventType::Tap, "FunCall", [this, k](InputEvent&) { FunCall(k); });
  }
}

void PhonePuzzle::FunCall(int num) {
  MyVar* var = recordOf(*clip);
  InputLock* input = contextOf<InputLock>(*clip);
  ClipPtr d = clip->find(spot(num));
  if (!var || !input || !d) return;
  Clip& b1 = clip->at("b1");
  b1.x = d->x;
  b1.y = d->y;
  input->DisabledFunc();
  vanishing_ = d;
  d->tweenTo(vanished(), kVanish, [this] {
    vanishing_.reset();
    tweens();
  });
  d->off(EventType::Tap, "FunCall");
  d->buttonMode = false;
  ss_ = num;
  count_ += 1;
  if (count_ == row_.spots) {
    input->DisabledFunc();
    // The phone is earned now: the record says so at once, so leaving the
    // close-up (or the game) during the animation still finds it out.
    var->*row_.solved = true;
    clip->after(kFinalAfter, [this] { checks(); });
  }
}

void PhonePuzzle::tweens() {
  Clip& b1 = clip->at("b1");
  Clip& tt = clip->at("tt");
  b1.x = tt.x;
  b1.y = tt.y;
  pals();
}

void PhonePuzzle::pals() {
  if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  if (ss_ >= 1 && ss_ <= row_.spots) clip->at(symbol(ss_)).gotoAndStop(2);
}

void PhonePuzzle::checks() {
  // The fifth spot's 0.9 s may not have been seen out yet (tweens move on
  // at stage frames): it ends now, lighting its symbol, before anything stops.
  if (ClipPtr d = vanishing_) {
    vanishing_.reset();
    d->stopTweens();
    for (const auto& t : vanished()) d->prop(t.prop) = t.value;
    tweens();
  }
  // Only what moves in this puzzle stops; a flight or a slide elsewhere in
  // the game goes on to its end.
  clip->stopTweens();
  Clip& on = clip->at(row_.gatherOn);
  moveSymbols({{Prop::X, on.x}, {Prop::Y, on.y}}, 1);
}

void PhonePuzzle::tweenEndFun() {
  Clip& to = clip->at("objex");
  moveSymbols({{Prop::X, to.x}, {Prop::Y, to.y}}, 2);
}

void PhonePuzzle::tweenEndFun1() { moveSymbols({{Prop::Rotation, 360}, {Prop::ScaleX, 0.1}, {Prop::ScaleY, 0.1}}, 3); }

void PhonePuzzle::moveSymbols(std::vector<platform::PropTarget> to, int stage) {
  stage_ = stage;
  bool any = false;
  for (int k = 1; k <= row_.spots; ++k)
    if (ClipPtr s = clip->find(symbol(k)))
      any = s->tweenTo(to, kStage, [this, stage] { stageEnded(stage); }) != 0 || any;
  if (!any) stageEnded(stage);
}

void PhonePuzzle::stageEnded(int stage) {
  // The five symbols end together; the first to end starts the next stage.
  if (stage != stage_) return;
  stage_ = 0;
  switch (stage) {
    case 1: return tweenEndFun();
    case 2: return tweenEndFun1();
    case 3: return callfun();
  }
}

void PhonePuzzle::callfun() {
  if (revealed_) return;
  revealed_ = true;
  if (MyVar* var = recordOf(*clip)) var->*row_.solved = true;
  clip->gotoAndStop(2);
}

void PhonePuzzle::phoneFrame() {
  if (ClipPtr item = clip->find(row_.item))
    offerItem(*item, row_.item + "Fun");
  else
    clip->at(row_.item);
  // The end of the animation gives input back; a set-up that shows the
  // phone at once (behind the fade cover) leaves the lock to the cover.
  if (revealed_)
    if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  clip->stop();
}

void installPhonePuzzle(platform::Library& library, const House& house) {
  for (const PhoneRow& r : house.phones())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<PhonePuzzle>(c, r); });
}

std::vector<std::string> checkPhonePuzzle(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const PhoneRow& r : house.phones())
    checkClass(library, r.name, "the phone puzzle", problems, [&](const SymbolCheck& c) {
      c.frames(2, "the puzzle needs frame 1 and the phone's frame 2");
      for (const char* name : {"b1", "tt", "objex"}) c.child(name, 1, "moves its pieces");
      for (int k = 1; k <= r.spots; ++k) {
        c.child(spot(k), 1, "offers a spot");
        if (!c.child(symbol(k), 1, "lights a symbol")) continue;
        if (const platform::Symbol* s = c.childSymbol(symbol(k), 1))
          SymbolCheck(library, *s, c.who(), problems)
              .frames(2, "the symbol " + symbol(k) + " needs its unlit frame 1 and its lit frame 2");
      }
      c.child(r.gatherOn, 1, "gathers the symbols on it");
      c.child(r.item, 2, "offers the phone");
    });
  return problems;
}

}  // namespace velmoss
