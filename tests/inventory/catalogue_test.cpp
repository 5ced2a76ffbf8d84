// The item catalogue: what the real house's items.json says, matched to the
// progress record's fields and to the scenes, and what the reader refuses.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "inventory/catalogue.hpp"
#include "inventory/rules.hpp"
#include "tests/support/real_house.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

using testing_support::realHouse;

// Holds the real house's item catalogue against what depends on it: the fields of the progress
// record, the drop rules, the decisions and the pages of the panel. Several tests walk the items
// and branch on their kind, because plain, examinable and counted items keep different data. This
// helper collects the rules that use an item, as pointers into the shared house's rules, and gives
// an empty list when there are none. The last two tests give made-up items.json texts to the
// reader.
std::vector<const Rule*> rulesUsing(int id) {
  std::vector<const Rule*> out;
  // Bound by reference so that the stored address is the listed rule's and not that of a loop
  // copy.
  for (const auto& r : realHouse().rules())
    if (r.item == id) out.push_back(&r);
  return out;
}

TEST(Catalogue, TheHouseHoldsItems1To46EachWithItsSlotAndCopyFrame) {
  const House& h = realHouse();
  ASSERT_EQ(h.items().size(), 46u);
  // The loop runs to kItemCount rather than over the rows, so a number above 46 would have to be
  // unholdable; one without an item is skipped before it is dereferenced.
  for (int id = 1; id <= kItemCount; ++id) {
    const Item* i = h.item(id);
    EXPECT_EQ(h.holdable(id), id <= 46) << id;
    if (!i) continue;
    EXPECT_EQ(i->id, id);
    // Slot and copy frame both follow from the id: item 9 has slot md9 and copy frame 9.
    EXPECT_EQ(i->slot(), "md" + std::to_string(id));
    EXPECT_EQ(i->copyFrame(), id);
    EXPECT_EQ(h.itemNamed(i->name), i);
  }
  // The numbers just outside the range, 0 and 47, give null rather than a neighbour.
  EXPECT_EQ(h.item(0), nullptr);
  EXPECT_EQ(h.item(47), nullptr);
}

TEST(Catalogue, TheKindsOfTheItems) {
  const House& h = realHouse();
  // The three sets hold 31, 10 and 5 ids, 46 together with no id twice, so each item's kind is
  // pinned here.
  const std::map<ItemKind, std::set<int>> kinds = {
      {ItemKind::Plain, {1,  2,  3,  4,  5,  6,  8,  13, 15, 16, 17, 18, 20, 22, 25, 26,
                         27, 28, 29, 31, 32, 33, 35, 36, 39, 40, 42, 43, 44, 45, 46}},
      {ItemKind::Examinable, {7, 10, 11, 12, 19, 21, 23, 24, 34, 41}},
      {ItemKind::Counted, {9, 14, 30, 37, 38}},
  };
  for (const auto& [kind, ids] : kinds)
    for (int id : ids) EXPECT_EQ(h.item(id)->kind, kind) << id;
  for (const auto& i : h.items()) EXPECT_EQ(h.countedKind(i.id) != nullptr, i.kind == ItemKind::Counted) << i.id;
  // The counted kinds, named as the operations of Ads for them are.
  std::map<std::string, int> counted;
  // A counted kind's slot is its item's id, so Battery gives 30.
  for (const auto& k : h.countedKinds()) counted[k.name] = k.slot;
  EXPECT_EQ(counted,
            (std::map<std::string, int>{{"Stick", 9}, {"Blue", 14}, {"Battery", 30}, {"Yellow", 37}, {"Green", 38}}));
}

TEST(Catalogue, EveryTakenFlagOfTheRecordBelongsToOneItemAndEachPieceToItsKind) {
  const House& h = realHouse();
  // Two sets built from opposite sides, the record's fields and the items. Comparing them at the
  // end catches both a flag without an item and an item without a flag.
  std::set<std::string> takenFields, named;
  for (const auto& f : MyVar::fields())
    if (std::string(f.name).ends_with("_taken")) takenFields.insert(std::string(f.name));
  for (const auto& i : h.items()) {
    if (i.kind == ItemKind::Counted) {
      // No taken flag: each piece has its field, the stem and its number.
      EXPECT_TRUE(i.taken == nullptr) << i.id;
      const CountedKind* k = h.countedKind(i.id);
      // Pieces are numbered from 1 but stored from 0: stick1 is piece[0].
      for (int n = 1; n <= k->pieces(); ++n) EXPECT_EQ(fieldName(k->piece[n - 1]), i.name + std::to_string(n));
      EXPECT_EQ(fieldName(k->count), k->name + "Count");
      continue;
    }
    EXPECT_EQ(fieldName(i.taken), i.name + "_taken");
    named.insert(i.name + "_taken");
  }
  EXPECT_EQ(named, takenFields);
}

