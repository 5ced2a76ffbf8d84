#include "shell/busy_sign.hpp"

#include <chrono>

#include "platform/core/stage.hpp"
#include "platform/host/game_host.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;

namespace {

// How long the mark stays. It is drawn and taken away with timers only:
// nothing about it counts as something moving on the screen.
constexpr auto kShownFor = 500ms;

}  // namespace

// A clip in the chain from `target` up takes a press or a tap (and is no
// arrow that leads nowhere).
bool BusySign::takesTouch(const Clip* target) const {
  for (const Clip* c = target; c; c = c->parent())
    if ((c->hasHandlers(EventType::Press) || c->hasHandlers(EventType::Tap)) && !c_.ways.leadsNowhere(*c)) return true;
  return false;
}

BusySign::~BusySign() {
  // The stage outlives the game object: nothing may call back into it.
  if (!key_.empty()) c_.services.engine.stage.offPress(key_);
}

void BusySign::startUp() {
  if (!key_.empty()) return;
  key_ = "busySign";
  c_.services.engine.stage.onPress(key_, [this](platform::Point p) { pressed(p); });
}

void BusySign::pressed(platform::Point p) {
  platform::Stage& stage = c_.services.engine.stage;
  if (!c_.input.inputLocked() || stage.root().get() != &c_.root) return;
  if (!takesTouch(stage.targetUnlocked(p))) return;
  Clip& root = c_.root;
  Clip& mark = root.at(kBusyMark);
  const platform::Point at = root.stageToLocal(p);
  mark.x = at.x;
  mark.y = at.y;
  mark.inputEnabled = false;
  mark.childrenInput = false;
  mark.visible = true;
  root.cancelTimer(hide_);
  hide_ = root.after(kShownFor, [this] {
    hide_ = 0;
    c_.root.at(kBusyMark).visible = false;
  });
}

}  // namespace velmoss
