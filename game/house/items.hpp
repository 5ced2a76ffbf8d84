#pragma once
// The items of a house (items.json): what every item id means. Id n has the
// slot `mdn` in the strip's content and frame n of the flying copy `called`
// (and of the picture symbol that the slots and the copy share); the shell
// has slots for ids 1 to 51, the house names which of them are its items.
#include <string>
#include <string_view>
#include <vector>

#include "state/my_var.hpp"

namespace velmoss {

enum class ItemKind {
  Plain,       // picked up once, used where a rule takes it
  Examinable,  // pressing its slot opens the examine panel on its page instead of a drag
  Counted,     // several pieces share the slot, which shows how many are held
};

struct Item {
  int id = 0;
  ItemKind kind = ItemKind::Plain;
  // The instance name of the child the player taps to take it ("pencil");
  // for a counted kind the stem of its pieces' names ("stick": stick_1 ...).
  std::string name;
  // Set when it is picked up (NAME_taken); none for a counted kind.
  bool MyVar::*taken = nullptr;
  // The operations of Ads that take it out of the strip when what it was for
  // is done (bottlefun, ...).
  std::vector<std::string> takenBy;
  // Examinable: the flag set each time the panel shows its page (none for
  // most), and the panel's frame that shows it (its label, named as the
  // item; known once the scenes are matched).
  bool MyVar::*seen = nullptr;
  int panelFrame = 0;

  std::string slot() const { return "md" + std::to_string(id); }
  int copyFrame() const { return id; }
};

// A kind of counted pieces (sticks, batteries, ...): its slot's item, the
// field that counts the pieces held now and a field per piece that is 1 once
// it is picked up. The operations of Ads for it are named after it
// ("Stick": StickCountFun1, StickTakeFun, ...).
struct CountedKind {
  std::string name;  // the item's name, capitalised
  int slot = 0;
  int MyVar::*count = nullptr;
  std::vector<int MyVar::*> piece;
  // Set as each piece is placed on its target (the flags of the rules that
  // place them); the slot leaves the strip once all are.
  std::vector<bool MyVar::*> placed;
  // The consumer operation that takes the examined item which offered the
  // pieces out of the strip once all of them are taken; "" for none.
  std::string consumes;

  int pieces() const { return static_cast<int>(piece.size()); }
};

// A tool that the target it is dropped on holds until its animation calls
// back (brushfun, spannerfun, sissorfun): the tool is spent once every one of
// `done` is set, else it flies back to the strip.
struct Decision {
  std::string callback;
  int item = 0;
  std::vector<bool MyVar::*> done;
};

// What tapping (or pressing) a pick-up child hands over, read from its
// instance name: the item named so ("pencil"), or for a counted kind one of
// its pieces, named after the kind and the piece's number ("stick_2": the
// second stick). No item for a name that hands over nothing.
struct PickUp {
  const Item* item = nullptr;
  int piece = 0;  // which piece of a counted kind (from 1); 0 for any other item
};

}  // namespace velmoss
