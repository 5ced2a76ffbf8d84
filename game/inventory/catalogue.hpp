#pragma once
// The item catalogue: what every item id means. Id n has the slot `mdn` in
// the strip's content and frame n of the flying copy `called` (and of the
// picture symbol that the slots and the copy share). Ids 1 to 46 are the
// house's items; 47 to 51 have slots but nothing offers them.
//
// The table holds data only; the strip, the drag and the rule table act on it.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "state/my_var.hpp"

namespace velmoss {

inline constexpr int kItemCount = 51;  // `total`: slots md1 to md51

enum class ItemKind {
  Plain,       // picked up once, one rule uses it
  Examinable,  // pressing its slot opens the examine panel instead of a drag
  Tool,        // used on three targets, back in the strip after each use
  Counted,     // several pieces share the slot, which shows how many are held
  Unused,      // never offered, never used (47 to 51)
};

// How an item leaves the strip.
enum class Leaves {
  Spent,     // the successful drop spends it
  Decided,   // its target decides at a fixed frame of its animation (brushfun, spannerfun, sissorfun)
  Consumed,  // a consumer operation takes it when the reward it hides is taken
  Counted,   // when none is held or every piece is placed (StickTakeFun, ...)
  Never,
};

struct Item {
  int id;
  ItemKind kind;
  // The instance name of the child the player taps to take it ("pencil");
  // for a counted kind the stem of its pieces' names ("stick": stick_1 ...).
  std::string_view name;
  bool MyVar::*taken;  // set when it is picked up; none for counted and unused ids
  std::string_view found;
  // The targets of the rules that use it (paths from the root).
  std::array<std::string_view, 3> usedOn;
  Leaves leaves;
  int panelFrame;  // the examine panel's frame that shows it (examinable items), else 0
  // The operations of Ads that take it out of the strip.
  std::array<std::string_view, 2> consumers;

  std::string slot() const { return "md" + std::to_string(id); }
  int copyFrame() const { return id; }
};

std::span<const Item> catalogue();
// The row of an id; null outside 1..51.
const Item* item(int id);
// The item that a consumer operation takes out of the strip; null for a name
// that is none.
const Item* itemConsumedBy(std::string_view op);
// An id that a player can hold (1 to 46).
bool holdable(int id);

// What tapping (or pressing) a pick-up child hands over, read from its
// instance name: the item named so ("pencil": item 1), or for a counted
// kind one of its pieces, named after the kind and the piece's number
// ("stick_2": the second stick of item 9). No item for a name that hands
// over nothing.
struct PickUp {
  const Item* item = nullptr;
  int piece = 0;  // which piece of a counted kind (from 1); 0 for any other item
};
PickUp pickUp(std::string_view child);

}  // namespace velmoss
