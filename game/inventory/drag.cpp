#include "inventory/drag.hpp"

#include <chrono>
#include <cmath>
#include <string>

#include "effects/sign.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/item_clips.hpp"
#include "inventory/panel.hpp"
#include "shell/ads.hpp"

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
  ads_.playSound("Button");
  if (ads_.coomonboo) return;
  auto copy = ads_.root().find("called");
  const int id = slotItemId(slot);
  if (!copy || !id) return;
  // The copy is shared by every flight. A target may switch input back on
  // while it is still gliding home (the sack of "f2" does): until it is back,
  // a press is refused as during the drag itself.
  if (ads_.services.engine.tweens.isTweening(copy.get())) return;
  ads_.coomonboo = true;
  ans = id;
  anothermov = slot.shared_from_this();
  dummymovieclip = copy;
  copy->alpha = 1;
  const auto* fields = slot.behaviourAs<ItemSlot>();
  copyId = fields && fields->id ? fields->id : id;
  copy->gotoAndStop(ans);
  valx = static_cast<int>(std::lround(at.x));
  valy = static_cast<int>(std::lround(at.y));

  const Item* it = ads_.house().item(ans);
  if (it && it->kind == ItemKind::Examinable && panelLetsExamine(*it)) return examine(*it);

  inHand_ = nullptr;
  if (const CountedKind* k = ads_.house().countedKind(ans)) {
    // One piece goes on the finger; with none counted the drag takes nothing.
    if (ads_.myVar.*k->count >= 1) {
      ads_.counters().countFun1(*k);
      inHand_ = k;
      slot.visible = ads_.myVar.*k->count > 0;
    }
  } else {
    slot.visible = false;
  }
  auto& stage = ads_.services.engine.stage;
  stage.setPointerVisible(false);
  copy->alpha = 1;
  ads_.DisabledFunc();
  stage.startDrag(copy);
  stage.onRelease(kRelease, [this](platform::Point) { hitfunscheck(); });
}

bool Drag::panelLetsExamine(const Item& it) const {
  auto panel = ads_.root().find(kPanelName);
  return !panel || !panelOpen(*panel) || panel->currentFrame() == it.panelFrame;
}

// The panel opens on the item's page; the press is settled there: no drag
// starts, the slot stays shown and input stays on. The same item pressed
// again while it is shown changes nothing.
void Drag::examine(const Item& it) {
  auto panel = ads_.root().find(kPanelName);
  if (panel) {
    ads_.DragClip = true;
    if (dummymovieclip) {
      dummymovieclip->x = kCopyWhileExamined.x;
      dummymovieclip->y = kCopyWhileExamined.y;
    }
    showPanelAt(*panel, it.panelFrame);
  }
  ads_.coomonboo = false;
}

// The close button: the page is left (its content goes; the next opening
// rebuilds it from the record) and the wall views take drops again.
void Drag::btncloserfuns() {
  ads_.DragClip = false;
  if (auto panel = ads_.root().find(kPanelName)) putPanelAway(*panel);
}

void Drag::hitfunscheck() {
  if (ads_.abcdefgh || !dummymovieclip) return;
  const DropScene scene{ads_.root(), *dummymovieclip, copyId, ads_.DragClip, ads_.myVar};
  if (const Rule* r = matchingRule(ads_.house().rules(), scene))
    use(*r);
  else
    miss();
}

void Drag::miss() {
  if (inHand_) ads_.counters().countFun2(*inHand_);
  inHand_ = nullptr;
  // Let go over the strip, the item is only put back; anywhere else it did
  // nothing, and its copy wobbles on its way home (the same 0.3 s).
  auto strip = ads_.root().find("pannals");
  const bool putBack = strip && strip->stageBounds().contains(ads_.services.engine.stage.pointer());
  allhidefun();
  if (!putBack && dummymovieclip) missSign(ads_, *dummymovieclip, kMissedDrop);
  ads_.abcdefgh = true;
  guardFor(100);
}

