#include "scenes/dial_puzzle.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "context/context.hpp"
#include "effects/sign.hpp"
#include "platform/core/stage.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;

namespace {

constexpr std::array<std::string_view, 6> kRestLabels = {"a1", "a2", "a3", "a4", "a5", "a6"};

// A step mark plays from frame 2 (input off) to its last frame, switching
// input on again on the one before.
constexpr int kMarkOff = 2;

// The dial's children that its code drives.
constexpr const char* kDialChildren[] = {"Fwd1",  "Bwd1",   "m1",      "t1",    "move1", "round1",
                                         "move2", "round2", "install", "reset", "ss"};

DialPuzzle* dialOf(Clip& wheel) { return wheel.parent() ? wheel.parent()->behaviourAs<DialPuzzle>() : nullptr; }

void tapped(Clip& c, const std::string& key, std::function<void()> fn) {
  c.buttonMode = true;
  c.on(EventType::Tap, key, [fn = std::move(fn)](InputEvent&) { fn(); });
}

}  // namespace

// ---- the dial ----

DialPuzzle::DialPuzzle(Clip& c, const DialRow& row) : row_(row) {
  clip = &c;
  c.setFrameAction(1, [this] { setUp(); });
  c.setFrameAction(2, [this] { clip->gotoAndStop(1); });
}

bool DialPuzzle::solved() const {
  const MyVar* var = recordOf(*clip);
  return !var || std::all_of(row_.sets.begin(), row_.sets.end(), [var](bool MyVar::*f) { return var->*f; });
}

void DialPuzzle::setUp() {
  clip->stop();
  FrwdClicked = BwdClicked = false;
  stopTurning();
  if (solved()) return;
  clip->at("Bwd1").gotoAndStop(row_.bwdStart);
  clip->at("Fwd1").gotoAndStop(row_.fwdStart);
  NumberFun();
  tapped(clip->at("install"), "mcc", [this] { mcc(); });
  tapped(clip->at("reset"), "mcc1", [this] { mcc1(); });
  // The pictures of the turning mechanism play once a press and rest again.
  for (const char* name : {"move1", "round1", "move2", "round2"}) {
    Clip& pic = clip->at(name);
    pic.gotoAndStop(1);
    pic.setFrameAction(pic.totalFrames(), [&pic] { pic.gotoAndStop(1); });
  }
}

void DialPuzzle::NumberFun() {
  tapped(clip->at("m1"), "FrwdFun", [this] { FrwdFun(); });
  tapped(clip->at("t1"), "BwdFun", [this] { BwdFun(); });
}

void DialPuzzle::FrwdFun() { turn("move1", "round1", FrwdClicked); }
void DialPuzzle::BwdFun() { turn("move2", "round2", BwdClicked); }

void DialPuzzle::turn(const char* move, const char* round, bool& clicked) {
  clip->at(move).gotoAndPlay(2);
  clip->at(round).gotoAndPlay(2);
  // One wheel at a time: a press while either turns (input is off then, but
  // a fade's end may switch it on meanwhile) starts nothing.
  if (FrwdClicked || BwdClicked) return;
  InputLock* input = contextOf<InputLock>(*clip);
  platform::Stage* stage = clip->stage();
  if (!input || !stage) return;
  input->DisabledFunc();
  clicked = true;
  if (turning()) return;
  static std::uint64_t dials = 0;
  frameKey_ = "DialPuzzle.EnterFun#" + std::to_string(++dials);
  std::weak_ptr<Clip> self = clip->shared_from_this();
  const std::string key = frameKey_;
  stage->onFrame(key, [self, stage, key] {
    ClipPtr dial = self.lock();
    auto* d = dial && dial->onStage() ? dial->behaviourAs<DialPuzzle>() : nullptr;
    if (!d) return stage->offFrame(key);  // the dial has gone with its close-up
    d->EnterFun();
  });
}

void DialPuzzle::EnterFun() {
  if (FrwdClicked) clip->at("Fwd1").nextFrame();
  if (BwdClicked) clip->at("Bwd1").nextFrame();
  if (!FrwdClicked && !BwdClicked) stopTurning();
}

void DialPuzzle::stopTurning() {
  if (!turning()) return;
  if (platform::Stage* s = clip->stage()) s->offFrame(frameKey_);
  frameKey_.clear();
}

void DialPuzzle::rested(const Clip& wheel, bool first) {
  InputLock* input = contextOf<InputLock>(*clip);
  if (!input || solved()) return;
  // Only a wheel that was turning gives input back: the set-up that puts the
  // wheels on their start labels runs these frames too, while the fade
  // cover still holds input off.
  const bool wasTurning = wheel.name() == "Fwd1" ? FrwdClicked : wheel.name() == "Bwd1" && BwdClicked;
  FrwdClicked = BwdClicked = false;
  if (first || !wasTurning) return;
  input->EnabledFunc();
  check_fun();
}

void DialPuzzle::check_fun() {
  if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
}

void DialPuzzle::mcc() {
  Clip& ss = clip->at("ss");
  const int k = ss.currentFrame();
  if (k < 1 || k > static_cast<int>(row_.steps.size())) return;
  const auto& [fwd, bwd] = row_.steps[k - 1];
  if (clip->at("Fwd1").currentLabel() != fwd || clip->at("Bwd1").currentLabel() != bwd) {
    // Not this step's pair: the indicator says so and stays on its step.
    if (auto* sounds = contextOf<Sounds>(*clip)) missSign(*sounds, ss);
    return;
  }
  ss.at("aa").gotoAndPlay(kMarkOff);
}

void DialPuzzle::mcc1() { clip->gotoAndStop(2); }

// ---- the wheels ----

