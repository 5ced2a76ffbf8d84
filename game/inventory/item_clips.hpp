#pragma once
// The inventory's own clips, each a behaviour attached by its class name:
// the strip `InventoryStrip` (its scroll buttons) and the item slots
// `ItemSlot` (md1 to md51), which show their item's picture.
namespace platform {
class Library;
}

#include "platform/core/clip.hpp"

namespace velmoss {

class House;

// A slot clip: `id` is its item (set when the slots are armed at the start
// of play), `free` is set to 0 then and read by nothing.
struct ItemSlot : platform::Behaviour {
  int id = 0;
  int free = 0;
};

// The magnifier on the slot of an examinable item.
inline constexpr const char* kSlotLens = "lens";

// The item id a slot's instance name gives: "md14" gives 14; 0 for a name
// that gives none.
int slotItemId(const platform::Clip& slot);

void installInventory(platform::Library& library, const House& house);

}  // namespace velmoss