// A plain or examinable item's child bears the item's name and gives piece 0, while a counted one
// adds an underscore and the piece: stick_1 is piece 1 of the stick. The number must be complete
// and in range, so stick_1a and the eleven-digit stick_99999999999 hand over nothing.
TEST(Catalogue, APickUpChildsNameSaysWhatItHandsOver) {
  const House& h = realHouse();
  for (const auto& i : h.items()) {
    if (i.kind != ItemKind::Counted) {
      EXPECT_EQ(h.pickUp(i.name).item, &i) << i.name;
      EXPECT_EQ(h.pickUp(i.name).piece, 0) << i.name;
      EXPECT_TRUE(h.takenFlag(i.name) == i.taken) << i.name;
      continue;
    }
    for (int n = 1; n <= h.countedKind(i.id)->pieces(); ++n) {
      const std::string child = i.name + "_" + std::to_string(n);
      EXPECT_EQ(h.pickUp(child).item, &i) << child;
      EXPECT_EQ(h.pickUp(child).piece, n) << child;
      // A piece has no taken flag to return, so null is the right answer here even though the name
      // is valid.
      EXPECT_TRUE(h.takenFlag(child) == nullptr) << child;
    }
  }
  // Names that hand over nothing: a kind without its piece's number, piece
  // 0, a number on a plain item, other clips, nothing at all.
  for (const char* none : {"stick", "stick_", "stick_0", "stick_x", "stick_1a", "sticks_1", "pencil_1", "pencils",
                           "md5", "hit", "", "stick_99999999999"})
    EXPECT_EQ(h.pickUp(none).item, nullptr) << none;
}

TEST(Catalogue, EveryItemButTheExaminableOnesIsUsedByARule) {
  const House& h = realHouse();
  for (const auto& i : h.items()) {
    // Items 27 and 33 have three rules each and the other 29 plain items one, which makes 35. A
    // counted item has one rule per piece, and an examinable one is never dropped.
    const auto used = rulesUsing(i.id);
    switch (i.kind) {
      case ItemKind::Examinable: EXPECT_TRUE(used.empty()) << i.id; break;
      case ItemKind::Plain: EXPECT_EQ(used.size(), i.id == 27 || i.id == 33 ? 3u : 1u) << i.id; break;
      case ItemKind::Counted: EXPECT_EQ(static_cast<int>(used.size()), h.countedKind(i.id)->pieces()) << i.id; break;
    }
  }
  for (const auto& r : h.rules()) EXPECT_TRUE(h.holdable(r.item)) << "R" << h.ruleNumber(r);
}

TEST(Catalogue, TheToolsATargetHoldsUntilItDecides) {
  const House& h = realHouse();
  // Keyed by callback, with the facts as a set, so the order in which the house lists them does
  // not matter.
  std::map<std::string, std::pair<int, std::set<std::string>>> decided;
  for (const auto& d : h.decisions()) {
    std::set<std::string> done;
    for (auto f : d.done) done.insert(std::string(fieldName(f)));
    decided[d.callback] = {d.item, done};
  }
  EXPECT_EQ(decided, (std::map<std::string, std::pair<int, std::set<std::string>>>{
                         {"brushfun", {42, {"numdone"}}},
                         {"spannerfun", {27, {"spanner1_hit", "spanner2_hit", "spanner3_hit"}}},
                         {"sissorfun", {33, {"sissor_hit", "sissor1_hit", "sissor2_hit"}}}}));
  // Each held tool leaves through a drop that holds it.
  for (const auto& d : h.decisions())
    for (const Rule* r : rulesUsing(d.item)) EXPECT_EQ(r->way, Way::Hold) << d.callback;
}

TEST(Catalogue, TheFourteenConsumerOperations) {
  const House& h = realHouse();
  // Ten operations take the ten examinable items, one each. The other four take the held tools 27,
  // 33 and 42, and 42 has two of them.
  const std::map<std::string, int> ops = {
      {"bottlefun", 7},     {"paperfun", 10},     {"bookfun", 11},      {"animalfun", 12}, {"photofun", 19},
      {"pasifun", 21},      {"carfun", 23},       {"tapefun", 24},      {"boxfun", 34},    {"phonefun", 41},
      {"obj27TakeFun", 27}, {"obj33TakeFun", 33}, {"obj42TakeFun", 42}, {"brushfun1", 42}};
  // emplace reports false for a key already present, so an operation listed for two items fails
  // here. An item with several operations is fine.
  std::map<std::string, int> inCatalogue;
  for (const auto& i : h.items())
    for (const auto& op : i.takenBy) EXPECT_TRUE(inCatalogue.emplace(op, i.id).second) << op;
  EXPECT_EQ(inCatalogue, ops);
  for (const auto& [op, id] : ops) EXPECT_EQ(h.itemConsumedBy(op)->id, id) << op;
  // An empty name and an unknown one both give null, not some default item.
  EXPECT_EQ(h.itemConsumedBy(""), nullptr);
  EXPECT_EQ(h.itemConsumedBy("pencilfun"), nullptr);
}

