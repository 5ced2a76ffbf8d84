#pragma once
// The house as the solver sees it: every action a player can take there
// (take an item, use an item on a target, tap a spot, solve a lock or
// puzzle, look at an item closely, come to a place that opens by itself),
// when each can be done and what it does to the progress record, the held
// list and where the player stands. All of it is read from the house's rows
// and the map of where its things stand; nothing of the house is written
// here.
//
// Conditions are asked through a Query, so that the same code answers both
// "can this be done now?" and "could this be done at all, were everything
// done that can be?" (a fact that can be made to hold is asked for with
// is(); one that must not hold yet with isNot(), which always reads the
// present: progress never goes back).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hints/map.hpp"
#include "state/my_var.hpp"

namespace velmoss {

// What the player holds and where they stand, beside the record.
struct Situation {
  MyVar var;
  std::vector<int> held;  // newest first, as the strip shows them
  Place at;
  // What this showing of a place opened that the record does not keep: the
  // keypad's cover brushed off, a swap puzzle's or a lock's lid tapped open.
  // Forgotten when the player leaves the place.
  std::vector<int> opened;

  bool holds(int id) const;
  bool isOpened(int thing) const;
};

// The facts a condition can ask about: each flag of the record, each
// whole-number field (holding 1 or more), each item held, each thing opened
// for this showing.
class Facts {
 public:
  Facts(const House& house, int things);
  int flag(bool MyVar::*f) const;
  int number(int MyVar::*n) const;
  int fact(const Fact& f) const { return f.flag ? flag(f.flag) : f.piece ? number(f.piece) : -1; }
  int held(int id) const { return heldBase_ + id; }
  int opened(int thing) const { return openedBase_ + thing; }
  int size() const { return size_; }
  bool holds(int fact, const Situation& s) const;
  // Calls fn(fact) for every fact that holds in the situation.
  template <class F>
  void each(const Situation& s, F&& fn) const {
    const int flags = static_cast<int>(flags_.size());
    for (int k = 0; k < flags; ++k)
      if (s.var.*flags_[k]) fn(k);
    for (int k = 0; k < static_cast<int>(numbers_.size()); ++k)
      if (s.var.*numbers_[k] >= 1) fn(flags + k);
    for (int id : s.held)
      if (id >= 0 && heldBase_ + id < openedBase_) fn(heldBase_ + id);
    for (int t : s.opened) fn(openedBase_ + t);
  }
  std::string name(int fact) const;
  const std::vector<bool MyVar::*>& flagFields() const { return flags_; }
  const std::vector<int MyVar::*>& numberFields() const { return numbers_; }

 private:
  std::vector<bool MyVar::*> flags_;
  std::vector<int MyVar::*> numbers_;
  std::vector<std::string_view> flagNames_, numberNames_;
  int heldBase_ = 0, openedBase_ = 0, size_ = 0;
};

class Query {
 public:
  virtual ~Query() = default;
  // The fact holds (or can be made to).
  virtual bool is(int fact) = 0;
  // The fact does not hold now.
  virtual bool isNot(int fact) = 0;
  // Where the player stands now.
  virtual const Place& at() const = 0;
  // It asks about the present alone (not about what could be).
  virtual bool present() const { return false; }
};

// The present, as it is.
class Now : public Query {
 public:
  Now(const Facts& facts, const Situation& s) : facts_(facts), s_(s) {}
  bool is(int fact) override { return fact >= 0 && facts_.holds(fact, s_); }
  bool isNot(int fact) override { return fact < 0 || !facts_.holds(fact, s_); }
  const Place& at() const override { return s_.at; }
  bool present() const override { return true; }

 private:
  const Facts& facts_;
  const Situation& s_;
};

enum class Does { Take, Use, Tap, Solve, Look, Arrive };

struct Action {
  Does does = Does::Take;
  // Stable, from the house's rows: "take pencil", "take stick_2", "use
  // pipe_hit" (a rule by the flag it sets), "tap click2" (a spot by its
  // flag), "solve OpenerLock" (a puzzle by its class), "look paper1",
  // "open tape1_hit" (a prop that opens by itself when its place is shown).
  std::string name;
  Place place;
  int thing = -1;    // the thing it is done at; -1: an item lying loose
  int stage = -1;    // the prop's stage it opens (Take of a stage, Tap, Use, Arrive)
  std::string path;  // what is tapped or dropped on, from the root
  const Rule* rule = nullptr;
  const Item* item = nullptr;  // Take, Use: the item; Look: the item examined
  int piece = 0;               // Take: the piece of a counted kind (from 1)
  const CountedKind* kind = nullptr;
  bool MyVar::*sets = nullptr;  // the flag it sets (Use, Tap, Arrive, Look)

  // ---- worked out once, for the conditions ----
  // What a rule's target must be doing for the drop to land.
  enum class Waits { Nothing, Stage, Marker, Slot, Cover } waits = Waits::Nothing;
  int taken = -1;     // the fact that it has been picked up (Take)
  int heldFact = -1;  // the item held (Use, Look)
  int count = -1;     // a counted kind's pieces in hand (Use of a piece)
  int setsFact = -1;
  // Rules tried before this one on the same drop (the same item on the same
  // target): the first of them that matches is the one that runs.
  std::vector<int> before;
};

// A way between places: to another view (by an arrow, a passage in the
// wall or a way that opened), into a close-up and back, and the examine
// panel opened on a page and closed.
struct Move {
  enum Kind { Go, Open, Back, Examine, Close } kind = Go;
  Place to;
  std::string path;  // the clip tapped (Go, Open, Back, Close)
  int item = 0;      // Examine
};

class Model {
 public:
  // Reads the map of the house's things from the loaded scenes and makes
  // its actions; `problems` gets what does not add up (a rule whose target
  // waits for nothing, a pick-up that no thing offers).
  Model(const House& house, const platform::Library& library, std::vector<std::string>& problems);

