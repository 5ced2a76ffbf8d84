#include "scenes/tap_sequence.hpp"

#include <chrono>

#include "effects/sign.hpp"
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

namespace {

constexpr std::string_view kSolution = "d4d2d3d1d2d3d1d4";
constexpr int kButtons = 4;
// A tapped button glows this long.
constexpr auto kGlow = 200ms;
// The opening: input off (and the clue leaves the strip), on, the rest frame.
constexpr int kOff = 3, kOn = 9, kRest = 10;

std::string button(int k) { return "d" + std::to_string(k); }

}  // namespace

std::string_view TapSequence::solution() { return kSolution; }

TapSequence::TapSequence(Clip& c) {
  clip = &c;
  c.setFrameAction(1, [this] {
    clip->stop();
    Ads* ads = Ads::of(*clip);
    if (!ads) return;
    if (ads->myVar.countclick) return clip->gotoAndStop(kRest);
    Clip& cc = clip->at("cc");
    cc.buttonMode = true;
    cc.on(EventType::Tap, "mcc", [this](InputEvent&) { mcc(); });
  });
  c.setFrameAction(2, [this] {
    clip->stop();
    str_.clear();
    str1_ = std::string(kSolution);
    glowEnds_.clear();
    Ads* ads = Ads::of(*clip);
    if (!ads) return;
    if (ads->myVar.countclick) return clip->gotoAndStop(kRest);
    fun1();
  });
  c.setFrameAction(kOff, [this] {
    if (Ads* ads = Ads::of(*clip)) {
      ads->DisabledFunc();
      ads->paperfun();
    }
  });
  c.setFrameAction(kOn, [this] {
    if (Ads* ads = Ads::of(*clip)) ads->EnabledFunc();
  });
  c.setFrameAction(kRest, [this] {
    clip->stop();
    if (ClipPtr hammer = clip->find("hammer"))
      offerItem(*hammer, "hammerFun");
    else
      clip->at("hammer");
  });
}

void TapSequence::mcc() {
  if (clip->currentFrame() == 1) clip->gotoAndStop(2);
}

void TapSequence::fun1() {
  for (int k = 1; k <= kButtons; ++k) {
    ClipPtr b = clip->find(button(k));
    if (!b) {
      clip->at(button(k));
      continue;
    }
    b->buttonMode = true;
    Clip* raw = b.get();
    b->on(EventType::Tap, "fun2", [this, raw](InputEvent&) { fun2(*raw); });
  }
}

void TapSequence::fun2(Clip& b) {
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  str_ += b.name();
  setGlow(b, true);
  b.nextFrame();
  // A second tap within the glow keeps it on for the full time again.
  auto& pending = glowEnds_[b.name()];
  if (pending) b.cancelTimer(pending);
  pending = b.after(kGlow, [&b] { setGlow(b, false); });
  if (ads->myVar.clue1 && str_ == str1_) {
    ads->myVar.countclick = true;
    clip->gotoAndPlay(kOff);
  } else if (str_.size() >= str1_.size()) {
    // A whole sequence entered (or more) that the chest does not take.
    missSign(*ads, *clip);
  }
}

void installTapSequence(platform::Library& library) {
  library.registerBehaviour("TapSequence", [](Clip& c) { return std::make_unique<TapSequence>(c); });
}

std::vector<std::string> checkTapSequence(const platform::Library& library) {
  std::vector<std::string> problems;
  checkClass(library, "TapSequence", "the chest", problems, [](const SymbolCheck& c) {
    c.frames(kRest);
    c.label("a3", kRest, "rests open");
    c.child("cc", 1, "waits for a tap");
    for (int k = 1; k <= kButtons; ++k) c.child(button(k), 2, "offers its buttons");
    c.child("hammer", kRest, "offers the hammer");
  });
  return problems;
}

}  // namespace velmoss
