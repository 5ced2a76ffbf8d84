#include "inventory/drag.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "effects/sign.hpp"
#include "house/house.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/item_clips.hpp"
#include "inventory/panel.hpp"
#include "inventory/strip.hpp"
#include "platform/host/game_host.hpp"
#include "state/game_values.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::Prop;

namespace {

using V = MyVar;

// Where the copy waits after a drop.
constexpr double kCopyAway = 1500;

constexpr const char* kRelease = "hitfunscheck";

// The copy's flight home to where the slot was pressed, and its wobble on a
// drop that did nothing: as long as the flight, so it is still when it lands.
constexpr platform::Seconds kReturnFlight = 300ms;
constexpr Shake kMissedDrop{Prop::Rotation, 14, kReturnFlight};

}  // namespace

void Drag::pannalscontentclicks(Clip& slot, platform::Point at) {
  c_.sounds.playSound("Button");
  if (c_.values.coomonboo) return;
  auto copy = c_.root.find("called");
  const int id = slotItemId(slot);
  if (!copy || !id) return;
  // The copy is shared by every flight. A target may switch input back on
  // while it is still gliding home (the sack of "f2" does): until it is back,
  // a press is refused as during the drag itself.
  if (c_.services.engine.tweens.isTweening(copy.get())) return;
  c_.values.coomonboo = true;
  ans = id;
  anothermov = slot.shared_from_this();
  dummymovieclip = copy;
  copy->alpha = 1;
  const auto* fields = slot.behaviourAs<ItemSlot>();
  copyId = fields && fields->id ? fields->id : id;
  copy->gotoAndStop(ans);
  valx = static_cast<int>(std::lround(at.x));
  valy = static_cast<int>(std::lround(at.y));

  const Item* it = c_.house.item(ans);
  if (it && it->kind == ItemKind::Examinable && panelLetsExamine(*it)) return examine(*it);

  inHand_ = nullptr;
  if (const CountedKind* k = c_.house.countedKind(ans)) {
    // One piece goes on the finger; with none counted the drag takes nothing.
    if (c_.record.*k->count >= 1) {
      c_.counters.countFun1(*k);
      inHand_ = k;
      slot.visible = c_.record.*k->count > 0;
    }
  } else {
    slot.visible = false;
  }
  auto& stage = c_.services.engine.stage;
  stage.setPointerVisible(false);
  copy->alpha = 1;
  c_.input.DisabledFunc();
  stage.startDrag(copy);
  stage.onRelease(kRelease, [this](platform::Point) { hitfunscheck(); });
}

bool Drag::panelLetsExamine(const Item& it) const {
  auto panel = c_.root.find(kPanelName);
  return !panel || !panelOpen(*panel) || panel->currentFrame() == it.panelFrame;
}

// The panel opens on the item's page; the press is settled there: no drag
// starts, the slot stays shown and input stays on. The same item pressed
// again while it is shown changes nothing.
void Drag::examine(const Item& it) {
  auto panel = c_.root.find(kPanelName);
  if (panel) {
    c_.values.DragClip = true;
    if (dummymovieclip) {
      dummymovieclip->x = kCopyWhileExamined.x;
      dummymovieclip->y = kCopyWhileExamined.y;
    }
    showPanelAt(*panel, it.panelFrame);
  }
  c_.values.coomonboo = false;
}

// The close button: the page is left (its content goes; the next opening
// rebuilds it from the record) and the wall views take drops again.
void Drag::btncloserfuns() {
  c_.values.DragClip = false;
  if (auto panel = c_.root.find(kPanelName)) putPanelAway(*panel);
}

void Drag::hitfunscheck() {
  if (c_.values.abcdefgh || !dummymovieclip) return;
  const DropScene scene{c_.root, *dummymovieclip, copyId, c_.values.DragClip, c_.record};
  if (const Rule* r = matchingRule(c_.house.rules(), scene))
    use(*r);
  else
    miss();
}

void Drag::miss() {
  if (inHand_) c_.counters.countFun2(*inHand_);
  inHand_ = nullptr;
  // Let go over the strip, the item is only put back; anywhere else it did
  // nothing, and its copy wobbles on its way home (the same 0.3 s).
  auto strip = c_.root.find("pannals");
  const bool putBack = strip && strip->stageBounds().contains(c_.services.engine.stage.pointer());
  allhidefun();
  if (!putBack && dummymovieclip) missSign(c_.sounds, *dummymovieclip, kMissedDrop);
  c_.values.abcdefgh = true;
  guardFor(100);
}

