// The items of a house: reading items.json, the queries on it, and what the
// items need of the scenes (a slot in the strip, a page in the panel).
#include <algorithm>
#include <cctype>
#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"
#include "house/scene_paths.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

namespace {

constexpr int kMostItemIds = 999;

// "stick" becomes "Stick". The cast matters because toupper is undefined for a negative char.
std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

void House::readItems(std::vector<std::string>& problems) {
  // These sets live outside the row call-back, so a duplicate is found across the whole file and
  // not just within one row.
  std::set<int> ids;
  std::set<std::string> names, ops;
  readRows(dir_, "items", problems, [&](const Row& row) {
    row.only({"id", "name", "examine", "seen", "takenBy", "count", "pieces", "consumes", "decidedBy", "doneWhen"});
    Item it;
    if (auto id = row.whole("id", 1, kMostItemIds))
      it.id = *id;
    else if (!row.has("id"))
      row.fail("id", "missing");
    // An id that is missing or out of range stays 0 and is left out here, so two such rows are not
    // also reported as duplicates of each other.
    if (it.id && !ids.insert(it.id).second) row.fail("id", "item " + std::to_string(it.id) + " is already a row above");
    it.name = row.text("name", true);
    if (it.name.find('/') != std::string::npos) row.fail("name", "a child's name holds no '/'");
    if (!it.name.empty() && !names.insert(it.name).second)
      row.fail("name", "\"" + it.name + "\" is already an item above");
    it.takenBy = row.texts("takenBy");
    for (const std::string& op : it.takenBy)
      if (!ops.insert(op).second) row.fail("takenBy", "\"" + op + "\" already takes another item");

    // The presence of `pieces` alone makes a counted kind, even with an empty list, which is then
    // reported below.
    const bool counted = row.has("pieces");
    if (counted) {
      it.kind = ItemKind::Counted;
      CountedKind k;
      k.name = capitalised(it.name);
      k.slot = it.id;
      k.count = row.recordCount("count", true);
      for (const std::string& p : row.texts("pieces")) {
        // Only whole-number fields are kept. The length of k.piece is the highest piece number a
        // prop may offer, so each field listed here adds one.
        const Fact f = row.factNamed("pieces", p);
        if (f.flag) row.fail("pieces", "\"" + p + "\" is a flag; a piece is a whole number of the progress record");
        if (f.piece) k.piece.push_back(f.piece);
      }
      if (row.texts("pieces").empty()) row.fail("pieces", "a counted kind has at least one piece");
      k.consumes = row.text("consumes");
      if (row.has("examine")) row.fail("examine", "a counted kind is not examined");
      counted_.push_back(std::move(k));
    } else {
      for (const char* f : {"count", "consumes"})
        if (row.has(f)) row.fail(f, "only a counted kind (one with pieces) has it");
      if (!it.name.empty()) {
        // For "pencil" this looks up the field "pencil_taken". get_if gives null when the field
        // exists but is not a flag, so that case fails like a missing one.
        const std::string flag = it.name + "_taken";
        const Field<MyVar>* f = MyVar::field(flag);
        auto* b = f ? std::get_if<bool MyVar::*>(&f->member) : nullptr;
        if (!b)
          row.fail("name", "no flag " + flag + " in the progress record (an item's taken flag is NAME_taken)");
        else
          it.taken = *b;
      }
      if (row.flag("examine")) it.kind = ItemKind::Examinable;
    }
    it.seen = row.recordFlag("seen");
    // Has to come after the branches above, which settle the kind; a counted kind with `seen` is
    // refused here too.
    if (it.seen && it.kind != ItemKind::Examinable) row.fail("seen", "only an item that is examined has a page to see");

    const std::string callback = row.text("decidedBy");
    if (!callback.empty()) {
      Decision d;
      d.callback = callback;
      d.item = it.id;
      for (const Fact& f : row.facts("doneWhen")) {
        if (!f.flag)
          row.fail("doneWhen", "\"" + factName(f) + "\" is no flag");
        else
          d.done.push_back(f.flag);
      }
      // Looked up before this row's decision is added, or it would find itself. Call-back names
      // have to be unique because decision() returns the first match.
      if (std::any_of(decisions_.begin(), decisions_.end(), [&](const Decision& o) { return o.callback == callback; }))
        row.fail("decidedBy", "\"" + callback + "\" already decides another item");
      decisions_.push_back(std::move(d));
    } else if (row.has("doneWhen")) {
      row.fail("doneWhen", "only an item that a call-back decides (decidedBy) has it");
    }
    items_.push_back(std::move(it));
  });
}

// The pointer leads into items_, so it holds only while no row is added; during a load that means
// once readItems is done.
const Item* House::item(int id) const {
  for (const Item& i : items_)
    if (i.id == id) return &i;
  return nullptr;
}

const Item* House::itemNamed(std::string_view name) const {
  for (const Item& i : items_)
    if (i.name == name) return &i;
  return nullptr;
}

const Item* House::itemConsumedBy(std::string_view op) const {
  // An empty name stands for "consumes nothing", so it must not match an empty entry in some
  // takenBy list.
  if (op.empty()) return nullptr;
  for (const Item& i : items_)
    if (std::find(i.takenBy.begin(), i.takenBy.end(), op) != i.takenBy.end()) return &i;
  return nullptr;
}

// Tries the items in file order. A plain or examinable item has to match the whole name and gives
// piece 0; a counted kind matches its stem plus a number, so "stick_2" gives the item "stick" and
// piece 2.
PickUp House::pickUp(std::string_view child) const {
  // Without this an item whose name could not be read, and so is empty, would match an empty
  // child.
  if (child.empty()) return {};
  for (const Item& i : items_) {
    if (i.kind != ItemKind::Counted) {
      if (child == i.name) return {&i, 0};
      continue;
    }
    // "stick_2": the stem, an underscore and a number from 1.
    if (child.size() < i.name.size() + 2 || !child.starts_with(i.name) || child[i.name.size()] != '_') continue;
    // The limit is tested before each further digit, so n cannot overflow: "stick_1009" still
    // parses, while "stick_1010" stops at 101. A character that is no digit ends the whole search
    // and not just this item.
    int n = 0;
    for (char c : child.substr(i.name.size() + 1)) {
      if (c < '0' || c > '9' || n > 100) return {};
      n = n * 10 + (c - '0');
    }
    // "stick_0" hands over nothing. Whether the kind has that many pieces is not tested here;
    // readProps compares the number with the kind's list.
    return n >= 1 ? PickUp{&i, n} : PickUp{};
  }
  return {};
}

// Null for a counted piece as well, since readItems sets `taken` only for the other kinds.
bool MyVar::*House::takenFlag(std::string_view child) const {
  const Item* it = pickUp(child).item;
  return it ? it->taken : nullptr;
}

const CountedKind* House::countedKind(int slot) const {
  for (const CountedKind& k : counted_)
    if (k.slot == slot) return &k;
  return nullptr;
}

// Expects the capitalised form that readItems stores: "Stick" is found, "stick" is not.
const CountedKind* House::countedKindNamed(std::string_view name) const {
  for (const CountedKind& k : counted_)
    if (k.name == name) return &k;
  return nullptr;
}

const Decision* House::decision(std::string_view callback) const {
  for (const Decision& d : decisions_)
    if (d.callback == callback) return &d;
  return nullptr;
}

// Besides reporting, this stores each examinable item's panelFrame, which stays 0 until then and
// also when the scenes do not play the game.
std::vector<std::string> House::checkItems(const platform::Library& library) {
  std::vector<std::string> problems;
  const ScenePaths scenes(library);
  if (!scenes.playsTheGame()) return problems;
  const std::string file = dir_ + "/items.json";
  // Each of these symbols may be null, and the checks that need it are then skipped.
  const platform::Symbol* content = scenes.symbolAt({"pannals", "content"});
  const platform::Symbol* panel = scenes.symbolAt({"panel"});
  const platform::Symbol* pictures = scenes.symbolAt({"called"});
  for (std::size_t k = 0; k < items_.size(); ++k) {
    Item& it = items_[k];
    const std::string at = file + ": row " + std::to_string(k + 1) + ": ";
    if (content && !ScenePaths::placed(*content, it.slot()))
      problems.push_back(at + "id: the strip has no slot " + it.slot() + " (" + content->file + ": symbol '" +
                         content->name + "')");
    // An item's id is its frame number in the pictures, so id 12 needs a symbol of at least 12
    // frames.
    if (pictures && pictures->frames < it.id)
      problems.push_back(at + "id: the item pictures have no frame " + std::to_string(it.id) + " (" + pictures->file +
                         ": symbol '" + pictures->name + "' has " + std::to_string(pictures->frames) + ")");
    // A root without the panel is reported by the panel's own check.
    if (it.kind != ItemKind::Examinable || !panel) continue;
    // The item's name is the page's label. A label on frame 1 is refused like a missing one, so a
    // panelFrame that is set is at least 2.
    auto page = panel->labels.find(it.name);
    if (page == panel->labels.end() || page->second < 2)
      problems.push_back(at + "examine: the examine panel has no page labelled \"" + it.name + "\" (" + panel->file +
                         ": symbol '" + panel->name + "')");
    else
      it.panelFrame = page->second;
  }
  return problems;
}

}  // namespace velmoss
