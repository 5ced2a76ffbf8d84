// What the house sets and what it waits for: every fact a row waits for (a
// close-up's done facts, a prop's flag that a rule or its holder sets, a
// lock's clue, a mirror's facts, ...) must be set by some row of the house,
// and every item offered somewhere, or the player could never get on.
#include <algorithm>

#include "house/house.hpp"
#include "house/rows.hpp"

namespace velmoss {

namespace {

// One fact that a row waits for, with the place to name in the message. They are gathered first,
// so that a single loop can check and report them.
struct Reader {
  std::string file;
  int row;
  std::string field;
  Fact fact;
};

}  // namespace

// Searches the lists that collectSetters fills, so before that has run any fact with a flag or a
// piece counts as unset. An empty fact waits for nothing and counts as set.
bool House::sets(const Fact& f) const {
  if (f.flag) return std::find(setFlags_.begin(), setFlags_.end(), f.flag) != setFlags_.end();
  if (f.piece) return std::find(setPieces_.begin(), setPieces_.end(), f.piece) != setPieces_.end();
  return true;
}

// Must run after the rows are read and before checkReached. It appends without clearing, and a
// flag set by two rows is listed twice, which the search in sets does not mind.
void House::collectSetters() {
  auto flag = [this](bool MyVar::*f) {
    // A row keeps a null where a flag was left out or refused; it is dropped here.
    if (f) setFlags_.push_back(f);
  };
  auto offered = [this, &flag](const std::string& child) {
    const PickUp got = pickUp(child);
    // A child that hands over no item sets nothing and is passed over without a message.
    if (!got.item) return;
    flag(got.item->taken);
    // Pieces count from 1 and 0 means no piece, so piece 2 is member 1 of the kind's list. A
    // number above the kind's count is left out, which keeps the index in range.
    if (got.piece)
      if (const CountedKind* k = countedKind(got.item->id); k && got.piece <= k->pieces())
        setPieces_.push_back(k->piece[got.piece - 1]);
  };
  for (const Rule& r : rules_) flag(r.sets);
  for (const Completion& c : completions_) flag(c.sets);
  for (const Item& i : items_) flag(i.seen);
  for (const View& v : views_)
    for (const std::string& l : v.loose) offered(l);
  for (const PropRow& p : props_) {
    // A stage that a rule opens adds nothing here, since its flag must come from the rules above;
    // checkReached lists it among the facts waited for.
    for (const PropStage& st : p.stages) {
      if (st.opens == Opens::Tap) flag(st.flag);
      if (st.opens == Opens::Take) offered(st.take);
    }
    // A prop that opens itself sets its last stage's flag.
    if (!p.opensWhen.empty() && !p.stages.empty()) flag(p.stages.back().flag);
    for (const std::string& o : p.offers) offered(o);
  }
  for (const LockRow& l : locks_) {
    flag(l.solved);
    offered(l.item);
  }
  for (const SwapRow& s : swaps_) {
    flag(s.solved);
    for (const std::string& o : s.offers) offered(o);
  }
  for (const DialRow& d : dials_)
    for (bool MyVar::*f : d.sets) flag(f);
  for (const KeypadRow& k : keypads_) flag(k.solved);
  for (const PhoneRow& p : phones_) {
    flag(p.solved);
    offered(p.item);
  }
  // Doors, covers and ways have no flag to set and offer nothing, so they have no loop here.
  for (const TapsRow& t : taps_) {
    flag(t.solved);
    offered(t.item);
  }
}

// Gathers what the rows wait for, then reports each fact that sets does not find. The question is
// whether a setter exists, not whether the player gets to it in time.
void House::checkReached(std::vector<std::string>& problems) const {
  std::vector<Reader> readers;
  auto read = [&](const std::string& file, int row, const std::string& field, const Fact& f) {
    // An optional fact that was left out is empty and drops out here, so the loops below need not
    // test for it.
    if (!f.empty()) readers.push_back({file, row, field, f});
  };
  auto readFlag = [&](const std::string& file, int row, const std::string& field, bool MyVar::*f) {
    read(file, row, field, Fact(f));
  };
  for (std::size_t k = 0; k < views_.size(); ++k)
    for (std::size_t c = 0; c < views_[k].closeUps.size(); ++c)
      for (const Fact& f : views_[k].closeUps[c].doneWhen)
        read("views.json", int(k) + 1, "closeUps[" + std::to_string(c) + "].doneWhen", f);
  for (std::size_t k = 0; k < props_.size(); ++k) {
    const PropRow& p = props_[k];
    const int row = int(k) + 1;
    // Stages opened in other ways do not wait for their own flag.
    for (std::size_t s = 0; s < p.stages.size(); ++s)
      if (p.stages[s].opens == Opens::Rule)
        readFlag("props.json", row, "stages[" + std::to_string(s) + "].flag", p.stages[s].flag);
    for (const PropMarker& m : p.markers) read("props.json", row, "marks", m.fact);
    read("props.json", row, "opensWhen", p.opensWhen);
  }
  for (std::size_t k = 0; k < mirrors_.size(); ++k) {
    const MirrorRow& m = mirrors_[k];
    const int row = int(k) + 1;
    read("mirrors.json", row, "open", m.open);
    for (std::size_t p = 0; p < m.parts.size(); ++p) {
      read("mirrors.json", row, "parts[" + std::to_string(p) + "].when", m.parts[p].when);
      read("mirrors.json", row, "parts[" + std::to_string(p) + "].gone", m.parts[p].gone);
    }
    for (const MirrorMark& mk : m.marks) read("mirrors.json", row, "marks", mk.fact);
  }
  // An item's done flags are kept in its decision; an item without one waits for nothing here.
  for (std::size_t k = 0; k < items_.size(); ++k)
    if (const Decision* d = decisionFor(items_[k].id))
      for (bool MyVar::*f : d->done) readFlag("items.json", int(k) + 1, "doneWhen", f);
  for (std::size_t k = 0; k < completions_.size(); ++k)
    for (bool MyVar::*f : completions_[k].parts) readFlag("completions.json", int(k) + 1, "parts", f);
  // Puzzles are split into lists by kind, so a position there is not a row number. The class name
  // is looked up in puzzleClasses_ instead: found at position 4, it gives row 5. A name used twice
  // gives its first row.
  auto puzzleRow = [this](const std::string& name) {
    return int(std::find(puzzleClasses_.begin(), puzzleClasses_.end(), name) - puzzleClasses_.begin()) + 1;
  };
  for (const LockRow& l : locks_) readFlag("puzzles.json", puzzleRow(l.name), "clue", l.clue);
  for (const SwapRow& s : swaps_) {
    read("puzzles.json", puzzleRow(s.name), "needs", s.needs);
    for (bool MyVar::*f : s.slots) readFlag("puzzles.json", puzzleRow(s.name), "slots", f);
    readFlag("puzzles.json", puzzleRow(s.name), "slotsDone", s.slotsDone);
  }
  for (const TapsRow& t : taps_) readFlag("puzzles.json", puzzleRow(t.name), "clue", t.clue);
  for (const DoorRow& d : doors_) read("puzzles.json", puzzleRow(d.name), "opensWhen", d.opensWhen);
  // One problem for each waiting place, so a flag nothing sets is named at all the rows it holds
  // up.
  for (const Reader& r : readers)
    if (!sets(r.fact))
      problems.push_back(dir_ + "/" + r.file + ": row " + std::to_string(r.row) + ": " + r.field +
                         ": nothing in the house sets " + factName(r.fact));
  // Every item is offered somewhere: a prop, a puzzle, a wall.
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const Item& it = items_[k];
    // An item without a taken flag counts as not reached, unless it belongs to a counted kind.
    // That kind is judged by its pieces instead, and one piece that can be had is enough.
    bool reached = it.taken ? sets(Fact(it.taken)) : false;
    if (const CountedKind* kind = countedKind(it.id))
      reached = std::any_of(kind->piece.begin(), kind->piece.end(), [this](int MyVar::*p) { return sets(Fact(p)); });
    if (!reached)
      problems.push_back(dir_ + "/items.json: row " + std::to_string(k + 1) +
                         ": name: nothing in the house offers the " + it.name);
  }
}

}  // namespace velmoss