DialWheel::DialWheel(Clip& c) {
  clip = &c;
  for (std::string_view label : kRestLabels) {
    const int f = c.frameOfLabel(label);
    if (!f) continue;  // the scene check names it
    c.setFrameAction(f, [this, f] {
      clip->stop();
      if (DialPuzzle* d = dialOf(*clip)) d->rested(*clip, f == 1);
    });
  }
  const int wrap = c.totalFrames();
  if (wrap > 1)
    c.setFrameAction(wrap, [this] {
      clip->stop();
      if (DialPuzzle* d = dialOf(*clip)) d->rested(*clip, false);
      clip->gotoAndStop(1);
    });
}

// ---- the step indicator and its marks ----

DialSteps::DialSteps(Clip& c) {
  clip = &c;
  // A frame a step, and the solved frame after the last.
  const int solvedFrame = c.totalFrames();
  for (int k = 1; k < solvedFrame; ++k) c.setFrameAction(k, [this] { clip->stop(); });
  c.setFrameAction(solvedFrame, [this] {
    clip->stop();
    MyVar* var = recordOf(*clip);
    const DialPuzzle* dialClip = clip->parent() ? clip->parent()->behaviourAs<DialPuzzle>() : nullptr;
    if (!var || !dialClip) return;
    for (bool MyVar::*f : dialClip->row().sets) var->*f = true;
    // The dial's holder shows the stick piece; the dial goes with its frame.
    Clip* dial = clip->parent();
    if (Clip* holder = dial ? dial->parent() : nullptr) holder->shared_from_this()->gotoAndStop(2);
  });
}

DialStepMark::DialStepMark(Clip& c) {
  clip = &c;
  c.setFrameAction(1, [this] { clip->stop(); });
  c.setFrameAction(kMarkOff, [this] {
    if (auto* input = contextOf<InputLock>(*clip)) input->DisabledFunc();
  });
  c.setFrameAction(c.totalFrames() - 1, [this] {
    if (auto* input = contextOf<InputLock>(*clip)) input->EnabledFunc();
  });
  c.setFrameAction(c.totalFrames(), [this] {
    clip->stop();
    if (!clip->parent()) return;
    // Held here: moving on removes this mark, and a solved dial its indicator.
    ClipPtr steps = clip->parent()->shared_from_this();
    steps->gotoAndStop(steps->currentFrame() + 1);
  });
}

// ---- registration and checks ----

void installDialPuzzle(platform::Library& library, const House& house) {
  for (const DialRow& r : house.dials())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<DialPuzzle>(c, r); });
  library.registerBehaviour("DialWheel", [](Clip& c) { return std::make_unique<DialWheel>(c); });
  library.registerBehaviour("DialSteps", [](Clip& c) { return std::make_unique<DialSteps>(c); });
  library.registerBehaviour("DialStepMark", [](Clip& c) { return std::make_unique<DialStepMark>(c); });
}

std::vector<std::string> checkDialPuzzle(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const DialRow& r : house.dials())
    checkClass(library, r.name, "the dial", problems, [&](const SymbolCheck& c) {
      c.frames(2, "the dial needs its puzzle frame 1 and its transit frame 2");
      for (const char* name : kDialChildren) c.child(name, 1, "is turned and set");
      // Its indicator has a frame a step and the solved frame after the last.
      const platform::Symbol* steps = c.childSymbol("ss", 1);
      const int wanted = static_cast<int>(r.steps.size()) + 1;
      if (steps && steps->frames != wanted)
        c.problem("children", "ss: the indicator '" + steps->name + "' has " + std::to_string(steps->frames) +
                                  " frames; the dial's " + std::to_string(r.steps.size()) +
                                  " steps need a frame each and its solved frame " + std::to_string(wanted));
      // Every label a step or a start names is a rest of both wheels.
      for (const char* wheel : {"Fwd1", "Bwd1"}) {
        const platform::Symbol* w = c.childSymbol(wheel, 1);
        if (!w) continue;
        std::vector<std::string> named{r.fwdStart, r.bwdStart};
        for (const auto& [fwd, bwd] : r.steps) named.insert(named.end(), {fwd, bwd});
        for (const std::string& l : named)
          if (std::find(kRestLabels.begin(), kRestLabels.end(), l) == kRestLabels.end() || !labelFrame(*w, l))
            c.problem("children", std::string(wheel) + ": the wheel '" + w->name + "' does not rest on \"" + l +
                                      "\", which the dial's row names");
      }
    });
  checkClass(library, "DialWheel", "a wheel of the dial", problems, [](const SymbolCheck& c) {
    int before = 0;
    for (std::string_view l : kRestLabels) {
      const int f = labelFrame(c.symbol(), l);
      if (!f)
        c.problem("labels", "a wheel rests on \"" + std::string(l) + "\", which it lacks");
      else if (f <= before)
        c.problem("labels", "\"" + std::string(l) + "\" must follow the rest before it");
      before = f ? f : before;
    }
    if (labelFrame(c.symbol(), "a1") > 1) c.label("a1", 1, "starts");
    c.frames(before + 1, "a wheel needs a wrap frame after \"a6\" (frame " + std::to_string(before) + ")");
  });
  checkClass(library, "DialSteps", "the dial's indicator", problems, [](const SymbolCheck& c) {
    c.frames(2, "the indicator has a frame a step and its solved frame after the last");
    for (int k = 1; k < c.symbol().frames; ++k) c.child("aa", k, "marks the step");
  });
  checkClass(library, "DialStepMark", "a step mark", problems, [](const SymbolCheck& c) {
    c.frames(kMarkOff + 2, "a step mark plays from frame 2, switches input on again and then ends");
  });
  return problems;
}

}  // namespace velmoss
