/*
 * Holds the fixed table of items and answers lookups on it by id, by consuming operation and by
 * the name of a pick-up child. The table is built at compile time and never changes, so pointers
 * and spans handed out stay valid for the whole run. An id is turned straight into a position,
 * which works only while the rows stand in id order; a static assertion enforces that. The other
 * two searches go through the rows from the top and stop at the first match.
 */
#include "inventory/catalogue.hpp"

#include <algorithm>

namespace velmoss {

namespace {

using K = ItemKind;
using L = Leaves;
using V = MyVar;

// id, kind, pick-up child, taken flag, where found, used on, how it leaves,
// examine-panel frame, consumer operations.
constexpr Item kItems[] = {
    {1, K::Plain, "pencil", &V::pencil_taken, "reveal prop dor1/dor/m8/box, after open_hit",
     {"dor3/dor/m2/box"}, L::Spent, 0, {}},
    {2, K::Plain, "crowbar", &V::crowbar_taken, "loose in the wall view dor1/dor",
     {"dor1/dor/m5/box"}, L::Spent, 0, {}},
    {3, K::Plain, "net", &V::net_taken, "reveal prop dor1/dor/m3/box, after key1_hit",
     {"dor4/dor/m4/box"}, L::Spent, 0, {}},
    {4, K::Plain, "coin1", &V::coin1_taken, "close-up dor1/dor/m6, once click1 is set",
     {"dor6/dor/m2/box"}, L::Spent, 0, {}},
    {5, K::Plain, "key", &V::key_taken, "close-up dor1/dor/m7, beside the bottle",
     {"dor1/dor/m2/box"}, L::Spent, 0, {}},
    {6, K::Plain, "pipe", &V::pipe_taken, "reveal prop dor1/dor/m5/box, after crowbar_hit",
     {"dor1/dor/m1/box"}, L::Spent, 0, {}},
    {7, K::Examinable, "bottle", &V::bottle_taken, "close-up dor1/dor/m7, beside the key",
     {}, L::Consumed, 2, {"bottlefun"}},
    {8, K::Plain, "wood", &V::wood_taken, "loose in the wall view dor2/dor",
     {"dor4/dor/m5/box"}, L::Spent, 0, {}},
    {9, K::Counted, "stick", nullptr,
     "stick_1: reveal prop dor1/dor/m1/box after pipe_hit; stick_2: close-up dor3/dor/m1 once puzzle; "
     "stick_3: reveal prop dor5/dor/m5/box once balls_hit",
     {"dor6/dor/m6/box"}, L::Counted, 0, {}},
    {10, K::Examinable, "paper1", &V::paper1_taken, "reveal prop dor2/dor/m5/box, after paper_hit",
     {}, L::Consumed, 11, {"paperfun"}},
    {11, K::Examinable, "book", &V::book_taken, "behind the six-tile swap puzzle of dor2/dor/m4 (needs sclo_hit)",
     {}, L::Consumed, 10, {"bookfun"}},
    {12, K::Examinable, "eliphant", &V::eliphant_taken, "loose in the wall view dor2/dor",
     {}, L::Consumed, 3, {"animalfun"}},
    {13, K::Plain, "chese", &V::chese_taken, "close-up dor2/dor/m3, revealed by a tap (click2)",
     {"dor7/dor/m1"}, L::Spent, 0, {}},
    {14, K::Counted, "blue", nullptr, "reveal prop dor3/dor/ground, after ball_hit",
     {"dor5/dor/m5/box"}, L::Counted, 0, {}},
    {15, K::Plain, "coin2", &V::coin2_taken, "reveal prop dor3/dor/m3/box, after sissor_hit and a tap (click3)",
     {"dor6/dor/m2/box"}, L::Spent, 0, {}},
    {16, K::Plain, "paper", &V::paper_taken, "close-up dor3/dor/m5",
     {"dor2/dor/m5/box"}, L::Spent, 0, {}},
    {17, K::Plain, "brush", &V::brush_taken, "loose in the wall view dor3/dor",
     {"panel/dor"}, L::Spent, 0, {}},
    {18, K::Plain, "coin3", &V::coin3_taken, "close-up dor4/dor/m1",
     {"dor6/dor/m2/box"}, L::Spent, 0, {}},
    {19, K::Examinable, "photo", &V::photo_taken, "close-up dor4/dor/m2",
     {}, L::Consumed, 4, {"photofun"}},
    {20, K::Plain, "hammer", &V::hammer_taken, "behind the tap-sequence puzzle of dor4/dor/m3 (needs clue1)",
     {"panel/dor"}, L::Spent, 0, {}},
    {21, K::Examinable, "pasi", &V::pasi_taken, "reveal prop dor4/dor/m4/box, after net_hit",
     {}, L::Consumed, 5, {"pasifun"}},
    {22, K::Plain, "magnet", &V::magnet_taken, "reveal prop dor4/dor/m5/box, after wood_hit",
     {"dor7/dor/m2"}, L::Spent, 0, {}},
    {23, K::Examinable, "truck", &V::truck_taken, "reveal prop dor5/dor/m1/box, in its first state",
     {}, L::Consumed, 6, {"carfun"}},
    {24, K::Examinable, "sclo", &V::sclo_taken, "reveal prop dor5/dor/m1/box, after truck_hit",
     {}, L::Consumed, 7, {"tapefun"}},
    {25, K::Plain, "ball", &V::ball_taken, "reveal prop dor5/dor/m2/box, after bottle_hit",
     {"dor3/dor/ground"}, L::Spent, 0, {}},
    {26, K::Plain, "handle", &V::handle_taken, "behind the three-wheel lock of dor5/dor/m3 (needs click13)",
     {"dor1/dor/m4/box"}, L::Spent, 0, {}},
    {27, K::Tool, "spanner", &V::spanner_taken, "loose in the wall view dor5/dor",
     {"panel/dor/d1", "panel/dor/d2", "panel/dor/d3"}, L::Decided, 0, {"obj27TakeFun"}},
    {28, K::Plain, "sim", &V::sim_taken, "close-up dor5/dor/m7, revealed by taps (click4)",
     {"panel/dor"}, L::Spent, 0, {}},
    {29, K::Plain, "coin4", &V::coin4_taken, "reveal prop dor6/dor/m1/box, after knife_hit",
     {"dor6/dor/m2/box"}, L::Spent, 0, {}},
    {30, K::Counted, "battery", nullptr, "reveal prop dor6/dor/m2/box, after coin_hit and swap1",
     {"panel/dor"}, L::Counted, 0, {}},
    {31, K::Plain, "opens", &V::opens_taken, "behind the three-wheel lock of dor6/dor/m3 (needs mouseclick)",
     {"dor1/dor/m8/box"}, L::Spent, 0, {}},
    {32, K::Plain, "opener", &V::opener_taken, "behind the four-wheel lock of dor6/dor/m4 (needs pencil_hit)",
     {"panel/dor"}, L::Spent, 0, {}},
    {33, K::Tool, "sissor", &V::sissor_taken, "close-up dor6/dor/m7",
     {"dor3/dor/m3/box", "panel/dor"}, L::Decided, 0, {"obj33TakeFun"}},
    {34, K::Examinable, "box", &V::box_taken, "reveal prop dor6/dor/m6/box, after stick_hit",
     {}, L::Consumed, 9, {"boxfun"}},
    {35, K::Plain, "bottle1", &V::bottle1_taken, "the panel's content for item 7, after opener_hit",
     {"dor5/dor/m2/box"}, L::Spent, 0, {}},
    {36, K::Plain, "round", &V::round_taken, "the panel's content for item 12, after hammer_hit",
     {"dor5/dor/m4/box"}, L::Spent, 0, {}},
    {37, K::Counted, "yellow", nullptr, "the panel's content for item 19, after spanner_hit",
     {"dor5/dor/m5/box"}, L::Counted, 0, {}},
    {38, K::Counted, "green", nullptr, "the panel's content for item 21, after sissor1_hit",
     {"dor5/dor/m5/box"}, L::Counted, 0, {}},
    {39, K::Plain, "car", &V::car_taken, "the panel's content for item 23, after battery_hit",
     {"dor5/dor/m1/box"}, L::Spent, 0, {}},
    {40, K::Plain, "gum", &V::gum_taken, "the panel's content for item 24, after sissor2_hit",
     {"dor5/dor/m4/box"}, L::Spent, 0, {}},
    {41, K::Examinable, "phone", &V::phone_taken, "behind the phone puzzle of dor5/dor/m6",
     {}, L::Consumed, 8, {"phonefun"}},
    {42, K::Plain, "brush1", &V::brush1_taken, "the panel's content for item 34, after brush1_hit",
     {"dor2/dor/m2/box"}, L::Decided, 0, {"obj42TakeFun", "brushfun1"}},
    {43, K::Plain, "notes", &V::notes_taken, "the panel's content for item 11, revealed by a tap (click8)",
     {"dor6/dor/m5/box"}, L::Spent, 0, {}},
    {44, K::Plain, "knife", &V::knife_taken, "loose in the wall view dor7/dor",
     {"dor6/dor/m1/box"}, L::Spent, 0, {}},
    {45, K::Plain, "coin5", &V::coin5_taken, "close-up dor7/dor/m1, after chese_hit",
     {"dor6/dor/m2/box"}, L::Spent, 0, {}},
    {46, K::Plain, "key1", &V::key1_taken, "close-up dor7/dor/m2, after magnet_hit",
     {"dor1/dor/m3/box"}, L::Spent, 0, {}},
    {47, K::Unused, "", nullptr, "never offered", {}, L::Never, 0, {}},
    {48, K::Unused, "", nullptr, "never offered", {}, L::Never, 0, {}},
    {49, K::Unused, "", nullptr, "never offered", {}, L::Never, 0, {}},
    {50, K::Unused, "", nullptr, "never offered", {}, L::Never, 0, {}},
    {51, K::Unused, "", nullptr, "never offered", {}, L::Never, 0, {}},
};

// Compares each id with its position plus one, so the first row must be 1 and the row at index 26
// must be 27. Two swapped rows would otherwise make item() hand out the wrong item without any
// sign of it.
constexpr bool inIdOrder() {
  for (int i = 0; i < kItemCount; ++i)
    if (kItems[i].id != i + 1) return false;
  return true;
}
// The size is tested first: with too few rows && stops there, before inIdOrder() would read past
// the end of the table. A row added at the end needs kItemCount to match, and an id that falls out
// of use keeps its row as Unused so that the later ids do not shift.
static_assert(std::size(kItems) == kItemCount && inIdOrder(), "one row per id, in id order");

}  // namespace

// A view of the table itself, not a copy. It includes the Unused rows 47 to 51, so a caller that
// wants only real items has to look at the kind.
std::span<const Item> catalogue() { return kItems; }

// The range is tested before the index is formed, so 0, a negative id or one past the last gives
// null; 27 gives the row at index 26. An Unused id such as 47 still gives a row, one with an empty
// name, so a result that is not null does not mean the item can be held.
const Item* item(int id) { return id >= 1 && id <= kItemCount ? &kItems[id - 1] : nullptr; }

// Matches the whole name of the operation, case included. An item may list several: "obj42TakeFun"
// and "brushfun1" both give item 42. No operation stands in two rows, so the order of the rows
// does not matter here; if one were repeated, the lower id would win.
const Item* itemConsumedBy(std::string_view op) {
  if (op.empty()) return nullptr;
  for (const auto& i : kItems)
    if (std::find(i.consumers.begin(), i.consumers.end(), op) != i.consumers.end()) return &i;
  return nullptr;
}

// Both tests are needed: item() gives null only outside the table, while the Unused ids have a
// row. So 46 is holdable, 47 is not, and neither is 0 or 52.
bool holdable(int id) {
  const Item* i = item(id);
  return i && i->kind != ItemKind::Unused;
}

// Splits a child's name into the item and the number of the piece. An item that is not counted
// comes back with the number 0, a piece with 1 or more, so 0 alone is no sign of failure; a name
// that fits no row gives an empty PickUp.
PickUp pickUp(std::string_view child) {
  if (child.empty()) return {};
  for (const auto& i : kItems) {
    // Unused rows would otherwise pass the test below for kinds that are not Counted and be
    // compared by their empty name.
    if (i.kind == ItemKind::Unused) continue;
    if (i.kind != ItemKind::Counted) {
      // The whole name has to be equal, not just its start: "bottle1" passes over item 7,
      // "bottle", and is found as item 35.
      if (child == i.name) return {&i, 0};
      continue;
    }
    // "stick_2": the stem, an underscore and a number from 1.
    if (child.size() < i.name.size() + 2 || !child.starts_with(i.name) || child[i.name.size()] != '_') continue;
    // The size test above has made sure that at least one character follows the underscore. For
    // "stick_2" the stem has 5 characters and the number starts at index 6; "stick_" is too short
    // and never gets here.
    int n = 0;
    for (char c : child.substr(i.name.size() + 1)) {
      // The limit is tested before the next digit is added, so n is at most 100 when multiplied
      // and cannot grow past 1009, however long the name is. "stick_1010" is refused at its last
      // digit, where n is already 101. A character that is not a digit ends the search as well,
      // without trying later rows.
      if (c < '0' || c > '9' || n > 100) return {};
      n = n * 10 + (c - '0');
    }
    // Pieces count from 1, so "stick_0" is no match, which keeps 0 for the items that are not
    // counted. Leading zeros do not matter: "stick_02" is piece 2.
    return n >= 1 ? PickUp{&i, n} : PickUp{};
  }
  // Reached when no row fits, for example for a bare "stick", since a counted kind is matched only
  // with its number.
  return {};
}

}  // namespace velmoss
