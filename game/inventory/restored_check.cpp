/*
 * Repairs a restored record in place, in two passes over the house's tables: first the items that
 * have a taken flag, then the counted kinds. Both passes edit the one held list and add a line of
 * text for each repair. The first pass relies on a flag found by searching the use rules, and
 * leaves an item's presence in the strip alone when no flag is conclusive.
 */
#include "inventory/restored_check.hpp"

#include <algorithm>

#include "house/house.hpp"
#include "inventory/rules.hpp"

namespace velmoss {

namespace {

// The flag that tells that one drop spent plain item `id`: set by a rule
// of that item alone. Null when no such flag tells it (a tool its targets
// decide on, an item of several uses).
bool MyVar::*spentFlag(const House& house, const Item& it) {
  const int id = it.id;
  if (it.kind != ItemKind::Plain) return nullptr;
  for (const Decision& d : house.decisions())
    if (d.item == id) return nullptr;
  bool MyVar::*flag = nullptr;
  for (const Rule& r : house.rules()) {
    if (r.item != id) continue;
    // Several rules may spend the item if they all set the same flag; a second flag would leave
    // its use ambiguous.
    if (r.way != Way::Spend || !r.sets || (flag && flag != r.sets)) return nullptr;
    flag = r.sets;
  }
  if (!flag) return nullptr;
  // A flag that another item also sets could be true while this one is unspent, and a held item
  // would be lost.
  for (const Rule& r : house.rules())
    if (r.item != id && r.sets == flag) return nullptr;
  return flag;
}

std::string named(const Item& it) { return "item " + std::to_string(it.id) + " (" + it.name + ")"; }

}  // namespace

std::vector<std::string> mendRestoredGame(const House& house, MyVar& var, GameValues& values) {
  std::vector<std::string> mended;
  auto& held = values.array;
  auto holds = [&](int id) { return std::find(held.begin(), held.end(), id) != held.end(); };
  auto drop = [&](int id) { held.erase(std::remove(held.begin(), held.end(), id), held.end()); };

  for (const Item& it : house.items()) {
    if (!it.taken) continue;
    // Runs before the spent test, so an item held, untaken and spent gets its flag and then leaves
    // the strip: two lines.
    if (holds(it.id) && !(var.*it.taken)) {
      var.*it.taken = true;
      mended.push_back(named(it) + " is held without its taken flag: the flag is set");
    }
    bool MyVar::*spent = spentFlag(house, it);
    if (!spent) continue;
    if (holds(it.id) && var.*spent) {
      drop(it.id);
      mended.push_back(named(it) + " is both held and used: it leaves the strip");
    } else if (var.*it.taken && !holds(it.id) && !(var.*spent)) {
      // Goes to the back, since the front is for the newest pick-up.
      held.push_back(it.id);
      mended.push_back(named(it) + " was taken but is neither held nor used: it is back in the strip");
    }
  }

  for (const CountedKind& k : house.countedKinds()) {
    int picked = 0, placed = 0;
    for (int i = 0; i < k.pieces(); ++i) picked += var.*k.piece[i] == 1;
    for (bool MyVar::*p : k.placed) placed += var.*p ? 1 : 0;
    const std::string kind = k.name + " (item " + std::to_string(k.slot) + ")";
    // Fills the lowest-numbered gaps first: pieces 0, 1, 0 with two placed become 1, 1, 0, giving
    // a count of 0.
    for (int i = 0; i < k.pieces() && picked < placed; ++i) {
      if (var.*k.piece[i] == 1) continue;
      var.*k.piece[i] = 1;
      ++picked;
      mended.push_back(kind + ": more pieces placed than picked up: piece " + std::to_string(i + 1) +
                       " counts as picked up");
    }
    const int count = picked - placed;
    if (var.*k.count != count) {
      mended.push_back(kind + ": a count of " + std::to_string(var.*k.count) + " with " + std::to_string(picked) +
                       " picked up and " + std::to_string(placed) + " placed: the count is " + std::to_string(count));
      var.*k.count = count;
    }
    // Tests the recomputed count, not the restored one, as one slot stands for all pieces in hand.
    if (count > 0 && !holds(k.slot)) {
      held.push_back(k.slot);
      mended.push_back(kind + ": pieces held but not its slot: the slot is back in the strip");
    } else if (count == 0 && holds(k.slot)) {
      drop(k.slot);
      mended.push_back(kind + ": its slot is held with no piece in hand: it leaves the strip");
    }
  }
  return mended;
}

}  // namespace velmoss
