#include "inventory/item_clips.hpp"

#include <charconv>
#include <memory>

#include "context/context.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/inventory.hpp"
#include "inventory/panel.hpp"
#include "inventory/strip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

using platform::Behaviour;
using platform::Clip;

int slotItemId(const Clip& slot) {
  const std::string& name = slot.name();
  if (name.size() < 3 || name.compare(0, 2, "md") != 0) return 0;
  int id = 0;
  const char* end = name.data() + name.size();
  auto [at, ec] = std::from_chars(name.data() + 2, end, id);
  return ec == std::errc() && at == end ? id : 0;
}

namespace {

// The strip arms its scroll buttons whenever it is shown.
class InventoryStrip : public Behaviour {
 public:
  explicit InventoryStrip(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      if (auto* items = contextOf<Inventory>(c)) items->strip().armScrollButtons(c);
    });
  }
};

// A slot shows its own item's picture: the frame of its `pic` that its name
// gives. The slot of an examinable item carries a magnifier, its `lens`, so
// that a press is known to open the item rather than to pick it up.
class SlotClip : public ItemSlot {
 public:
  SlotClip(Clip& c, const House& house) {
    clip = &c;
    c.setFrameAction(1, [&c, &house] {
      const int id = slotItemId(c);
      if (id) c.at("pic").gotoAndStop(id);
      const Item* i = house.item(id);
      const bool examinable = i && i->kind == ItemKind::Examinable;
      if (platform::ClipPtr lens = c.find(kSlotLens))
        lens->visible = examinable;
      else if (examinable)
        c.at(kSlotLens);  // reported: the slot has no magnifier to show
    });
  }
};

}  // namespace

void installInventory(platform::Library& library, const House& house) {
  library.registerBehaviour("InventoryStrip", [](Clip& c) { return std::make_unique<InventoryStrip>(c); });
  library.registerBehaviour("ItemSlot", [&house](Clip& c) { return std::make_unique<SlotClip>(c, house); });
  installPanel(library, house);
}

}  // namespace velmoss