void Drag::use(const Rule& r) {
  MyVar& var = c_.record;
  auto& stage = c_.services.engine.stage;
  var.*r.sets = true;
  // A target that holds the item starts its animation with input off.
  if (r.way == Way::Hold) c_.input.DisabledFunc();
  if (auto target = c_.root.find(r.target)) act(r.then, *target);
  switch (r.way) {
    case Way::Spend:
      c_.values.abcdefgh = true;
      if (r.inputOn) c_.input.EnabledFunc();
      coomonremo();
      if (r.check >= 0) complete(c_.house.completions()[r.check]);
      guardFor(100);
      break;
    case Way::Hold:
      stage.setPointerVisible(true);
      c_.values.abcdefgh = true;
      stage.stopDrag();
      dummymovieclip->alpha = 0;
      stage.offRelease(kRelease);
      holding_ = r.item;
      guardFor(300);
      break;
    case Way::Piece: {
      stage.setPointerVisible(true);
      dummymovieclip->alpha = 0;
      stage.offRelease(kRelease);
      inHand_ = nullptr;  // placed: the count stays lowered
      c_.input.EnabledFunc();
      c_.values.abcdefgh = true;
      allhidefun();
      if (const CountedKind* k = c_.house.countedKind(r.item)) c_.counters.takeFun(*k);
      const int check = r.check;
      c_.root.after(100ms, [this, check] {
        if (check >= 0) complete(c_.house.completions()[check]);
      });
      guardFor(300);
      break;
    }
  }
}

void Drag::guardFor(int ms) {
  c_.root.after(std::chrono::milliseconds(ms), [this] { boolabcdstru(); });
}

void Drag::boolabcdstru() { c_.values.abcdefgh = false; }

void Drag::coomonremo() {
  auto& stage = c_.services.engine.stage;
  c_.sounds.playSound("Button");
  stage.setPointerVisible(true);
  if (dummymovieclip) {
    dummymovieclip->x = kCopyAway;
    dummymovieclip->alpha = 1;
  }
  stage.stopDrag();
  stage.offRelease(kRelease);
  c_.values.coomonboo = false;
  const auto* fields = anothermov ? anothermov->behaviourAs<ItemSlot>() : nullptr;
  c_.strip.cutDragged(fields && fields->id ? fields->id : ans);
}

void Drag::allhidefun() {
  auto& stage = c_.services.engine.stage;
  stage.setPointerVisible(true);
  stage.stopDrag();
  c_.input.DisabledFunc();
  stage.offRelease(kRelease);
  c_.values.coomonboo = false;
  if (!dummymovieclip || !dummymovieclip->tweenTo(
                             {{Prop::X, double(valx)}, {Prop::Y, double(valy)}}, kReturnFlight,
                             [this] { showobjects(); }, platform::Ease::SineIn))
    showobjects();
}

void Drag::showobjects() {
  if (dummymovieclip) dummymovieclip->x = kCopyAway;
  for (int id = 1; id <= c_.values.total; ++id)
    if (auto s = c_.strip.slot(id)) {
      s->alpha = 1;
      s->visible = true;
    }
  c_.input.EnabledFunc();
}

void Drag::decide(std::string_view callback) {
  const Decision* d = c_.house.decision(callback);
  if (!d || holding_ != d->item) return;
  holding_ = 0;
  bool done = true;
  for (auto flag : d->done)
    if (flag) done = done && c_.record.*flag;
  if (!done) return allhidefun();
  c_.strip.takeOut(d->item);
  c_.values.coomonboo = false;
  c_.input.EnabledFunc();
}

void Drag::complete(const Completion& c) {
  MyVar& var = c_.record;
  if (var.*c.sets || !partsDone(c, var)) return;
  var.*c.sets = true;
  if (c.panelFrame) {
    auto panel = c_.root.find("panel");
    if (!panel || panel->currentFrame() != c.panelFrame) return;
  }
  if (auto holder = c_.root.find(c.holder)) act(c.then, *holder);
}

void Drag::complete(std::string_view name) {
  if (const Completion* c = c_.house.completion(name)) complete(*c);
}

void Drag::allremovedfuns() {
  c_.clocks.stopPlayClocks();
  for (int id = 1; id <= c_.values.total; ++id)
    if (auto s = c_.strip.slot(id)) {
      s->buttonMode = false;
      s->off(platform::EventType::Press, "pannalscontentclicks");
    }
  Clip& root = c_.root;
  // Every arrow, Up_btn too: a move begun in the last moments of the door
  // would land after the end screen.
  for (auto [button, handler] : {std::pair{"Right_btn", "Right_btnFun"}, std::pair{"Left_btn", "Left_btnFun"},
                                 std::pair{"Up_btn", "Up_btnFun"}, std::pair{"Down_btn", "Down_btnFun"}})
    root.at(button).off(platform::EventType::Press, handler);
  c_.ways.markArrows();
  c_.services.engine.stage.offRelease(kRelease);
}

void Drag::asHeld(MyVar& saved) const {
  if (inHand_) saved.*inHand_->count += 1;
}

}  // namespace velmoss
