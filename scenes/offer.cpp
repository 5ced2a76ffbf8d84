#include "scenes/offer.hpp"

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
    a->myVar.*taken = true;
    child.buttonMode = false;
    child.visible = false;
    if (steps.hidden) steps.hidden(*a);
    child.off(EventType::Tap, key);
    a->subtakeInv(id);
    if (steps.handedOver) steps.handedOver(*a);
  });
}

bool offered(const Clip& child, const std::string& key) {
  return child.visible && child.buttonMode && child.hasHandler(EventType::Tap, key);
}

}  // namespace velmoss