TEST(Catalogue, EachExaminableItemHasAPageOfItsOwnLabelledWithItsName) {
  const House& h = realHouse();
  // Keyed by frame, so two items on one page fail at emplace. The ten pages fill frames 2 to 11,
  // though not in the order of the ids: item 11 is on 10 and item 10 on 11.
  std::map<int, int> itemOfFrame;
  for (const auto& i : h.items()) {
    if (i.kind != ItemKind::Examinable) {
      EXPECT_EQ(i.panelFrame, 0) << i.id;
      continue;
    }
    EXPECT_GE(i.panelFrame, 2) << i.id;
    EXPECT_TRUE(itemOfFrame.emplace(i.panelFrame, i.id).second) << i.id;
  }
  EXPECT_EQ(
      itemOfFrame,
      (std::map<int, int>{{2, 7}, {3, 12}, {4, 19}, {5, 21}, {6, 23}, {7, 24}, {8, 41}, {9, 34}, {10, 11}, {11, 10}}));
  EXPECT_EQ(fieldName(h.item(10)->seen), "clue1");
  for (const auto& r : h.rules())
    if (r.view.empty()) {
      // An empty view marks a rule that drops on a page, and its panel frame has to be the page of
      // some item.
      EXPECT_TRUE(itemOfFrame.count(r.panelFrame)) << "R" << h.ruleNumber(r);
    }
}

// What the reader refuses in items.json, each named by its row and field.
TEST(CatalogueFile, ARowThatNamesWhatIsNotThereStopsTheStartNamingIt) {
  // An item's kind decides which fields it needs. The accepted stick has no taken flag because it
  // is counted, while a plain pencill is refused for want of pencill_taken. Piece and count must
  // be whole numbers of the record, so the flag stick1_hit is refused in either place.
  testing_support::expectRowsSay(
      "items.json", {},
      {
          {R"({"id": 1, "name": "pencil"}, {"id": 2, "name": "stick", "count": "StickCount", "pieces": ["stick1"]})",
           ""},
          {R"({"id": 1, "name": "pencill"})",
           "row 1: name: no flag pencill_taken in the progress record (an item's taken flag is NAME_taken)"},
          {R"({"id": 1, "name": "pencil"}, {"id": 1, "name": "net"})", "row 2: id: item 1 is already a row above"},
          {R"({"id": 1, "name": "pencil"}, {"id": 2, "name": "pencil"})",
           "row 2: name: \"pencil\" is already an item above"},
          {R"({"name": "pencil"})", "row 1: id: missing"},
          {R"({"id": 0, "name": "pencil"})", "row 1: id: must be a whole number from 1 to 999, not 0"},
          {R"({"id": 1, "name": "pencil", "colour": "red"})", "row 1: colour: unknown field"},
          {R"({"id": 9, "name": "stick", "count": "StickCounts", "pieces": ["stick1"]})",
           "row 1: count: no field \"StickCounts\" in the progress record"},
          {R"({"id": 9, "name": "stick", "count": "StickCount", "pieces": ["stick1_hit"]})",
           "row 1: pieces: \"stick1_hit\" is a flag; a piece is a whole number of the progress record"},
          {R"({"id": 9, "name": "stick", "count": "stick1_hit", "pieces": ["stick1"]})",
           "row 1: count: \"stick1_hit\" is no whole number of the progress record"},
          {R"({"id": 1, "name": "pencil", "seen": "clue1"})",
           "row 1: seen: only an item that is examined has a page to see"},
          {R"({"id": 1, "name": "pencil", "decidedBy": "brushfun", "doneWhen": ["numdon"]})",
           "row 1: doneWhen: no field \"numdon\" in the progress record"},
          {R"({"id": 1, "name": "pencil", "takenBy": "f"}, {"id": 3, "name": "net", "takenBy": "f"})",
           "row 2: takenBy: \"f\" already takes another item"},
      });
}

TEST(CatalogueFile, AFileThatHoldsNoRowsOrIsNoJsonIsNamedWithItsLine) {
  testing_support::TempDir tmp("velmoss-items");
  ASSERT_TRUE(tmp.ok());
  const std::string dir = tmp.path() + "/house";
  const std::string file = dir + "/items.json";
  // Not the file's list, or not JSON at all.
  EXPECT_EQ(testing_support::houseProblems(dir, {{"items.json", R"({"item": []})"}}),
            (std::vector<std::string>{file + ": must hold an object with the list \"items\""}));
  const auto broken = testing_support::houseProblems(dir, {{"items.json", "{\"items\": [\n{\"id\": 1,}]}"}});
  ASSERT_EQ(broken.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(broken.front().rfind(file + ":2:", 0), 0u) << broken.front();
}

}  // namespace
}  // namespace velmoss
