/*
 * Hides a pick-up child whose progress flag is set, or shows it and attaches the input handler
 * that performs the take. offerItem finds the flag from the child's own name, while offerPiece
 * gets its flag and valid range from the counted kind. Both reach the record through Ads::of, so
 * the child must already be in the game's tree when it is offered.
 */
#include "scenes/offer.hpp"

#include "inventory/counters.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

bool MyVar::*takenFlag(std::string_view child) {
  const Field<MyVar>* f = MyVar::field(std::string(child) + "_taken");
  if (!f) return nullptr;
  auto* m = std::get_if<bool MyVar::*>(&f->member);
  return m ? *m : nullptr;
}

void offerItem(Clip& child, int id, const std::string& key, TakeSteps steps) {
  bool MyVar::*taken = takenFlag(child.name());
  Ads* ads = Ads::of(child);
  if (!taken || !ads) return;
  if (ads->myVar.*taken) {
    child.visible = false;
    child.buttonMode = false;
    return;
  }
  child.visible = true;
  child.buttonMode = true;
  child.on(EventType::Tap, key, [&child, id, key, taken, steps](InputEvent&) {
    Ads* a = Ads::of(child);
    if (!a) return;
    // The flag is set before the steps run, so a step that offers this child again finds it taken.
    a->myVar.*taken = true;
    child.buttonMode = false;
    child.visible = false;
    if (steps.hidden) steps.hidden(*a);
    child.off(EventType::Tap, key);
    a->subtakeInv(id);
    if (steps.handedOver) steps.handedOver(*a);
  });
}

bool offerPiece(Clip& child, int slot, int n) {
  const CountedKind* kind = countedKind(slot);
  Ads* ads = Ads::of(child);
  if (!kind || !ads || n < 1 || n > kind->pieces) return false;
  // Pieces count from 1 but the array from 0: n = 1 reads piece[0].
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
