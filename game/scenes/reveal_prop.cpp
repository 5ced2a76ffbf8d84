#include "scenes/reveal_prop.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "scenes/offer.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;

namespace {

constexpr const char* kTakeKey = "take";

// The flag that says a stage has opened: its own, or for a stage opened by
// taking an item, that item's taken flag. Null: open from the start.
bool MyVar::*stageFlag(const House& house, const RevealStage& st) {
  return st.opens == Opens::Take ? house.takenFlag(st.take.child) : st.flag;
}

// What one frame of a member does, in this order.
enum class Step { PassThrough, Off, On, Call, Begin, Rest };
struct FrameStep {
  Step step;
  int stage = 0;
};

std::map<int, std::vector<FrameStep>> stepsOf(const RevealMember& m) {
  std::map<int, std::vector<FrameStep>> frames;
  if (m.passThrough) frames[1].push_back({Step::PassThrough});
  for (int s = 0; s < m.stageCount(); ++s) {
    const RevealStage& st = m.stages[s];
    if (st.off) frames[st.off].push_back({Step::Off, s});
    if (st.on) frames[st.on].push_back({Step::On, s});
  }
  if (m.callFrame) frames[m.callFrame].push_back({Step::Call});
  for (int s = 0; s < m.stageCount(); ++s)
    if (m.beginOf(s)) frames[m.beginOf(s)].push_back({Step::Begin, s});
  const int last = m.stageCount() - 1;
  // A member that waits on the frame it rests on (a plain spot) rests from
  // its begin step.
  if (m.last().rest != m.beginOf(last) || !m.beginOf(last)) frames[m.last().rest].push_back({Step::Rest, last});
  return frames;
}

}  // namespace

RevealProp::RevealProp(Clip& c, const RevealMember& m) : m_(m) {
  clip = &c;
  for (auto& [frame, steps] : stepsOf(m)) {
    c.setFrameAction(frame, [this, steps = steps] {
      Ads* ads = Ads::of(*clip);
      for (const FrameStep& f : steps) {
        switch (f.step) {
          case Step::PassThrough:
            clip->stop();
            clip->inputEnabled = false;
            clip->childrenInput = false;
            break;
          case Step::Off:
            if (ads) ads->DisabledFunc();
            break;
          case Step::On:
            if (ads) ads->EnabledFunc();
            break;
          case Step::Call:
            if (ads && m_.call == RootCall::Sissorfun) ads->sissorfun();
            if (ads && m_.call == RootCall::Spannerfun) ads->spannerfun();
            break;
          case Step::Begin: begin(f.stage); break;
          case Step::Rest: rest(); break;
        }
      }
    });
  }
}

void RevealProp::begin(int s) {
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  MyVar& v = ads->myVar;
  clip->stop();
  const RevealStage& st = m_.stages[s];
  bool MyVar::*flag = stageFlag(ads->house(), st);
  const bool isOpen = flag ? v.*flag : st.opens == Opens::Rule;
  if (isOpen) {
    // Straight to rest: no opening, no change to input.
    if (clip->currentFrame() != st.rest) return clip->gotoAndStop(st.rest);
    if (s + 1 < m_.stageCount()) return begin(s + 1);
    return rest();
  }
  const bool last = s == m_.stageCount() - 1;
  if (last) {
    bool anyMarker = false, allMarked = true;
    for (const PropMarker& mk : m_.markers) {
      if (mk.child.empty()) continue;
      const bool set = mk.fact.holds(v);
      anyMarker = true;
      allMarked = allMarked && set;
      clip->at(mk.child).visible = set;
    }
    allMarked = anyMarker && allMarked;
    const bool itself = (!m_.opensWhen.empty() && m_.opensWhen.holds(v)) || (m_.completesItself && allMarked);
    if (itself && flag) {
      v.*flag = true;
      return open(s);
    }
  }
  switch (st.opens) {
    case Opens::Tap: offerCc(s); break;
    case Opens::Take:
      if (ClipPtr first = clip->find(st.take.child))
        offerItem(*first, kTakeKey,
                  {.hidden = {}, .handedOver = [this, s](Ads&) { clip->gotoAndStop(m_.stages[s].rest); }});
      else
        clip->at(st.take.child);
      break;
    case Opens::Rule: break;  // waits for the rule, or the check, that opens it
  }
}

void RevealProp::open(int s) {
  const RevealStage& st = m_.stages[s];
  if (st.off)
    clip->gotoAndPlay(st.off);
  else
    clip->gotoAndStop(st.rest);
}

void RevealProp::offerCc(int s) {
  Clip& cc = clip->at(m_.stages[s].tapTarget());
  if (cc.isStandIn()) return;
  cc.buttonMode = true;
  cc.on(EventType::Tap, "ccFun", [this, s, &cc](InputEvent&) {
    Ads* ads = Ads::of(*clip);
    bool MyVar::*flag = m_.stages[s].flag;
    if (!ads || !flag) return;
    ads->myVar.*flag = true;
    cc.buttonMode = false;
    cc.off(EventType::Tap, "ccFun");
    open(s);
  });
}

void RevealProp::rest() {
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  MyVar& v = ads->myVar;
  clip->stop();
  for (const PropItem& item : m_.items) {
    if (item.child.empty()) continue;
    ClipPtr child = clip->find(item.child);
    if (!child) {
      clip->at(item.child);
      continue;
    }
    TakeSteps steps;
    const std::string_view consumes = m_.consumes;
    const std::string alsoHides(m_.alsoHides);
    steps.hidden = [this, consumes, alsoHides](Ads& a) {
      if (!alsoHides.empty()) clip->at(alsoHides).visible = false;
      if (!consumes.empty()) a.consume(consumes);
    };
    offerItem(*child, kTakeKey, std::move(steps));
  }
  for (const PropPiece& piece : m_.pieces) {
    if (piece.child.empty()) continue;
    ClipPtr child = clip->find(piece.child);
    if (!child || !offerPiece(*child)) clip->at(piece.child);
  }
  if (m_.parentFlag && !(v.*m_.parentFlag) && allHold(m_.parentWhen, v) && clip->parent()) {
    v.*m_.parentFlag = true;
    clip->parent()->gotoAndPlay(m_.parentFrom);
  }
}

void installRevealProps(platform::Library& library) {
  for (const RevealMember& m : revealMembers())
    library.registerBehaviour(std::string(m.name),
                              [&m](Clip& c) { return std::make_unique<RevealProp>(c, m); });
}

}  // namespace velmoss
