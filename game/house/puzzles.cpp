// The puzzles of a house: reading puzzles.json.
#include "house/puzzles.hpp"

#include <algorithm>
#include <set>

#include "house/house.hpp"
#include "house/rows.hpp"

namespace velmoss {

// Tiles count from 1, so the list of tile a is partners[a - 1]; the range test on a keeps that
// index inside. b needs no test, since a number outside the row is just not found. partners must
// hold one list a tile, which readPuzzles checks before it calls this.
bool SwapRow::isPartner(int a, int b) const {
  if (a < 1 || a > tiles() || b == a) return false;
  const auto& p = partners[a - 1];
  return std::find(p.begin(), p.end(), b) != p.end();
}

std::vector<std::string> TapsRow::buttons() const {
  std::set<std::string> names(order.begin(), order.end());
  return {names.begin(), names.end()};
}

namespace {

// The digits of a code as the player enters it or reads it off its clue.
std::vector<int> digitsOf(const Row& row, const std::string& code, bool zero) {
  std::vector<int> out;
  for (char c : code) {
    // A wheel shows the digit of its frame and frames count from 1, so a lock cannot use 0 while a
    // keypad can: "9446" gives 9, 4, 4, 6, but "905" is refused for a lock.
    if (c < (zero ? '0' : '1') || c > '9') {
      row.fail("code", std::string("\"") + code +
                           "\": " + (zero ? "a code is digits" : "a wheel shows the digits 1 to 9, one a frame"));
      // Stopping at the first bad character gives one problem for the code and an empty solution
      // instead of half of one.
      return {};
    }
    out.push_back(c - '0');
  }
  if (out.empty()) row.fail("code", "missing");
  return out;
}

}  // namespace

// Reads each row into the list of its kind. A row with problems is stored all the same, so that
// one run reports what is wrong in the whole file. The checks look things up through pickUp,
// itemConsumedBy and view, so the items and views must be read before the puzzles.
void House::readPuzzles(std::vector<std::string>& problems) {
  std::set<std::string> classes;
  readRows(dir_, "puzzles", problems, [&](const Row& row) {
    const std::string name = row.text("class", true);
    // Pushed even when empty or a duplicate: checkReached turns a position in this list into a row
    // number, and a name left out would shift those after it.
    puzzleClasses_.push_back(name);
    if (!name.empty() && !classes.insert(name).second) row.fail("class", "\"" + name + "\" is already a row above");
    const std::string kind = row.text("kind", true);
    // Gives the child's name back even when the item is refused. The item must have a taken flag,
    // because that flag is what collectSetters counts as set when a puzzle offers it.
    auto item = [&](const char* field, bool required) {
      const std::string child = row.text(field, required);
      if (child.empty()) return child;
      const Item* it = pickUp(child).item;
      if (!it || !it->taken) row.fail(field, "no item \"" + child + "\" in items.json that is taken once");
      return child;
    };
    auto consumer = [&] {
      const std::string op = row.text("consumes");
      if (!op.empty() && !itemConsumedBy(op))
        row.fail("consumes", "\"" + op + "\" takes no item (takenBy in items.json)");
      return op;
    };
    if (kind == "lock") {
      // Each kind lists its own fields, so a field of another kind, such as partners on a lock, is
      // reported as unknown.
      row.only({"class", "kind", "code", "clue", "sets", "consumes", "offers"});
      LockRow r;
      r.name = name;
      r.code = row.text("code", true);
      r.solution = digitsOf(row, r.code, false);
      r.clue = row.recordFlag("clue", true);
      r.solved = row.recordFlag("sets", true);
      r.consumes = consumer();
      r.item = item("offers", true);
      locks_.push_back(std::move(r));
    } else if (kind == "swap") {
      row.only({"class", "kind", "start", "partners", "needs", "sets", "slots", "slotsDone", "offers"});
      SwapRow r;
      r.name = name;
      r.start = row.wholes("start", 1, 99);
      // A copy is sorted, because the order of start is the puzzle's layout. Sorted, place k must
      // hold k + 1: 3, 1, 2 passes, while 1, 3, 3 fails at the second place, which holds 3 and not
      // 2.
      std::vector<int> sorted = r.start;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 0; k < static_cast<int>(sorted.size()); ++k)
        if (sorted[k] != k + 1) {
          row.fail("start", "the tiles show the pictures 1 to " + std::to_string(sorted.size()) + " once each");
          break;
        }
      if (r.start.empty()) row.fail("start", "missing");
      // Reading a missing key of a constant JSON object is undefined, so contains is asked first;
      // the null value used instead is no array and falls into the refusal below.
      const nlohmann::json& partners = row.value().contains("partners") ? row.value()["partners"] : nlohmann::json();
      // The sizes must agree before the lists are used, since isPartner indexes them by tile
      // number.
      if (!partners.is_array() || partners.size() != r.start.size()) {
        row.fail("partners", "a list of the partners of each tile, one list a tile");
      } else {
        // Entry k belongs to tile k + 1. A refused partner is reported and left out, so the
        // numbers kept are in range and can serve as tile numbers below.
        for (std::size_t k = 0; k < partners.size(); ++k) {
          std::vector<int> p;
          for (const auto& e : partners[k])
            if (e.is_number_integer() && e.get<int>() >= 1 && e.get<int>() <= static_cast<int>(r.start.size()) &&
                e.get<int>() != static_cast<int>(k) + 1)
              p.push_back(e.get<int>());
            else
              row.fail("partners", "tile " + std::to_string(k + 1) + ": a partner is another tile, not " + e.dump());
          r.partners.push_back(p);
        }
        // Runs once all the lists are filled, because the way back may stand in a later tile's
        // list. With [[2], [3], [2]] tile 1 names tile 2, but tile 2 names just 3, so the pair 1
        // and 2 is reported.
        for (int a = 1; a <= r.tiles(); ++a)
          for (int b : r.partners[a - 1])
            if (!r.isPartner(b, a))
              row.fail("partners", "tile " + std::to_string(a) + " swaps with " + std::to_string(b) + " but not back");
      }
      r.needs = row.fact("needs");
      r.solved = row.recordFlag("sets", true);
      for (const Fact& f : row.facts("slots")) {
        // A fact that is no flag still takes its place as a null, so the slots after it stay
        // matched to their tiles.
        if (!f.flag) row.fail("slots", "\"" + factName(f) + "\" is no flag");
        r.slots.push_back(f.flag);
      }
      if (r.slots.size() > r.start.size()) row.fail("slots", "one slot a tile at most");
      r.slotsDone = row.recordFlag("slotsDone", !r.slots.empty());
      for (const std::string& child : row.texts("offers")) {
        // Looser than the item check above: the child must hand over an item, but that item needs
        // no taken flag.
        if (!pickUp(child).item) row.fail("offers", "\"" + child + "\" hands over no item of items.json");
        r.offers.push_back(child);
      }
      swaps_.push_back(std::move(r));
    } else if (kind == "dial") {
      row.only({"class", "kind", "steps", "start", "sets"});
      DialRow r;
      r.name = name;
      const nlohmann::json& steps = row.value().contains("steps") ? row.value()["steps"] : nlohmann::json();
      bool ok = steps.is_array() && !steps.empty();
      // The tests run left to right and stop at the first failure, so s[0] and s[1] are read just
      // from a list of two. One bad step refuses the whole list, and no steps are stored.
      for (const auto& s : steps) ok = ok && s.is_array() && s.size() == 2 && s[0].is_string() && s[1].is_string();
      if (!ok)
        row.fail("steps", "a list of steps, each the labels [forward, backward] of the two wheels");
      else
        for (const auto& s : steps) r.steps.emplace_back(s[0].get<std::string>(), s[1].get<std::string>());
      // A single text is read as a list of one, so it fails the count of two just as a missing
      // field does.
      const auto start = row.texts("start");
      if (start.size() != 2)
        row.fail("start", "the labels [forward, backward] the wheels start at");
      else
        r.fwdStart = start[0], r.bwdStart = start[1];
      for (const Fact& f : row.facts("sets")) {
        if (!f.flag)
          row.fail("sets", "\"" + factName(f) + "\" is no flag");
        else
          r.sets.push_back(f.flag);
      }
      if (r.sets.empty()) row.fail("sets", "missing");
      dials_.push_back(std::move(r));
    } else if (kind == "keypad") {
      row.only({"class", "kind", "code", "sets"});
      KeypadRow r;
      r.name = name;
      r.code = row.text("code", true);
      // Called for its checks alone; the row keeps the code as text, to be matched as it is typed.
      digitsOf(row, r.code, true);
      r.solved = row.recordFlag("sets", true);
      keypads_.push_back(std::move(r));
    } else if (kind == "door") {
      row.only({"class", "kind", "opensWhen", "consumes", "at"});
      DoorRow r;
      r.name = name;
      r.opensWhen = row.fact("opensWhen", true);
      r.consumes = consumer();
      // Read after consumes, because the frame is required just when there is something to spend
      // on it.
      r.at = row.text("at", !r.consumes.empty());
      doors_.push_back(std::move(r));
    } else if (kind == "cover") {
      row.only({"class", "kind", "decides"});
      CoverRow r;
      r.name = name;
      r.decides = row.text("decides", true);
      covers_.push_back(std::move(r));
    } else if (kind == "phone") {
      row.only({"class", "kind", "spots", "gatherOn", "sets", "offers"});
      PhoneRow r;
      r.name = name;
      // whole gives nothing both for a missing and for a refused value. It reports the refused one
      // itself, so the next line adds a problem for the missing one alone.
      r.spots = row.whole("spots", 1, 99).value_or(0);
      if (!row.has("spots")) row.fail("spots", "missing");
      r.gatherOn = row.text("gatherOn", true);
      r.solved = row.recordFlag("sets", true);
      r.item = item("offers", true);
      phones_.push_back(std::move(r));
    } else if (kind == "taps") {
      row.only({"class", "kind", "order", "clue", "sets", "consumes", "offers"});
      TapsRow r;
      r.name = name;
      r.order = row.texts("order");
      if (r.order.empty()) row.fail("order", "missing");
      r.clue = row.recordFlag("clue", true);
      r.solved = row.recordFlag("sets", true);
      r.consumes = consumer();
      r.item = item("offers", true);
      taps_.push_back(std::move(r));
    } else if (kind == "way") {
      row.only({"class", "kind", "to"});
      WayRow r;
      r.name = name;
      r.to = row.text("to", true);
      if (!r.to.empty() && !view(r.to)) row.fail("to", "no view \"" + r.to + "\" in the house");
      ways_.push_back(std::move(r));
    } else if (!kind.empty()) {
      // A missing kind was reported when it was read, so this is for a kind that is given but
      // unknown. Such a row goes into none of the lists.
      row.fail("kind",
               "\"" + kind + "\" is no kind of puzzle (lock, swap, dial, keypad, door, cover, phone, taps, way)");
    }
  });
}

}  // namespace velmoss
