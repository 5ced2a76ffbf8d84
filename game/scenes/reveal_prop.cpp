#include "scenes/reveal_prop.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "context/context.hpp"
#include "inventory/drag.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"
#include "scenes/offer.hpp"
#include "scenes/wall_view.hpp"

namespace velmoss {

using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;

namespace {

constexpr const char* kTakeKey = "take";
constexpr const char* kTapKey = "ccFun";

// The flag that says a stage has opened: its own, or for a stage opened by
// taking an item, that item's taken flag. Null: none.
bool MyVar::*stageFlag(const House& house, const PropStage& st) {
  return st.opens == Opens::Take ? house.takenFlag(st.take) : st.flag;
}

// What one frame of a prop does, in this order.
enum class Step { PassThrough, Off, On, Call, Begin, Rest };
struct FrameStep {
  Step step;
  int stage = 0;
};

std::map<int, std::vector<FrameStep>> stepsOf(const PropRow& m, const PropFrames& f) {
  std::map<int, std::vector<FrameStep>> frames;
  if (m.passThrough) frames[1].push_back({Step::PassThrough});
  for (int s = 0; s < m.stageCount(); ++s) {
    const StageFrames& st = f.stages[s];
    if (st.opening()) {
      frames[st.off()].push_back({Step::Off, s});
      frames[st.on()].push_back({Step::On, s});
    }
  }
  for (int s = 0; s < m.stageCount(); ++s)
    if (f.calls[s]) frames[f.calls[s]].push_back({Step::Call, s});
  // A prop played by its holder waits nowhere.
  for (int s = m.passThrough ? 1 : 0; s < m.stageCount(); ++s) frames[f.stages[s].begin].push_back({Step::Begin, s});
  // A prop that waits on the frame it rests on (a plain spot) rests from its
  // begin step.
  if (m.stages.empty() || f.lastRest() != f.lastBegin()) frames[f.lastRest()].push_back({Step::Rest, 0});
  return frames;
}

}  // namespace

RevealProp::RevealProp(Clip& c, const PropRow& m)
    : m_(m), f_(propFrames(m, [&c](std::string_view label) { return c.frameOfLabel(label); })) {
  clip = &c;
  for (auto& [frame, steps] : stepsOf(m, f_)) {
    c.setFrameAction(frame, [this, steps = steps] {
      InputLock* input = contextOf<InputLock>(*clip);
      Inventory* items = contextOf<Inventory>(*clip);
      for (const FrameStep& f : steps) {
        switch (f.step) {
          case Step::PassThrough:
            clip->stop();
            clip->inputEnabled = false;
            clip->childrenInput = false;
            break;
          case Step::Off:
            if (input) input->DisabledFunc();
            break;
          case Step::On:
            if (input) input->EnabledFunc();
            break;
          case Step::Call:
            if (items) items->drag().decide(m_.stages[f.stage].decides);
            break;
          case Step::Begin: begin(f.stage); break;
          case Step::Rest: rest(); break;
        }
      }
    });
  }
}

bool RevealProp::stageOpen(const MyVar& v, const House& house, int s) const {
  const PropStage& st = m_.stages[s];
  if (bool MyVar::*flag = stageFlag(house, st)) return v.*flag;
  if (st.opens == Opens::Rule) return true;  // open from the start
  // A tap that remembers nothing of its own: open once a later stage is.
  for (int later = s + 1; later < m_.stageCount(); ++later)
    if (bool MyVar::*flag = stageFlag(house, m_.stages[later]); flag && v.*flag) return true;
  return false;
}

void RevealProp::begin(int s) {
  MyVar* var = recordOf(*clip);
  InputLock* input = contextOf<InputLock>(*clip);
  const HouseData* house = contextOf<HouseData>(*clip);
  if (!var || !input || !house) return;
  MyVar& v = *var;
  const bool played = clip->isPlaying();
  clip->stop();
  // Played into after a move with no opening of its own (the end of what a
  // drop started), the frame gives input back; sent here by a set-up, it
  // leaves the lock as it is, so that a fade cover keeps input off.
  if (s > 0 && !f_.stages[s - 1].opening() && played) input->EnabledFunc();
  const PropStage& st = m_.stages[s];
  const int restFrame = f_.stages[s].rest;
  if (stageOpen(v, house->house(), s)) {
    // Straight to rest: no opening, no change to input.
    if (clip->currentFrame() != restFrame) return clip->gotoAndStop(restFrame);
    if (s + 1 < m_.stageCount()) return begin(s + 1);
    return rest();
  }
  bool MyVar::*flag = stageFlag(house->house(), st);
  const bool last = s == m_.stageCount() - 1;
  if (last) {
    bool anyMarker = false, allMarked = true;
    for (const PropMarker& mk : m_.markers) {
      const bool set = mk.fact.holds(v);
      anyMarker = true;
      allMarked = allMarked && set;
      clip->at(mk.child).visible = set;
    }
    allMarked = anyMarker && allMarked;
    const bool itself = (!m_.opensWhen.empty() && m_.opensWhen.holds(v)) || allMarked;
    if (itself && flag) {
      v.*flag = true;
      return open(s);
    }
  }
  switch (st.opens) {
    case Opens::Tap: offerTap(s); break;
    case Opens::Take:
      if (ClipPtr first = clip->find(st.take))
        offerItem(*first, kTakeKey,
                  {.hidden = {}, .handedOver = [this, s](Inventory&) { clip->gotoAndStop(f_.stages[s].rest); }});
      else
        clip->at(st.take);
      break;
    case Opens::Rule: break;  // waits for the rule, the check or the holder that opens it
  }
}

void RevealProp::open(int s) {
  const StageFrames& st = f_.stages[s];
  if (st.opening())
    clip->gotoAndPlay(st.off());
  else
    clip->gotoAndStop(st.rest);
}

void RevealProp::offerTap(int s) {
  Clip& cc = clip->at(m_.stages[s].tap);
  if (cc.isStandIn()) return;
  cc.buttonMode = true;
  cc.on(EventType::Tap, kTapKey, [this, s, &cc](InputEvent&) {
    MyVar* var = recordOf(*clip);
    if (!var) return;
    if (bool MyVar::*flag = m_.stages[s].flag) var->*flag = true;
    cc.buttonMode = false;
    cc.off(EventType::Tap, kTapKey);
    open(s);
  });
}

void RevealProp::rest() {
  const HouseData* house = contextOf<HouseData>(*clip);
  Inventory* items = contextOf<Inventory>(*clip);
  if (!house || !items) return;
  clip->stop();
  for (const std::string& child : m_.offers) {
    ClipPtr c = clip->find(child);
    if (!c) {
      clip->at(child);  // reported: the scene lacks it
      continue;
    }
    if (house->house().pickUp(child).piece) {
      if (!offerPiece(*c)) clip->at(child);
      continue;
    }
    TakeSteps steps;
    const std::string consumes = m_.consumes;
    const std::string alsoHides = m_.alsoHides;
    steps.hidden = [this, consumes, alsoHides](Inventory& a) {
      if (!alsoHides.empty()) clip->at(alsoHides).visible = false;
      if (!consumes.empty()) a.strip().consume(consumes);
    };
    offerItem(*c, kTakeKey, std::move(steps));
  }
  // The last of a set to rest completes it.
  if (!m_.stages.empty())
    if (bool MyVar::*flag = m_.stages.back().flag)
      for (const Completion& c : house->house().completions())
        if (c.whenRested && std::find(c.parts.begin(), c.parts.end(), flag) != c.parts.end()) items->drag().complete(c);
  switch (m_.atRest) {
    case AtRest::Stays: break;
    case AtRest::OpensChild: clip->at(m_.child).gotoAndStop(2); break;
    case AtRest::Leaves:
      // Its close-up goes back to its closed frame, which holds no prop: this
      // clip leaves the stage in this step.
      if (WallViewClip* wall = WallViewClip::of(*clip)) {
        platform::ClipPtr self = clip->shared_from_this();
        wall->endFun();
      }
      break;
  }
}

void installRevealProps(platform::Library& library, const House& house) {
  for (const PropRow& m : house.props())
    library.registerBehaviour(m.name, [&m](Clip& c) { return std::make_unique<RevealProp>(c, m); });
}

}  // namespace velmoss
