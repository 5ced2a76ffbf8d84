#include "scenes/offer.hpp"

#include "inventory/catalogue.hpp"
#include "inventory/counters.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

bool offerItem(Clip& child, const std::string& key, TakeSteps steps) {
  Ads* ads = Ads::of(child);
  const Item* it = ads ? ads->house().pickUp(child.name()).item : nullptr;
  if (!it || !it->taken || !ads) return false;
  bool MyVar::*taken = it->taken;
  const int id = it->id;
  if (ads->myVar.*taken) {
    child.visible = false;
    child.buttonMode = false;
    return true;
  }
  child.visible = true;
  child.buttonMode = true;
  child.on(EventType::Tap, key, [&child, id, key, taken, steps](InputEvent&) {
    Ads* a = Ads::of(child);
    if (!a) return;
    a->myVar.*taken = true;
    child.buttonMode = false;
    child.visible = false;
    if (steps.hidden) steps.hidden(*a);
    child.off(EventType::Tap, key);
    a->subtakeInv(id);
    if (steps.handedOver) steps.handedOver(*a);
  });
  return true;
}

bool offerPiece(Clip& child) {
  Ads* ads = Ads::of(child);
  const PickUp p = ads ? ads->house().pickUp(child.name()) : PickUp{};
  const CountedKind* kind = p.item ? ads->house().countedKind(p.item->id) : nullptr;
  const int n = p.piece;
  if (!kind || !ads || n < 1 || n > kind->pieces()) return false;
  if (ads->myVar.*kind->piece[n - 1] == 1) {
    child.visible = false;
    child.buttonMode = false;
    return true;
  }
  child.visible = true;
  child.buttonMode = true;
  Clip* c = &child;
  child.on(EventType::Press, "takePiece", [c, kind, n](InputEvent&) {
    if (Ads* a = Ads::of(*c)) a->counters().takePiece(*kind, n, *c);
  });
  return true;
}

bool offered(const Clip& child, const std::string& key) {
  return child.visible && child.buttonMode && child.hasHandler(EventType::Tap, key);
}

}  // namespace velmoss