  const House& house() const { return map_.house(); }
  const HouseMap& map() const { return map_; }
  const Facts& facts() const { return facts_; }
  const std::vector<Action>& actions() const { return actions_; }
  const Action* action(std::string_view name) const;

  // ---- conditions ----
  // Everything the action needs but the way to its place.
  bool can(const Action& a, Query& q) const;
  // The place can be reached from where the player stands.
  bool reachable(const Place& p, Query& q) const;
  // The views the player can walk to from where they stand (by index).
  std::vector<bool> reachableViews(Query& q) const;
  bool canAt(const Action& a, Query& q, const std::vector<bool>& views) const;
  // The game is won: the front door opens.
  bool won(Query& q) const;
  // The facts the door waits for, and the view it is in.
  std::vector<int> goal() const;
  int doorView() const { return doorView_; }

  // ---- effects ----
  // Does the action where the player stands (the caller has moved there);
  // with `settle`, the completions it finishes complete too.
  void apply(const Action& a, Situation& s, bool settle = true) const;
  // The action can make the fact hold.
  bool makes(const Action& a, int fact) const;
  // What the action does has been done (its item taken, its flag set, its
  // puzzle solved).
  bool done(const Action& a, const Situation& s) const;
  // A fact as a message names it: a flag or field by its name, an item by
  // its name, a thing by its path.
  std::string factName(int fact) const;
  // The moves from where the player stands to `to`, the place shown anew
  // when `fresh` (leaving it first if the player is there).
  std::vector<Move> route(const Situation& s, const Place& to, bool fresh) const;
  void move(const Move& m, Situation& s) const;
  // Every single move the player can make from where they stand: through
  // each exit of the wall, into each close-up offered, back to the wall,
  // the panel opened on each examined item held, and closed.
  std::vector<Move> moves(const Situation& s) const;
  // A situation as a continued game shows it: the saved view (its saved
  // close-up open), the panel closed, every clip of it shown anew.
  Situation continued(const MyVar& var, const std::vector<int>& held) const;
  // The same for a new game.
  Situation newGame() const;

  // The flagless taps and lids to tap before the action in this showing
  // (their children's paths).
  std::vector<std::string> prelude(const Action& a, const Situation& s) const;
  // Where an item or a piece lies for the player to pick up, and the item a
  // rule drops; names for messages and listings.
  std::string describe(const Action& a) const;

 private:
  void build(std::vector<std::string>& problems);
  void addOffers(int thing, const std::vector<std::string>& children, int stage, std::vector<std::string>& problems);
  // Conditions on things.
  bool stageOpenIs(const Thing& t, int s, Query& q) const;
  bool stageOpenNot(const Thing& t, int s, Query& q) const;
  bool atLeast(const Thing& t, int s, Query& q) const;
  bool waitingAt(const Thing& t, int s, Query& q) const;
  bool atRest(const Thing& t, Query& q) const { return atLeast(t, t.prop->stageCount(), q); }
  bool visible(int thing, Query& q) const;
  bool solved(const Thing& t, Query& q) const;
  // The target of a rule stands where the rule's drop lands.
  bool targetWaits(const Action& a, Query& q) const;
  bool wayOpen(const Thing& way, Query& q) const;
  bool offered(const Place& p, Query& q) const;
  bool placeOk(const Place& p, Query& q, const std::vector<bool>& views) const;
  // Effects.
  void hold(int id, Situation& s) const;
  void drop(int id, Situation& s) const;
  void consume(const std::string& op, Situation& s) const;
  void settle(Situation& s) const;
  void enter(Situation& s) const;
  void leave(Situation& s, const Place& left) const;
  void back(Situation& s) const;
  int frameOfView(int view) const;
  // The exits of a view's wall: where each leads and what is tapped.
  struct Exit {
    int to;
    std::string path;
    int way = -1;  // a way thing that must be open
  };
  const std::vector<Exit>& exits(int view) const { return exits_[view]; }
  std::vector<Exit> findExits(int view) const;
  // The moves between two views' walls.
  std::vector<Move> walk(const Situation& s, int from, int to) const;

  // The facts each thing's conditions ask about.
  struct ThingFacts {
    std::vector<int> stage;   // a prop: per stage, the fact that it has opened; -1: none of its own
    std::vector<int> solved;  // a puzzle: the facts that say it is solved (all of them)
    int clue = -1, needs = -1, slotsDone = -1, opensWhen = -1, coveredUntil = -1;
    std::vector<int> marks;
    int cover = -1;  // a keypad: the cover in it
  };

  HouseMap map_;
  Facts facts_;
  std::vector<ThingFacts> tf_;
  std::vector<std::vector<Exit>> exits_;  // per view
  // Per view and close-up (from 1): the facts that retire it.
  std::vector<std::vector<std::vector<int>>> doneWhen_;
  std::vector<Action> actions_;
  std::vector<int> viewFrames_;
  int doorView_ = -1;
};

}  // namespace velmoss
