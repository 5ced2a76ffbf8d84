/*
 * Turns a scene child into something the player can take, finding what it hands over from the
 * child's name. Both offers read the record first: what is already taken is hidden and gets no
 * handler, the rest gets the hand pointer and a handler that looks up the inventory when it fires.
 */
#include "scenes/offer.hpp"

#include "context/context.hpp"
#include "house/house.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/counters.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

bool offerItem(Clip& child, const std::string& key, TakeSteps steps) {
  const HouseData* house = contextOf<HouseData>(child);
  MyVar* var = recordOf(child);
  const Item* it = house ? house->house().pickUp(child.name()).item : nullptr;
  if (!it || !it->taken || !var) return false;
  bool MyVar::*taken = it->taken;
  const int id = it->id;
  if (var->*taken) {
    child.visible = false;
    child.buttonMode = false;
    return true;
  }
  child.visible = true;
  child.buttonMode = true;
  child.on(EventType::Tap, key, [&child, id, key, taken, steps](InputEvent&) {
    MyVar* var = recordOf(child);
    Inventory* items = contextOf<Inventory>(child);
    if (!var || !items) return;
    // The flag is set before the strip gets the item, so both callers' steps already find it
    // taken.
    var->*taken = true;
    child.buttonMode = false;
    child.visible = false;
    if (steps.hidden) steps.hidden(*items);
    child.off(EventType::Tap, key);
    items->strip().subtakeInv(id);
    if (steps.handedOver) steps.handedOver(*items);
  });
  return true;
}

bool offerPiece(Clip& child) {
  const HouseData* house = contextOf<HouseData>(child);
  MyVar* var = recordOf(child);
  const PickUp p = house ? house->house().pickUp(child.name()) : PickUp{};
  const CountedKind* kind = p.item ? house->house().countedKind(p.item->id) : nullptr;
  const int n = p.piece;
  // Pieces count from 1 but the array from 0: "stick_2" gives n = 2 and reads piece[1].
  if (!kind || !var || n < 1 || n > kind->pieces()) return false;
  if (var->*kind->piece[n - 1] == 1) {
    child.visible = false;
    child.buttonMode = false;
    return true;
  }
  child.visible = true;
  child.buttonMode = true;
  Clip* c = &child;
  // Unlike a loose item's tap, this handler changes no flag and hides nothing itself; takePiece is
  // given the child for that.
  child.on(EventType::Press, "takePiece", [c, kind, n](InputEvent&) {
    if (auto* items = contextOf<Inventory>(*c)) items->counters().takePiece(*kind, n, *c);
  });
  return true;
}

// Looks for a tap handler only, whereas offerPiece registers a press.
bool offered(const Clip& child, const std::string& key) {
  return child.visible && child.buttonMode && child.hasHandler(EventType::Tap, key);
}

}  // namespace velmoss
