#include "scenes/step_spot.hpp"

#include <algorithm>

#include "scenes/frame_steps.hpp"
#include "scenes/named_rows.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

namespace {

using V = MyVar;

// Waits for a drop rule: the rule sets `done` and plays it on from `skipTo`.
constexpr SpotStep byDrop(int frame, bool V::*done, int skipTo, bool inputOn = false) {
  return {frame, done, skipTo, {}, nullptr, 0, false, inputOn};
}
// Waits for a tap on `target`, which sets `sets` and moves it to `to`.
constexpr SpotStep byTap(int frame, bool V::*done, int skipTo, std::string_view target, bool V::*sets, int to,
                         bool plays, bool inputOn = false) {
  return {frame, done, skipTo, target, sets, to, plays, inputOn};
}

constexpr SpotMember kSpots[] = {
    // The crank of the hall (dor1/dor/m4/box): the handle (item 26) goes on
    // its shaft, then a turn of it opens the drawer of m6 (click1).
    {.name = "Click1Spot",
     .steps = {byDrop(1, &V::tape_hit, 2), byTap(2, &V::click1, 15, "cc", &V::click1, 3, true, true)},
     .openings = {{{3, 14}}},
     .rest = 15,
     .label = "a3"},
    // The music stand of the workshop (dor6/dor/m5/box): the notes (item 43)
    // on it, a tap turns the sheet, a tap on the ledge lowers its board and
    // shows the toolbox's code (mouseclick).
    {.name = "Click6Spot",
     .steps = {byDrop(1, &V::note_hit, 2), byTap(2, &V::click6, 3, "mm", &V::click6, 3, false, true),
               byTap(3, &V::mouseclick, 18, "cc", &V::mouseclick, 4, true)},
     .openings = {{{4, 17}}},
     .rest = 18,
     .label = "a3"},
    // The toy box of the playroom (dor5/dor/m7/box): a tap lifts its lid, a
    // second pushes it aside and uncovers the SIM card (click4).
    {.name = "Click4Spot",
     .steps = {byTap(1, &V::click4, 24, "cc", nullptr, 2, false),
               byTap(2, &V::click4, 24, "cc1", &V::click4, 3, true)},
     .openings = {{{3, 23}}},
     .rest = 24,
     .label = "a3"},
    // The cellar's hatch seen from below: a push opens it (click15) and the
    // way up to the front door.
    {.name = "Click15Spot",
     .steps = {byTap(1, &V::click15, 2, "cc", &V::click15, 2, false)},
     .rest = 2,
     .atRest = AtRest::OpensChild,
     .child = "up"},
    // The round socket of the playroom (dor5/dor/m4/box): the round piece
    // (item 36) goes in, then the gum (item 40) seals it. Its rules switch
    // input on themselves.
    {.name = "RoundScloTarget", .steps = {byDrop(1, &V::round_hit, 2), byDrop(2, &V::sclo_hit, 3)}, .rest = 3},
    // The hatch of the hall (dor1/dor/m2/box): the key (item 5) opens it and
    // it closes its close-up by itself.
    {.name = "MainHatch",
     .steps = {byDrop(1, &V::key_hit, 18)},
     .openings = {{{2, 17}}},
     .rest = 18,
     .label = "a3",
     .atRest = AtRest::Leaves},
};

constexpr const char* kTapKey = "spotTap";

}  // namespace

int SpotMember::stepCount() const {
  return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const SpotStep& s) { return s.frame > 0; }));
}

std::span<const SpotMember> spotMembers() { return kSpots; }

const SpotMember* spotMember(std::string_view name) { return rowNamed(spotMembers(), name); }

StepSpot::StepSpot(Clip& c, const SpotMember& m) : m_(m) {
  clip = &c;
  FrameSteps steps(c);
  for (const SpotOpening& o : m.openings)
    if (o.off) steps.inputOff(o.off).inputOn(o.on);
  for (int i = 0; i < m.stepCount(); ++i) {
    const SpotStep* s = &m.steps[i];
    steps.on(s->frame, [this, s] { wait(*s); });
  }
  steps.on(m.rest, [this] { rest(); });
  steps.install();
}

void StepSpot::wait(const SpotStep& s) {
  // Played into (the end of what a drop started), the frame gives input
  // back; sent here by a set-up, it leaves the lock as it is, so that the
  // fade cover keeps input off until its own end.
  const bool played = clip->isPlaying();
  clip->stop();
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  if (s.inputOn && played) ads->EnabledFunc();
  if (s.done && ads->myVar.*s.done) return clip->gotoAndStop(s.skipTo);
  if (s.target.empty()) return;  // the drop rule moves it on
  Clip& target = clip->at(s.target);
  if (target.isStandIn()) return;
  target.buttonMode = true;
  Clip* t = &target;
  const SpotStep* step = &s;
  target.on(EventType::Tap, kTapKey, [this, t, step](InputEvent&) {
    Ads* a = Ads::of(*clip);
    if (!a) return;
    if (step->sets) a->myVar.*step->sets = true;
    t->buttonMode = false;
    t->off(EventType::Tap, kTapKey);
    if (step->plays)
      clip->gotoAndPlay(step->to);
    else
      clip->gotoAndStop(step->to);
  });
}

void StepSpot::rest() {
  clip->stop();
  switch (m_.atRest) {
    case AtRest::Stays: break;
    case AtRest::OpensChild: clip->at(m_.child).gotoAndStop(2); break;
    case AtRest::Leaves:
      // Its close-up goes back to its closed frame, which holds no spot: this
      // clip leaves the stage in this step.
      if (WallViewClip* wall = WallViewClip::of(*clip)) {
        platform::ClipPtr self = clip->shared_from_this();
        wall->endFun();
      }
      break;
  }
}

void installStepSpots(platform::Library& library) { registerRows<StepSpot>(library, spotMembers()); }

std::vector<std::string> checkStepSpots(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const SpotMember& m : kSpots)
    for (const platform::Symbol* sym : symbolsOfClass(library, m.name)) {
      const SymbolCheck check(library, *sym, std::string(m.name), problems);
      int highest = m.rest;
      for (const SpotOpening& o : m.openings) highest = std::max(highest, o.on);
      check.frames(highest);
      if (!m.label.empty()) check.label(m.label, m.rest, "rests");
      for (int i = 0; i < m.stepCount(); ++i) {
        const SpotStep& s = m.steps[i];
        if (s.target.empty())
          check.child("hit", s.frame, "takes a dropped item");
        else
          check.child(s.target, s.frame, "waits for a tap");
      }
      if (m.atRest == AtRest::OpensChild && check.child(m.child, m.rest, "opens it")) {
        const platform::Symbol* c = check.childSymbol(m.child, m.rest);
        if (!c || c->frames < 2) check.problem("children", std::string(m.child) + " needs a frame 2 to be opened to");
      }
    }
  return problems;
}

}  // namespace velmoss