void Drag::use(const Rule& r) {
  MyVar& var = ads_.myVar;
  auto& stage = ads_.services.engine.stage;
  var.*r.sets = true;
  // A target that holds the item starts its animation with input off.
  if (r.way == Way::Hold) ads_.DisabledFunc();
  if (auto target = ads_.root().find(r.target)) act(r.then, *target);
  switch (r.way) {
    case Way::Spend:
      ads_.abcdefgh = true;
      if (r.inputOn) ads_.EnabledFunc();
      coomonremo();
      if (r.check >= 0) complete(ads_.house().completions()[r.check]);
      guardFor(100);
      break;
    case Way::Hold:
      stage.setPointerVisible(true);
      ads_.abcdefgh = true;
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
      ads_.EnabledFunc();
      ads_.abcdefgh = true;
      allhidefun();
      if (const CountedKind* k = ads_.house().countedKind(r.item)) ads_.counters().takeFun(*k);
      const int check = r.check;
      ads_.root().after(100ms, [this, check] {
        if (check >= 0) complete(ads_.house().completions()[check]);
      });
      guardFor(300);
      break;
    }
  }
}

void Drag::guardFor(int ms) {
  ads_.root().after(std::chrono::milliseconds(ms), [this] { boolabcdstru(); });
}

void Drag::boolabcdstru() { ads_.abcdefgh = false; }

void Drag::coomonremo() {
  auto& stage = ads_.services.engine.stage;
  ads_.playSound("Button");
  stage.setPointerVisible(true);
  if (dummymovieclip) {
    dummymovieclip->x = kCopyAway;
    dummymovieclip->alpha = 1;
  }
  stage.stopDrag();
  stage.offRelease(kRelease);
  ads_.coomonboo = false;
  const auto* fields = anothermov ? anothermov->behaviourAs<ItemSlot>() : nullptr;
  ads_.strip().cutDragged(fields && fields->id ? fields->id : ans);
}

void Drag::allhidefun() {
  auto& stage = ads_.services.engine.stage;
  stage.setPointerVisible(true);
  stage.stopDrag();
  ads_.DisabledFunc();
  stage.offRelease(kRelease);
  ads_.coomonboo = false;
  if (!dummymovieclip ||
      !dummymovieclip->tweenTo({{Prop::X, double(valx)}, {Prop::Y, double(valy)}}, kReturnFlight,
                               [this] { showobjects(); }, platform::Ease::SineIn))
    showobjects();
}

void Drag::showobjects() {
  if (dummymovieclip) dummymovieclip->x = kCopyAway;
  for (int id = 1; id <= ads_.total; ++id)
    if (auto s = ads_.strip().slot(id)) {
      s->alpha = 1;
      s->visible = true;
    }
  ads_.EnabledFunc();
}

void Drag::decide(std::string_view callback) {
  const Decision* d = ads_.house().decision(callback);
  if (!d || holding_ != d->item) return;
  holding_ = 0;
  bool done = true;
  for (auto flag : d->done)
    if (flag) done = done && ads_.myVar.*flag;
  if (!done) return allhidefun();
  ads_.strip().takeOut(d->item);
  ads_.coomonboo = false;
  ads_.EnabledFunc();
}

void Drag::complete(const Completion& c) {
  MyVar& var = ads_.myVar;
  if (var.*c.sets || !partsDone(c, var)) return;
  var.*c.sets = true;
  if (c.panelFrame) {
    auto panel = ads_.root().find("panel");
    if (!panel || panel->currentFrame() != c.panelFrame) return;
  }
  if (auto holder = ads_.root().find(c.holder)) act(c.then, *holder);
}

void Drag::complete(std::string_view name) {
  if (const Completion* c = ads_.house().completion(name)) complete(*c);
}

void Drag::allremovedfuns() {
  ads_.clock().stop();
  ads_.countdown().stop();
  for (int id = 1; id <= ads_.total; ++id)
    if (auto s = ads_.strip().slot(id)) {
      s->buttonMode = false;
      s->off(platform::EventType::Press, "pannalscontentclicks");
    }
  Clip& root = ads_.root();
  // Every arrow, Up_btn too: a move begun in the last moments of the door
  // would land after the end screen.
  for (auto [button, handler] : {std::pair{"Right_btn", "Right_btnFun"}, std::pair{"Left_btn", "Left_btnFun"},
                                 std::pair{"Up_btn", "Up_btnFun"}, std::pair{"Down_btn", "Down_btnFun"}})
    root.at(button).off(platform::EventType::Press, handler);
  ads_.navigation().markArrows();
  ads_.services.engine.stage.offRelease(kRelease);
}

void Drag::asHeld(MyVar& saved) const {
  if (inHand_) saved.*inHand_->count += 1;
}

}  // namespace velmoss
