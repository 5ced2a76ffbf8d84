#include "inventory/rules.hpp"

#include <string>

#include "platform/core/clip.hpp"

namespace velmoss {

namespace {

constexpr std::string_view kPanel = "panel";

}  // namespace

void act(const Act& a, platform::Clip& c) {
  switch (a.kind) {
    case Act::None: break;
    case Act::PlayFrom: c.gotoAndPlay(a.frame); break;
    case Act::StopAt: c.gotoAndStop(a.frame); break;
    case Act::StopAtLabel: c.gotoAndStop(a.name); break;
    // The marker belongs to a target that is there: its absence is a scene fault.
    case Act::ShowChild: c.at(a.name).visible = true; break;
  }
}

bool hitsTarget(const Rule& r, const DropScene& s) {
  auto hit = s.root.find(r.target + "/hit");
  return hit && s.copy.hitTestObject(*hit);
}

bool placeHolds(const Rule& r, const platform::Clip& root, bool panelOpen, const MyVar& var) {
  if (!r.state) return false;  // a rule the scenes were not matched to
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
  if (!target || target->currentFrame() != r.state) return false;
  // A place for a piece is filled once: its flag must still be unset.
  if (r.then.kind == Act::ShowChild && var.*r.sets) return false;
  if (r.noCloseUp && var.HitClip) return false;
  return true;
}

bool matches(const Rule& r, const DropScene& s) {
  return r.item == s.item && placeHolds(r, s.root, s.panelOpen, s.var) && hitsTarget(r, s);
}

const Rule* matchingRule(std::span<const Rule> rules, const DropScene& s) {
  for (const auto& r : rules)
    if (matches(r, s)) return &r;
  return nullptr;
}

}  // namespace velmoss
