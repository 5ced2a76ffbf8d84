#include "inventory/rules.hpp"

#include <string>

#include "platform/core/clip.hpp"

namespace velmoss {

namespace {

using V = MyVar;
using W = Way;
using C = CompletionId;

// The rules in the order they are tried. A wall-view rule names its view and
// the close-up that must be zoomed in; a panel rule the panel's frame.
constexpr Rule kRules[] = {
    // "main"
    {.item = 6, .view = "main", .outer = "dor1/dor/m1", .target = "dor1/dor/m1/box", .state = {1},
     .sets = &V::pipe_hit, .then = playFrom(2)},
    {.item = 5, .view = "main", .outer = "dor1/dor/m2", .target = "dor1/dor/m2/box", .state = {1},
     .sets = &V::key_hit, .then = playFrom(2)},
    {.item = 46, .view = "main", .outer = "dor1/dor/m3", .target = "dor1/dor/m3/box", .state = {1},
     .sets = &V::key1_hit, .then = playFrom(2)},
    {.item = 26, .view = "main", .outer = "dor1/dor/m4", .target = "dor1/dor/m4/box", .state = {1},
     .sets = &V::tape_hit, .then = playFrom(2)},
    {.item = 2, .view = "main", .outer = "dor1/dor/m5", .target = "dor1/dor/m5/box", .state = {1},
     .sets = &V::crowbar_hit, .then = playFrom(2)},
    {.item = 31, .view = "main", .outer = "dor1/dor/m8", .target = "dor1/dor/m8/box", .state = {1},
     .sets = &V::open_hit, .then = playFrom(2)},
    // "f1"
    {.item = 42, .view = "f1", .outer = "dor2/dor/m2", .target = "dor2/dor/m2/box", .state = {1},
     .sets = &V::brush_hit, .then = playFrom(2), .way = W::Hold},
    {.item = 16, .view = "f1", .outer = "dor2/dor/m5", .target = "dor2/dor/m5/box", .state = {1},
     .sets = &V::paper_hit, .then = playFrom(2)},
    // "f2"
    {.item = 25, .view = "f2", .target = "dor3/dor/ground", .state = {1}, .noCloseUp = true,
     .sets = &V::ball_hit, .then = playFrom(2)},
    {.item = 1, .view = "f2", .outer = "dor3/dor/m2", .target = "dor3/dor/m2/box", .state = {1},
     .sets = &V::pencil_hit, .then = playFrom(2)},
    {.item = 33, .view = "f2", .outer = "dor3/dor/m3", .target = "dor3/dor/m3/box", .state = {1},
     .sets = &V::sissor_hit, .then = playFrom(2), .way = W::Hold},
    // "f3"
    {.item = 3, .view = "f3", .outer = "dor4/dor/m4", .target = "dor4/dor/m4/box", .state = {1},
     .sets = &V::net_hit, .then = playFrom(2)},
    {.item = 8, .view = "f3", .outer = "dor4/dor/m5", .target = "dor4/dor/m5/box", .state = {1},
     .sets = &V::wood_hit, .then = playFrom(2)},
    // "f4"
    {.item = 39, .view = "f4", .outer = "dor5/dor/m1", .target = "dor5/dor/m1/box", .state = {2},
     .sets = &V::truck_hit, .then = playFrom(3)},
    {.item = 35, .view = "f4", .outer = "dor5/dor/m2", .target = "dor5/dor/m2/box", .state = {1},
     .sets = &V::bottle_hit, .then = playFrom(2)},
    {.item = 36, .view = "f4", .outer = "dor5/dor/m4", .target = "dor5/dor/m4/box", .state = {1},
     .sets = &V::round_hit, .then = playFrom(2), .inputOn = true},
    {.item = 40, .view = "f4", .outer = "dor5/dor/m4", .target = "dor5/dor/m4/box", .state = {2},
     .sets = &V::sclo_hit, .then = playFrom(3), .inputOn = true},
    {.item = 14, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::blue1_hit, .sets = &V::blue1_hit, .then = showChild("b1"), .check = C::Balls, .way = W::Piece},
    {.item = 14, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::blue2_hit, .sets = &V::blue2_hit, .then = showChild("b2"), .check = C::Balls, .way = W::Piece},
    {.item = 37, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::yellow1_hit, .sets = &V::yellow1_hit, .then = showChild("y1"), .check = C::Balls, .way = W::Piece},
    {.item = 37, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::yellow2_hit, .sets = &V::yellow2_hit, .then = showChild("y2"), .check = C::Balls, .way = W::Piece},
    {.item = 38, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::green1_hit, .sets = &V::green1_hit, .then = showChild("g1"), .check = C::Balls, .way = W::Piece},
    {.item = 38, .view = "f4", .outer = "dor5/dor/m5", .target = "dor5/dor/m5/box", .state = {1},
     .unset = &V::green2_hit, .sets = &V::green2_hit, .then = showChild("g2"), .check = C::Balls, .way = W::Piece},
    // "f5"
    {.item = 44, .view = "f5", .outer = "dor6/dor/m1", .target = "dor6/dor/m1/box", .state = {1},
     .sets = &V::knife_hit, .then = playFrom(2)},
    {.item = 29, .view = "f5", .outer = "dor6/dor/m2", .target = "dor6/dor/m2/box", .state = {2},
     .sets = &V::coin1_hit, .then = showChild("d1"), .inputOn = true, .check = C::Coins},
    {.item = 4, .view = "f5", .outer = "dor6/dor/m2", .target = "dor6/dor/m2/box", .state = {2},
     .sets = &V::coin2_hit, .then = showChild("d2"), .inputOn = true, .check = C::Coins},
    {.item = 45, .view = "f5", .outer = "dor6/dor/m2", .target = "dor6/dor/m2/box", .state = {2},
     .sets = &V::coin3_hit, .then = showChild("d3"), .inputOn = true, .check = C::Coins},
    {.item = 15, .view = "f5", .outer = "dor6/dor/m2", .target = "dor6/dor/m2/box", .state = {2},
     .sets = &V::coin4_hit, .then = showChild("d4"), .inputOn = true, .check = C::Coins},
    {.item = 18, .view = "f5", .outer = "dor6/dor/m2", .target = "dor6/dor/m2/box", .state = {2},
     .sets = &V::coin5_hit, .then = showChild("d5"), .inputOn = true, .check = C::Coins},
    {.item = 43, .view = "f5", .outer = "dor6/dor/m5", .target = "dor6/dor/m5/box", .state = {1},
     .sets = &V::note_hit, .then = playFrom(2)},
    {.item = 9, .view = "f5", .outer = "dor6/dor/m6", .target = "dor6/dor/m6/box", .state = {1},
     .unset = &V::stick1_hit, .sets = &V::stick1_hit, .then = showChild("d1"), .check = C::Sticks, .way = W::Piece},
    {.item = 9, .view = "f5", .outer = "dor6/dor/m6", .target = "dor6/dor/m6/box", .state = {1},
     .unset = &V::stick2_hit, .sets = &V::stick2_hit, .then = showChild("d2"), .check = C::Sticks, .way = W::Piece},
    {.item = 9, .view = "f5", .outer = "dor6/dor/m6", .target = "dor6/dor/m6/box", .state = {1},
     .unset = &V::stick3_hit, .sets = &V::stick3_hit, .then = showChild("d3"), .check = C::Sticks, .way = W::Piece},
    // "f6": the close-ups themselves are the targets
    {.item = 13, .view = "f6", .target = "dor7/dor/m1", .state = {2}, .sets = &V::chese_hit, .then = playFrom(3)},
    {.item = 22, .view = "f6", .target = "dor7/dor/m2", .state = {2}, .sets = &V::magnet_hit, .then = playFrom(3)},
    // the examine panel
    {.item = 32, .panelFrame = 2, .target = "panel/dor", .state = {1}, .sets = &V::opener_hit, .then = playFrom(2)},
    {.item = 20, .panelFrame = 3, .target = "panel/dor", .state = {1}, .sets = &V::hammer_hit, .then = playFrom(2)},
    {.item = 27, .panelFrame = 4, .outer = "panel/dor", .target = "panel/dor/d1", .state = {1},
     .sets = &V::spanner1_hit, .then = playFrom(2), .way = W::Hold},
    {.item = 27, .panelFrame = 4, .outer = "panel/dor", .target = "panel/dor/d2", .state = {1},
     .sets = &V::spanner2_hit, .then = playFrom(2), .way = W::Hold},
    {.item = 27, .panelFrame = 4, .outer = "panel/dor", .target = "panel/dor/d3", .state = {1},
     .sets = &V::spanner3_hit, .then = playFrom(2), .way = W::Hold},
    {.item = 33, .panelFrame = 5, .target = "panel/dor", .state = {1}, .sets = &V::sissor1_hit, .then = playFrom(2),
     .way = W::Hold},
    {.item = 33, .panelFrame = 7, .target = "panel/dor", .state = {1}, .sets = &V::sissor2_hit, .then = playFrom(2),
     .way = W::Hold},
    {.item = 28, .panelFrame = 8, .target = "panel/dor", .state = {3}, .sets = &V::sim_hit, .then = playFrom(4)},
    {.item = 17, .panelFrame = 9, .target = "panel/dor", .state = {0, "a3"}, .sets = &V::brush1_hit,
     .then = stopAtLabel("a4"), .inputOn = true},
    {.item = 30, .panelFrame = 6, .target = "panel/dor", .state = {2}, .unset = &V::battery1_hit,
     .sets = &V::battery1_hit, .then = showChild("d1"), .check = C::Batteries, .way = W::Piece},
    {.item = 30, .panelFrame = 6, .target = "panel/dor", .state = {2}, .unset = &V::battery2_hit,
     .sets = &V::battery2_hit, .then = showChild("d2"), .check = C::Batteries, .way = W::Piece},
    {.item = 30, .panelFrame = 6, .target = "panel/dor", .state = {2}, .unset = &V::battery3_hit,
     .sets = &V::battery3_hit, .then = showChild("d3"), .check = C::Batteries, .way = W::Piece},
    {.item = 30, .panelFrame = 6, .target = "panel/dor", .state = {2}, .unset = &V::battery4_hit,
     .sets = &V::battery4_hit, .then = showChild("d4"), .check = C::Batteries, .way = W::Piece},
};

constexpr Completion kCompletions[] = {
    {C::Coins, "coin check", {&V::coin1_hit, &V::coin2_hit, &V::coin3_hit, &V::coin4_hit, &V::coin5_hit},
     &V::coin_hit, 0, "dor6/dor/m2/box", stopAt(3), false},
    {C::Balls, "Ball_Fun",
     {&V::green1_hit, &V::green2_hit, &V::yellow1_hit, &V::yellow2_hit, &V::blue1_hit, &V::blue2_hit},
     &V::balls_hit, 0, "dor5/dor/m5/box", playFrom(2), true},
    {C::Sticks, "Stick_Fun", {&V::stick1_hit, &V::stick2_hit, &V::stick3_hit}, &V::stick_hit, 0,
     "dor6/dor/m6/box", playFrom(2), true},
    {C::Batteries, "Battery_Fun", {&V::battery1_hit, &V::battery2_hit, &V::battery3_hit, &V::battery4_hit},
     &V::battery_hit, 6, "panel/dor", stopAt(3), true},
};

constexpr std::string_view kPanel = "panel";

}  // namespace

bool FrameState::holds(const platform::Clip& c) const {
  if (!label.empty()) return c.currentLabel() == label;
  return frame == 0 || c.currentFrame() == frame;
}

void Act::on(platform::Clip& c) const {
  switch (kind) {
    case None: break;
    case PlayFrom: c.gotoAndPlay(frame); break;
    case StopAt: c.gotoAndStop(frame); break;
    case StopAtLabel: c.gotoAndStop(name); break;
    // The marker belongs to a target that is there: its absence is a scene fault.
    case ShowChild: c.at(name).visible = true; break;
  }
}

std::span<const Rule> rules() { return kRules; }

int ruleNumber(const Rule& r) { return static_cast<int>(&r - kRules) + 1; }

bool hitsTarget(const Rule& r, const DropScene& s) {
  auto hit = s.root.find(std::string(r.target) + "/hit");
  return hit && s.copy.hitTestObject(*hit);
}

bool placeHolds(const Rule& r, const platform::Clip& root, bool panelOpen, const MyVar& var) {
  if (!r.view.empty()) {
    if (panelOpen || root.currentLabel() != r.view) return false;
  } else {
    auto panel = root.find(kPanel);
    if (!panel || panel->currentFrame() != r.panelFrame) return false;
  }
  if (!r.outer.empty()) {
    auto outer = root.find(r.outer);
    if (!outer || outer->currentFrame() != r.outerFrame) return false;
  }
  auto target = root.find(r.target);
  if (!target || !r.state.holds(*target)) return false;
  if (r.unset && var.*r.unset) return false;
  if (r.noCloseUp && var.HitClip) return false;
  return true;
}

bool matches(const Rule& r, const DropScene& s) {
  return r.item == s.item && placeHolds(r, s.root, s.panelOpen, s.var) && hitsTarget(r, s);
}

const Rule* matchingRule(const DropScene& s) {
  for (const auto& r : kRules)
    if (matches(r, s)) return &r;
  return nullptr;
}

std::span<const Completion> completions() { return kCompletions; }

const Completion* completion(CompletionId id) {
  for (const auto& c : kCompletions)
    if (c.id == id) return &c;
  return nullptr;
}

const Completion* completionNamed(std::string_view name) {
  for (const auto& c : kCompletions)
    if (c.name == name) return &c;
  return nullptr;
}

bool partsDone(const Completion& c, const MyVar& var) {
  for (auto part : c.parts)
    if (part && !(var.*part)) return false;
  return true;
}

}  // namespace velmoss
