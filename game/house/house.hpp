#pragma once
// The house the player is shut in, as data: what the folder of a house
// (assets/house, or the one --house names) holds besides its scenes and
// pictures, read once at the start into a model that the game plays by and
// that anything else can query without a stage. docs/house-format.md
// describes the files.
//
// The model only refers to the progress record's fields (by member) and to
// clips by their paths and classes; the scenes are matched against it when
// they are loaded (check()), which also works out what derives from them.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/items.hpp"
#include "house/mirrors.hpp"
#include "house/props.hpp"
#include "house/puzzles.hpp"
#include "house/rules.hpp"
#include "house/views.hpp"
#include "state/save_game.hpp"

namespace platform {
class Library;
struct Symbol;
}  // namespace platform

namespace velmoss {

class House {
 public:
  // Reads the house in `dir`; every problem found is added to `problems`,
  // each "FILE: row N: FIELD: what is wrong". A house with problems is not
  // to be played.
  static std::unique_ptr<House> load(const std::string& dir, std::vector<std::string>& problems);

  // What the house's rows need of the loaded scenes: the clips, labels and
  // classes they name. Each problem names the row and the scene place.
  std::vector<std::string> check(const platform::Library& library);

  const std::string& dir() const { return dir_; }

  // ---- items (items.json) ----
  std::span<const Item> items() const { return items_; }
  // The item of an id; null for an id that is none of the house's.
  const Item* item(int id) const;
  const Item* itemNamed(std::string_view name) const;
  // An id the player can hold.
  bool holdable(int id) const { return item(id) != nullptr; }
  // The item a consumer operation takes out of the strip; null for a name
  // that is none.
  const Item* itemConsumedBy(std::string_view op) const;
  PickUp pickUp(std::string_view child) const;
  // The taken flag of the item a pick-up child hands over; null for a name
  // that hands over no such item (a counted piece has none).
  bool MyVar::*takenFlag(std::string_view child) const;

  std::span<const CountedKind> countedKinds() const { return counted_; }
  // The kind whose slot is `slot`, or the one named so ("Stick"); null for none.
  const CountedKind* countedKind(int slot) const;
  const CountedKind* countedKindNamed(std::string_view name) const;

  std::span<const Decision> decisions() const { return decisions_; }
  const Decision* decision(std::string_view callback) const;
  const Decision* decisionFor(int item) const;

  // ---- rules (rules.json) and completions (completions.json) ----
  // In the order they are tried; a rule's number is its place, from 1.
  std::span<const Rule> rules() const { return rules_; }
  int ruleNumber(const Rule& r) const { return static_cast<int>(&r - rules_.data()) + 1; }
  std::span<const Completion> completions() const { return completions_; }
  const Completion* completion(std::string_view name) const;

  // ---- wall views (views.json) ----
  std::span<const View> views() const { return views_; }
  // The view on a label of the main timeline, or shown by a holder; null for none.
  const View* view(std::string_view label) const;
  const View* viewOfHolder(std::string_view holder) const;
  // Where a new game arrives: the first view of the list; null in a house of none.
  const View* firstView() const { return views_.empty() ? nullptr : &views_.front(); }
  // The label an arrow leads to from a view; empty when it leads nowhere.
  std::string_view arrowTarget(std::string_view fromLabel, Arrow arrow) const;
  // The most close-ups a view has (the highest number TopCount can hold).
  int mostCloseUps() const;
  // The shape of a saved game of this house: the ranges of the record's
  // fields it bounds (TopCount, its pieces and counts) and the ids it holds.
  SavedShape savedShape() const;

  // ---- props (props.json) ----
  std::span<const PropRow> props() const { return props_; }
  const PropRow* prop(std::string_view className) const;

  // ---- puzzles (puzzles.json), by kind ----
  std::span<const LockRow> locks() const { return locks_; }
  std::span<const SwapRow> swaps() const { return swaps_; }
  std::span<const DialRow> dials() const { return dials_; }
  std::span<const KeypadRow> keypads() const { return keypads_; }
  std::span<const DoorRow> doors() const { return doors_; }
  std::span<const CoverRow> covers() const { return covers_; }
  std::span<const PhoneRow> phones() const { return phones_; }
  std::span<const TapsRow> tapSequences() const { return taps_; }
  std::span<const WayRow> ways() const { return ways_; }
  // A row of a kind by its class; null for none.
  template <class R>
  static const R* named(std::span<const R> rows, std::string_view className) {
    for (const R& r : rows)
      if (r.name == className) return &r;
    return nullptr;
  }

  // ---- what the rows set and wait for ----
  // Whether some row of the house sets this fact (a rule, a completion, a
  // tap, a puzzle, an examined page, a pick-up of the item or piece).
  bool sets(const Fact& f) const;

  // ---- mirrors (mirrors.json) ----
  std::span<const MirrorRow> mirrors() const { return mirrors_; }
  const MirrorRow* mirror(std::string_view className) const;

  // The data files a house folder may hold; any other *.json there is a
  // problem, so that a misnamed file is not quietly left out. (hints.json,
  // the hint's texts, is read by the hint itself: game/hints.)
  static const std::vector<std::string>& fileNames();

 private:
  explicit House(std::string dir) : dir_(std::move(dir)) {}
  void readItems(std::vector<std::string>& problems);
  std::vector<std::string> checkItems(const platform::Library& library);
  void readViews(std::vector<std::string>& problems);
  void readMirrors(std::vector<std::string>& problems);
  void readProps(std::vector<std::string>& problems);
  void readPuzzles(std::vector<std::string>& problems);
  void readRules(std::vector<std::string>& problems);
  void readCompletions(std::vector<std::string>& problems);
  std::vector<std::string> checkRules(const platform::Library& library);
  void collectSetters();
  void checkReached(std::vector<std::string>& problems) const;
  // Where a clip of symbol `s` waits for `flag` and what it then does, by the
  // row of its class; none when it waits for no such flag.
  struct Wait {
    int state;
    Act then;
    bool opening;  // its move has an opening that gives input back
  };
  std::optional<Wait> waitFor(const platform::Symbol& s, bool MyVar::*flag) const;
  // Every row of a family that names a class has a symbol of that class in
  // the scenes.
  template <class Rows>
  void checkClasses(const platform::Library& library, const std::string& file, const Rows& rows,
                    std::vector<std::string>& problems) const;
  std::vector<std::string> checkViews(const platform::Library& library);

  std::string dir_;
  std::vector<Item> items_;
  std::vector<CountedKind> counted_;
  std::vector<Decision> decisions_;
  std::vector<View> views_;
  std::vector<MirrorRow> mirrors_;
  std::vector<PropRow> props_;
  std::vector<LockRow> locks_;
  std::vector<SwapRow> swaps_;
  std::vector<DialRow> dials_;
  std::vector<KeypadRow> keypads_;
  std::vector<DoorRow> doors_;
  std::vector<CoverRow> covers_;
  std::vector<PhoneRow> phones_;
  std::vector<TapsRow> taps_;
  std::vector<WayRow> ways_;
  std::vector<std::string> puzzleClasses_;  // every row's class, in the file's order
  std::vector<Rule> rules_;
  std::vector<Completion> completions_;
  std::vector<bool MyVar::*> setFlags_;
  std::vector<int MyVar::*> setPieces_;
};

}  // namespace velmoss
