// The item catalogue and the rule table checked against each other and
// against the progress record's fields.
#include "inventory/catalogue.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "inventory/counters.hpp"
#include "inventory/rules.hpp"
#include "shell/navigation.hpp"

namespace velmoss {
namespace {

std::vector<const Rule*> rulesUsing(int id) {
  std::vector<const Rule*> out;
  for (const auto& r : rules())
    if (r.item == id) out.push_back(&r);
  return out;
}

// The field of MyVar that a name gives, as a flag member; null if none.
bool MyVar::*flagNamed(const std::string& name) {
  const Field<MyVar>* f = MyVar::field(name);
  if (!f) return nullptr;
  auto* m = std::get_if<bool MyVar::*>(&f->member);
  return m ? *m : nullptr;
}

// The name of the flag a member is; "" for none.
std::string nameOf(bool MyVar::*m) {
  for (const auto& f : MyVar::fields())
    if (auto* b = std::get_if<bool MyVar::*>(&f.member); b && m && *b == m) return std::string(f.name);
  return {};
}

TEST(Catalogue, OneRowPerIdWithItsSlotAndCopyFrame) {
  ASSERT_EQ(catalogue().size(), 51u);
  for (int id = 1; id <= 51; ++id) {
    const Item* i = item(id);
    ASSERT_NE(i, nullptr) << id;
    EXPECT_EQ(i->id, id);
    EXPECT_EQ(i->slot(), "md" + std::to_string(id));
    EXPECT_EQ(i->copyFrame(), id);
  }
  EXPECT_EQ(item(0), nullptr);
  EXPECT_EQ(item(52), nullptr);
}

TEST(Catalogue, TheKindsOfTheItems) {
  const std::map<ItemKind, std::set<int>> kinds = {
      {ItemKind::Plain, {1, 2, 3, 4, 5, 6, 8, 13, 15, 16, 17, 18, 20, 22, 25, 26, 28, 29, 31, 32, 35, 36, 39, 40, 42,
                         43, 44, 45, 46}},
      {ItemKind::Examinable, {7, 10, 11, 12, 19, 21, 23, 24, 34, 41}},
      {ItemKind::Tool, {27, 33}},
      {ItemKind::Counted, {9, 14, 30, 37, 38}},
      {ItemKind::Unused, {47, 48, 49, 50, 51}},
  };
  for (const auto& [kind, ids] : kinds)
    for (int id : ids) EXPECT_EQ(item(id)->kind, kind) << id;
  for (const auto& i : catalogue()) {
    EXPECT_EQ(holdable(i.id), i.id <= 46) << i.id;
    // The counted kinds are the counters' five, with the same slots.
    EXPECT_EQ(countedKind(i.id) != nullptr, i.kind == ItemKind::Counted) << i.id;
  }
}

TEST(Catalogue, ThePickUpChildNamesTheTakenFlagOrThePieces) {
  std::set<std::string> takenFields;
  for (const auto& f : MyVar::fields())
    if (std::string(f.name).ends_with("_taken")) takenFields.insert(std::string(f.name));
  std::set<std::string> named;
  for (const auto& i : catalogue()) {
    if (i.kind == ItemKind::Unused) {
      EXPECT_TRUE(i.name.empty()) << i.id;
      EXPECT_TRUE(i.taken == nullptr) << i.id;
      continue;
    }
    ASSERT_FALSE(i.name.empty()) << i.id;
    if (i.kind == ItemKind::Counted) {
      // No taken flag: each piece has its field, the stem and its number.
      EXPECT_TRUE(i.taken == nullptr) << i.id;
      const CountedKind* k = countedKind(i.id);
      for (int n = 1; n <= k->pieces; ++n) {
        const Field<MyVar>* f = MyVar::field(std::string(i.name) + std::to_string(n));
        ASSERT_NE(f, nullptr) << i.name << n;
        EXPECT_TRUE(std::get<int MyVar::*>(f->member) == k->piece[n - 1]) << i.name << n;
      }
      continue;
    }
    const std::string flag = std::string(i.name) + "_taken";
    EXPECT_TRUE(flagNamed(flag) == i.taken) << flag;
    named.insert(flag);
  }
  // Every taken flag of the record belongs to exactly one item.
  EXPECT_EQ(named, takenFields);
}

TEST(Catalogue, APickUpChildsNameSaysWhatItHandsOver) {
  // Every item's own child, and each piece of a counted kind.
  for (const auto& i : catalogue()) {
    if (i.kind == ItemKind::Unused) continue;
    if (i.kind != ItemKind::Counted) {
      EXPECT_EQ(pickUp(i.name).item, &i) << i.name;
      EXPECT_EQ(pickUp(i.name).piece, 0) << i.name;
      continue;
    }
    for (int n = 1; n <= countedKind(i.id)->pieces; ++n) {
      const std::string child = std::string(i.name) + "_" + std::to_string(n);
      EXPECT_EQ(pickUp(child).item, &i) << child;
      EXPECT_EQ(pickUp(child).piece, n) << child;
    }
  }
  // Names that hand over nothing: a kind without its piece's number, piece
  // 0, a number on a plain item, other clips, nothing at all.
  for (const char* none : {"stick", "stick_", "stick_0", "stick_x", "stick_1a", "sticks_1", "pencil_1", "pencils",
                           "md5", "hit", "", "stick_99999999999"})
    EXPECT_EQ(pickUp(none).item, nullptr) << none;
}

TEST(Catalogue, EveryItemButTheExaminableOnesIsUsedByARuleAndTheUnusedNever) {
  for (const auto& i : catalogue()) {
    const auto used = rulesUsing(i.id);
    switch (i.kind) {
      case ItemKind::Examinable:
      case ItemKind::Unused: EXPECT_TRUE(used.empty()) << i.id; break;
      case ItemKind::Plain: EXPECT_EQ(used.size(), 1u) << i.id; break;
      case ItemKind::Tool: EXPECT_EQ(used.size(), 3u) << i.id; break;
      case ItemKind::Counted: EXPECT_EQ(static_cast<int>(used.size()), countedKind(i.id)->pieces) << i.id; break;
    }
  }
  for (const auto& r : rules()) {
    ASSERT_NE(item(r.item), nullptr) << "R" << ruleNumber(r);
    EXPECT_TRUE(holdable(r.item)) << "R" << ruleNumber(r);
  }
}

TEST(Catalogue, UsedOnNamesTheTargetsOfItsRules) {
  for (const auto& i : catalogue()) {
    std::set<std::string> fromRules, fromCatalogue;
    for (const Rule* r : rulesUsing(i.id)) fromRules.insert(std::string(r->target));
    for (auto t : i.usedOn)
      if (!t.empty()) fromCatalogue.insert(std::string(t));
    EXPECT_EQ(fromCatalogue, fromRules) << i.id;
  }
}

TEST(Catalogue, HowAnItemLeavesMatchesTheWayItsRulesEnd) {
  for (const auto& i : catalogue()) {
    std::set<Way> ways;
    for (const Rule* r : rulesUsing(i.id)) ways.insert(r->way);
    switch (i.leaves) {
      case Leaves::Spent: EXPECT_EQ(ways, std::set<Way>{Way::Spend}) << i.id; break;
      case Leaves::Decided: EXPECT_EQ(ways, std::set<Way>{Way::Hold}) << i.id; break;
      case Leaves::Counted: EXPECT_EQ(ways, std::set<Way>{Way::Piece}) << i.id; break;
      case Leaves::Consumed:
        EXPECT_EQ(i.kind, ItemKind::Examinable) << i.id;
        EXPECT_TRUE(ways.empty()) << i.id;
        break;
      case Leaves::Never: EXPECT_EQ(i.kind, ItemKind::Unused) << i.id; break;
    }
    // What leaves through no drop leaves through a consumer operation.
    const bool consumed = !i.consumers[0].empty();
    EXPECT_EQ(consumed, i.leaves == Leaves::Consumed || i.leaves == Leaves::Decided) << i.id;
  }
}

TEST(Catalogue, TheFourteenConsumerOperations) {
  const std::map<std::string, int> ops = {
      {"bottlefun", 7},   {"paperfun", 10}, {"bookfun", 11},      {"animalfun", 12},    {"photofun", 19},
      {"pasifun", 21},    {"carfun", 23},   {"tapefun", 24},      {"boxfun", 34},       {"phonefun", 41},
      {"obj27TakeFun", 27}, {"obj33TakeFun", 33}, {"obj42TakeFun", 42}, {"brushfun1", 42}};
  std::map<std::string, int> inCatalogue;
  for (const auto& i : catalogue())
    for (auto op : i.consumers)
      if (!op.empty()) {
        EXPECT_TRUE(inCatalogue.emplace(std::string(op), i.id).second) << op;
      }
  EXPECT_EQ(inCatalogue, ops);
  for (const auto& [op, id] : ops) EXPECT_EQ(itemConsumedBy(op)->id, id) << op;
  EXPECT_EQ(itemConsumedBy(""), nullptr);
  EXPECT_EQ(itemConsumedBy("pencilfun"), nullptr);
}

TEST(Catalogue, EachExaminableItemHasAPanelFrameOfItsOwnAndThePanelRulesUseThem) {
  std::map<int, int> itemOfFrame;
  for (const auto& i : catalogue()) {
    if (i.kind != ItemKind::Examinable) {
      EXPECT_EQ(i.panelFrame, 0) << i.id;
      continue;
    }
    EXPECT_GE(i.panelFrame, 2) << i.id;
    EXPECT_LE(i.panelFrame, 11) << i.id;
    EXPECT_TRUE(itemOfFrame.emplace(i.panelFrame, i.id).second) << i.id;
  }
  EXPECT_EQ(itemOfFrame.size(), 10u);
  for (const auto& r : rules())
    if (r.view.empty()) {
      EXPECT_TRUE(itemOfFrame.count(r.panelFrame)) << "R" << ruleNumber(r);
    }
}

TEST(Rules, FortyEightRowsEachAWallViewOrAPanelFrame) {
  ASSERT_EQ(rules().size(), 48u);
  std::set<std::string> flags;
  for (const auto& r : rules()) {
    const std::string where = "R" + std::to_string(ruleNumber(r));
    EXPECT_NE(r.view.empty(), r.panelFrame == 0) << where;
    ASSERT_NE(r.sets, nullptr) << where;
    EXPECT_TRUE(flags.insert(nameOf(r.sets)).second) << where << " sets a flag another rule sets";
    EXPECT_TRUE(nameOf(r.sets).ends_with("_hit")) << where;
    if (!r.view.empty()) {
      // The target lies in the holder of its view, inside the clip that must be zoomed in.
      const WallView* v = wallViewByLabel(r.view);
      ASSERT_NE(v, nullptr) << where;
      EXPECT_TRUE(r.target.starts_with(std::string(v->holder) + "/dor/")) << where;
    } else {
      EXPECT_TRUE(r.target.starts_with("panel/dor")) << where;
    }
    if (!r.outer.empty()) {
      EXPECT_TRUE(r.target.starts_with(std::string(r.outer) + "/")) << where;
    }
    // A piece rule fills a free place: it needs its own flag still false.
    if (r.way == Way::Piece) {
      EXPECT_TRUE(r.unset == r.sets) << where;
      EXPECT_EQ(r.then.kind, Act::ShowChild) << where;
      EXPECT_NE(r.check, CompletionId::None) << where;
    } else {
      EXPECT_TRUE(r.unset == nullptr) << where;
    }
  }
}

TEST(Rules, EachCompletionWaitsForTheFlagsOfItsRules) {
  const std::map<CompletionId, std::string> names = {{CompletionId::Balls, "Ball_Fun"},
                                                     {CompletionId::Sticks, "Stick_Fun"},
                                                     {CompletionId::Batteries, "Battery_Fun"}};
  for (const auto& c : completions()) {
    std::set<std::string> fromRules, parts;
    for (const auto& r : rules())
      if (r.check == c.id) fromRules.insert(nameOf(r.sets));
    for (auto p : c.parts)
      if (p) parts.insert(nameOf(p));
    EXPECT_EQ(parts, fromRules) << c.name;
    EXPECT_EQ(c.delayed, c.id != CompletionId::Coins) << c.name;
    if (c.delayed) {
      EXPECT_EQ(names.at(c.id), c.name);
      EXPECT_EQ(completionNamed(c.name), &c);
    }
  }
  EXPECT_EQ(completions().size(), 4u);
}

}  // namespace
}  // namespace velmoss
