/*
 * Turns the rows of the house into named actions over numbered facts, and plays those actions and
 * the player's moves on a Situation. The constructor numbers the facts, then build() makes the
 * actions and resolves the flags of the rows to fact numbers. The conditions, from stageOpenIs()
 * to won(), only ask a Query; the effects, from hold() to move(), write the Situation. apply()
 * does not test can(), so the caller must. route(), walk() and prelude() say how to reach an
 * action and what to tap first. Things, actions and facts refer to each other by index, so the
 * order must stay.
 */
#include "hints/model.hpp"

#include <algorithm>
#include <deque>

#include "house/rows.hpp"
#include "house/scene_paths.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

namespace {

constexpr const char* kBack = "Down_btn";
constexpr const char* kPanelClose = "panel/btn";
constexpr const char* kLid = "cc";
constexpr const char* kWayTap = "cc";

}  // namespace

// ---- situations and facts ----

bool Situation::holds(int id) const { return std::find(held.begin(), held.end(), id) != held.end(); }

bool Situation::isOpened(int thing) const { return std::find(opened.begin(), opened.end(), thing) != opened.end(); }

// Numbers the facts in four runs: flags, integers, item ids, things. With 30 flags, 4 integers, a
// highest item id of 12 and 20 things, item id 0 is fact 34, the first opened thing is 47 and
// size_ is 67. Fields of other types get no fact. The number of things has to be final, as each
// takes one slot at the end.
Facts::Facts(const House& house, int things) {
  for (const auto& f : MyVar::fields()) {
    if (auto* b = std::get_if<bool MyVar::*>(&f.member)) {
      flags_.push_back(*b);
      flagNames_.push_back(f.name);
    } else if (auto* n = std::get_if<int MyVar::*>(&f.member)) {
      numbers_.push_back(*n);
      numberNames_.push_back(f.name);
    }
  }
  int most = 0;
  for (const Item& it : house.items()) most = std::max(most, it.id);
  heldBase_ = static_cast<int>(flags_.size() + numbers_.size());
  openedBase_ = heldBase_ + most + 1;
  size_ = openedBase_ + things;
}

int Facts::flag(bool MyVar::*f) const {
  if (!f) return -1;
  for (std::size_t k = 0; k < flags_.size(); ++k)
    if (flags_[k] == f) return static_cast<int>(k);
  return -1;
}

int Facts::number(int MyVar::*n) const {
  if (!n) return -1;
  for (std::size_t k = 0; k < numbers_.size(); ++k)
    if (numbers_[k] == n) return static_cast<int>(flags_.size() + k);
  return -1;
}

// fact must be 0 or more, so the -1 of a missing fact has to be sorted out before. An integer
// holds as a fact once it is 1 or above.
bool Facts::holds(int fact, const Situation& s) const {
  const int flags = static_cast<int>(flags_.size());
  if (fact < flags) return s.var.*flags_[fact];
  if (fact < heldBase_) return s.var.*numbers_[fact - flags] >= 1;
  if (fact < openedBase_) return s.holds(fact - heldBase_);
  return s.isOpened(fact - openedBase_);
}

std::string Facts::name(int fact) const {
  const int flags = static_cast<int>(flags_.size());
  if (fact < 0) return "nothing";
  if (fact < flags) return std::string(flagNames_[fact]);
  if (fact < heldBase_) return std::string(numberNames_[fact - flags]) + " above 0";
  if (fact < openedBase_) return "item " + std::to_string(fact - heldBase_) + " held";
  return "thing " + std::to_string(fact - openedBase_) + " opened";
}

// ---- building the actions ----

Model::Model(const House& house, const platform::Library& library, std::vector<std::string>& problems)
    : map_(house, library, problems), facts_(house, static_cast<int>(map_.things().size())) {
  const ScenePaths scenes(library);
  for (const View& v : house.views()) {
    int frame = 0;
    if (scenes.root())
      if (auto it = scenes.root()->labels.find(v.label); it != scenes.root()->labels.end()) frame = it->second;
    viewFrames_.push_back(frame);
  }
  build(problems);
}

const Action* Model::action(std::string_view name) const {
  for (const Action& a : actions_)
    if (a.name == name) return &a;
  return nullptr;
}

// Makes one Take action for each child offered. stage is the stage the child is taken at, and -1
// means it is free once the prop stands at rest or the puzzle is solved, as can() reads it. A
// child without an item becomes a problem and no action.
void Model::addOffers(int thing, const std::vector<std::string>& children, int stage,
                      std::vector<std::string>& problems) {
  const Thing& t = map_.things()[thing];
  for (const std::string& child : children) {
    const PickUp p = house().pickUp(child);
    if (!p.item) {
      problems.push_back(t.path + " (" + t.className() + ") offers " + child + ", which hands over no item");
      continue;
    }
    Action a;
    a.does = Does::Take;
    a.name = "take " + child;
    a.place = t.place;
    a.thing = thing;
    a.stage = stage;
    a.path = t.path + "/" + child;
    a.item = p.item;
    a.piece = p.piece;
    a.kind = p.piece ? house().countedKind(p.item->id) : nullptr;
    // Pieces of a counted kind have a number each, and piece counts from 1: piece 2 is taken when
    // piece[1] of the kind is above 0. Anything else has a taken flag.
    a.taken = a.kind ? facts_.number(a.kind->piece[p.piece - 1]) : facts_.flag(p.item->taken);
    actions_.push_back(std::move(a));
  }
}

void Model::build(std::vector<std::string>& problems) {
  const House& h = house();
  const auto& things = map_.things();
  // tf_ runs parallel to things(). The conditions find an entry by subtracting the start of that
  // vector from the address of a Thing, so they must be given an element of things() itself and no
  // copy.
  tf_.resize(things.size());
  for (std::size_t k = 0; k < things.size(); ++k) {
    const Thing& t = things[k];
    ThingFacts& f = tf_[k];
    const int thing = static_cast<int>(k);
    auto solve = [&] {
      Action a;
      a.does = Does::Solve;
      a.name = "solve " + t.className();
      a.place = t.place;
      a.thing = thing;
      a.path = t.path;
      actions_.push_back(std::move(a));
    };
    switch (t.kind) {
      case ThingKind::Prop: {
        const PropRow& row = *t.prop;
        for (int s = 0; s < row.stageCount(); ++s) {
          const PropStage& st = row.stages[s];
          // A Take stage opens when its item's taken flag is set, so it needs no flag of its own.
          // The number pushed is -1 for a stage that remembers nothing.
          bool MyVar::*flag = st.opens == Opens::Take ? h.takenFlag(st.take) : st.flag;
          f.stage.push_back(facts_.flag(flag));
          // A tap without a flag makes no action: it leaves no fact to plan for, and prelude()
          // adds it to the taps before another action.
          if (st.opens == Opens::Tap && st.flag) {
            Action a;
            a.does = Does::Tap;
            a.name = "tap " + std::string(fieldName(st.flag));
            a.place = t.place;
            a.thing = thing;
            a.stage = s;
            a.path = t.path + "/" + st.tap;
            a.sets = st.flag;
            a.setsFact = facts_.flag(st.flag);
            actions_.push_back(std::move(a));
          } else if (st.opens == Opens::Take) {
            addOffers(thing, {st.take}, s, problems);
          }
        }
        f.opensWhen = facts_.fact(row.opensWhen);
        f.coveredUntil = facts_.fact(row.coveredUntil);
        for (const PropMarker& m : row.markers) f.marks.push_back(facts_.fact(m.fact));
        const PropStage* last = row.stages.empty() ? nullptr : &row.stages.back();
        // The last stage can open with no tap, once opensWhen or the markers hold. It becomes an
        // Arrive action, which enter() performs when the place is shown.
        if (last && last->flag && (f.opensWhen >= 0 || !f.marks.empty())) {
          Action a;
          a.does = Does::Arrive;
          a.name = "open " + std::string(fieldName(last->flag));
          a.place = t.place;
          a.thing = thing;
          a.stage = row.stageCount() - 1;
          a.path = t.path;
          a.sets = last->flag;
          a.setsFact = facts_.flag(last->flag);
          actions_.push_back(std::move(a));
        }
        addOffers(thing, row.offers, -1, problems);
        break;
      }
      case ThingKind::Lock:
        f.solved = {facts_.flag(t.lock->solved)};
        f.clue = facts_.flag(t.lock->clue);
        solve();
        addOffers(thing, {t.lock->item}, -1, problems);
        break;
      case ThingKind::Swap:
        f.solved = {facts_.flag(t.swap->solved)};
        f.needs = facts_.fact(t.swap->needs);
        f.slotsDone = facts_.flag(t.swap->slotsDone);
        solve();
        addOffers(thing, t.swap->offers, -1, problems);
        break;
      case ThingKind::Dial:
        for (auto flag : t.dial->sets) f.solved.push_back(facts_.flag(flag));
        solve();
        break;
      case ThingKind::Keypad:
        f.solved = {facts_.flag(t.keypad->solved)};
        for (std::size_t j = 0; j < things.size(); ++j)
          if (things[j].holder == thing && things[j].kind == ThingKind::Cover) f.cover = static_cast<int>(j);
        solve();
        break;
      case ThingKind::Phone:
        f.solved = {facts_.flag(t.phone->solved)};
        solve();
        addOffers(thing, {t.phone->item}, -1, problems);
        break;
      case ThingKind::Taps:
        f.solved = {facts_.flag(t.taps->solved)};
        f.clue = facts_.flag(t.taps->clue);
        solve();
        addOffers(thing, {t.taps->item}, -1, problems);
        break;
      case ThingKind::Door:
        // The door makes no action. What opens it is kept as its solved fact, which goal()
        // collects for won().
        f.solved = {facts_.fact(t.door->opensWhen)};
        if (t.place.view >= 0) doorView_ = t.place.view;
        break;
      case ThingKind::Cover:
      case ThingKind::Way: break;
    }
  }
  for (const Loose& l : map_.loose()) {
    const Item* it = h.itemNamed(l.child);
    if (!it) continue;  // the house's check names it
    Action a;
    a.does = Does::Take;
    a.name = "take " + l.child;
    a.place = l.place;
    a.path = l.path;
    a.item = it;
    a.taken = facts_.flag(it->taken);
    actions_.push_back(std::move(a));
  }
  for (const Rule& r : h.rules()) {
    Action a;
    a.does = Does::Use;
    a.name = "use " + std::string(fieldName(r.sets));
    a.rule = &r;
    a.item = h.item(r.item);
    a.kind = h.countedKind(r.item);
    a.sets = r.sets;
    a.setsFact = facts_.flag(r.sets);
    a.heldFact = facts_.held(r.item);
    if (a.kind) a.count = facts_.number(a.kind->count);
    if (r.page) {
      a.place = Place{-1, 0, r.page};
    } else {
      const int v = map_.viewIndex(r.view);
      a.place = Place{v, v >= 0 ? map_.view(v).closeUpNumber(r.closeUp) : 0, 0};
    }
    a.thing = map_.thingAt(r.target, r.page);
    a.path = r.target + "/hit";
    if (a.thing >= 0) {
      const Thing& t = things[a.thing];
      if (t.prop) {
        for (int s = 0; s < t.prop->stageCount(); ++s)
          if (t.prop->stages[s].opens == Opens::Rule && t.prop->stages[s].flag == r.sets) {
            a.waits = Action::Waits::Stage;
            a.stage = s;
          }
        // Markers are filled while the prop waits at its last stage, so that is the stage kept; a
        // match here replaces one found above.
        for (const PropMarker& m : t.prop->markers)
          if (m.fact.flag == r.sets) {
            a.waits = Action::Waits::Marker;
            a.stage = t.prop->stageCount() - 1;
          }
      } else if (t.swap) {
        if (std::find(t.swap->slots.begin(), t.swap->slots.end(), r.sets) != t.swap->slots.end())
          a.waits = Action::Waits::Slot;
      } else if (t.cover) {
        a.waits = Action::Waits::Cover;
      }
    }
    if (a.waits == Action::Waits::Nothing)
      problems.push_back("the rule " + a.name + " drops on " + r.target + ", which waits for no " +
                         std::string(fieldName(r.sets)) + " in any place of the house");
    actions_.push_back(std::move(a));
  }
  for (const Item& it : h.items()) {
    if (!it.seen) continue;
    Action a;
    a.does = Does::Look;
    a.name = "look " + it.name;
    a.place = Place{-1, 0, it.id};
    a.item = &it;
    a.sets = it.seen;
    a.setsFact = facts_.flag(it.seen);
    a.heldFact = facts_.held(it.id);
    actions_.push_back(std::move(a));
  }
  // Rules that drop the same item on the same target in the same place compete, and for the
  // present situation can() lets the first in row order run. Same path and page also mean the same
  // thing, so can() may ask targetWaits() about each of them.
  for (std::size_t k = 0; k < actions_.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (actions_[k].rule && actions_[j].rule && actions_[j].rule->item == actions_[k].rule->item &&
          actions_[j].path == actions_[k].path && actions_[j].place == actions_[k].place)
        actions_[k].before.push_back(static_cast<int>(j));
  // Two things of one class make two actions of one name: the place tells them apart.
  for (std::size_t k = 0; k < actions_.size(); ++k)
    for (std::size_t j = k + 1; j < actions_.size(); ++j)
      if (actions_[j].name == actions_[k].name) actions_[j].name += " at " + actions_[j].path;
  for (Action& a : actions_)
    if (a.does == Does::Take && a.taken < 0) problems.push_back(a.name + ": its item has no taken flag");
  // What retires each close-up.
  for (const View& v : h.views()) {
    std::vector<std::vector<int>> ups(v.closeUps.size() + 1);
    for (std::size_t k = 0; k < v.closeUps.size(); ++k)
      for (const Fact& f : v.closeUps[k].doneWhen)
        if (!f.empty()) ups[k + 1].push_back(facts_.fact(f));
    doneWhen_.push_back(std::move(ups));
  }
  // Exits are worked out once for each view. A way is listed even while shut, and wayOpen() is
  // asked when the list is used.
  for (int v = 0; v < static_cast<int>(h.views().size()); ++v) exits_.push_back(findExits(v));
}

// ---- conditions ----

bool Model::stageOpenIs(const Thing& t, int s, Query& q) const {
  const int f = tf_[&t - map_.things().data()].stage[s];
  if (f >= 0) return q.is(f);
  // A rule's stage with no flag is open from the start; a tap with none is
  // tapped on the way (before the action that needs it).
  return true;
}

// Asks the query for isNot instead of turning stageOpenIs() round. A stage without a flag that is
// no tap counts as open from the start, so it is never waiting. A tap without a flag, followed by
// one flagged stage, counts as not yet open while that later flag is unset.
bool Model::stageOpenNot(const Thing& t, int s, Query& q) const {
  const auto& stage = tf_[&t - map_.things().data()].stage;
  if (stage[s] >= 0) return q.isNot(stage[s]);
  if (t.prop->stages[s].opens != Opens::Tap) return false;
  // A tap that remembers nothing is open once a later stage is.
  for (std::size_t later = s + 1; later < stage.size(); ++later)
    if (stage[later] >= 0 && !q.isNot(stage[later])) return false;
  return true;
}

bool Model::atLeast(const Thing& t, int s, Query& q) const {
  for (int j = 0; j < s; ++j)
    if (!stageOpenIs(t, j, q)) return false;
  return true;
}

// The prop stands exactly before stage s: with three stages, waiting at 2 means 0 and 1 are open
// and 2 is not.
bool Model::waitingAt(const Thing& t, int s, Query& q) const { return atLeast(t, s, q) && stageOpenNot(t, s, q); }

// A thing shows while its holder stands on one of the frames the thing is placed on, and the
// holder shows too. For holders that are no prop the frames are not asked about. The recursion
// ends because a holder has a lower index than what it holds.
bool Model::visible(int thing, Query& q) const {
  const Thing& t = map_.things()[thing];
  if (t.holder < 0) return true;
  const Thing& h = map_.things()[t.holder];
  if (!h.prop) return visible(t.holder, q);
  // The holder's stands, in order: waiting at each stage, then at rest.
  const int n = h.prop->stageCount();
  int first = -1, last = -1;
  // Stand p is the frame where the prop waits for stage p, and n is its last rest. With stages
  // beginning at 1 and 5 and a last rest at 9, a child on frames 5 to 8 fits stand 1 alone, so it
  // shows while stage 0 is open and stage 1 is not.
  for (int p = 0; p <= n; ++p) {
    const int frame = p < n ? h.frames.stages[p].begin : h.frames.lastRest();
    if (frame < t.firstFrame || frame > t.lastFrame) continue;
    if (first < 0) first = p;
    last = p;
  }
  if (first < 0) return false;
  return atLeast(h, first, q) && (last == n || stageOpenNot(h, last, q)) && visible(t.holder, q);
}

bool Model::solved(const Thing& t, Query& q) const {
  const auto& f = tf_[&t - map_.things().data()].solved;
  if (f.empty()) return false;
  for (int fact : f)
    if (!q.is(fact)) return false;
  return true;
}

// A way is open when the prop that holds it has come to rest, names it as the child it opens, and
// is visible. A way outside a prop is never open.
bool Model::wayOpen(const Thing& way, Query& q) const {
  if (way.holder < 0) return false;
  const Thing& h = map_.things()[way.holder];
  return h.prop && h.prop->atRest == AtRest::OpensChild && h.prop->child == way.name() && atRest(h, q) &&
         visible(way.holder, q);
}

bool Model::offered(const Place& p, Query& q) const {
  if (p.page) return q.is(facts_.held(p.page));
  if (p.view < 0) return false;
  if (!p.closeUp) return true;
  const Place& at = q.at();
  // The close-up the player is in stays offered even after it is retired, so what remains there
  // can still be done.
  if (at.view == p.view && at.closeUp == p.closeUp) return true;
  const auto& done = doneWhen_[p.view][p.closeUp];
  // With two facts listed, the close-up is offered until both hold; with none it is never retired.
  if (done.empty()) return true;
  for (int f : done)
    if (q.isNot(f)) return true;
  return false;
}

// The order here decides ties in walk(): right, left, up, passages, then ways. Exits to a label
// the house has no view for are dropped.
std::vector<Model::Exit> Model::findExits(int view) const {
  std::vector<Exit> out;
  const View& v = map_.view(view);
  auto arrow = [&](Arrow a, const char* button) {
    const std::string to(house().arrowTarget(v.label, a));
    const int t = to.empty() ? -1 : map_.viewIndex(to);
    if (t >= 0) out.push_back({t, button});
  };
  arrow(Arrow::Right, "Right_btn");
  arrow(Arrow::Left, "Left_btn");
  if (v.upArrow) arrow(Arrow::Up, "Up_btn");
  for (const Passage& p : v.passages) {
    const int t = map_.viewIndex(p.to);
    if (t >= 0) out.push_back({t, v.wallPath() + "/" + p.child});
  }
  const auto& things = map_.things();
  for (std::size_t k = 0; k < things.size(); ++k) {
    const Thing& w = things[k];
    if (w.kind != ThingKind::Way || w.place != Place{view, 0, 0}) continue;
    const int t = map_.viewIndex(w.way->to);
    if (t >= 0) out.push_back({t, w.path + "/" + kWayTap, static_cast<int>(k)});
  }
  return out;
}

// Floods out from the view of the query over the exits open under it. Facts stay as they are
// during the flood, and a start outside the views gives a list with no view reached.
std::vector<bool> Model::reachableViews(Query& q) const {
  const int n = static_cast<int>(house().views().size());
  std::vector<bool> seen(n, false);
  const int from = q.at().view;
  if (from < 0 || from >= n) return seen;
  std::deque<int> next{from};
  seen[from] = true;
  while (!next.empty()) {
    const int v = next.front();
    next.pop_front();
    for (const Exit& e : exits(v)) {
      if (seen[e.to] || (e.way >= 0 && !wayOpen(map_.things()[e.way], q))) continue;
      seen[e.to] = true;
      next.push_back(e.to);
    }
  }
  return seen;
}

bool Model::reachable(const Place& p, Query& q) const { return placeOk(p, q, reachableViews(q)); }

// A page needs no reachable view, since the panel opens over any of them. views has to come from
// reachableViews() for the same query; passing it in lets one flood serve many actions.
bool Model::placeOk(const Place& p, Query& q, const std::vector<bool>& views) const {
  if (!p.page && (p.view < 0 || p.view >= static_cast<int>(views.size()) || !views[p.view])) return false;
  return offered(p, q);
}

bool Model::canAt(const Action& a, Query& q, const std::vector<bool>& views) const {
  return placeOk(a.place, q, views) && can(a, q);
}

// Asks whether the action could be done if the player stood at its place; the place itself is
// canAt()'s part. A thing that does not show rules out every action on it.
bool Model::can(const Action& a, Query& q) const {
  const auto& things = map_.things();
  const Thing* t = a.thing >= 0 ? &things[a.thing] : nullptr;
  if (t && !visible(a.thing, q)) return false;
  switch (a.does) {
    case Does::Take:
      if (!q.isNot(a.taken)) return false;
      if (!t) return true;
      if (t->prop) {
        // coveredUntil blocks taking from a prop until its fact holds. After that, a child of a
        // stage can be taken only while the prop waits there, and one without a stage only at
        // rest.
        const int covered = tf_[a.thing].coveredUntil;
        if (covered >= 0 && !q.is(covered)) return false;
        return a.stage >= 0 ? waitingAt(*t, a.stage, q) : atRest(*t, q);
      }
      return solved(*t, q);
    case Does::Use: {
      if (!t || !q.is(a.heldFact) || (a.count >= 0 && !q.is(a.count))) return false;
      // Of the rules of one drop, the first that matches runs (what could
      // be done asks for none in particular).
      if (q.present())
        for (int j : a.before)
          if (targetWaits(actions_[j], q)) return false;
      return targetWaits(a, q);
    }
    case Does::Tap: return waitingAt(*t, a.stage, q);
    case Does::Solve: {
      const ThingFacts& f = tf_[a.thing];
      switch (t->kind) {
        case ThingKind::Lock:
        case ThingKind::Taps: return q.is(f.clue) && q.isNot(f.solved.front());
        case ThingKind::Swap:
          return q.isNot(f.solved.front()) && (f.needs < 0 || q.is(f.needs)) && (f.slotsDone < 0 || q.is(f.slotsDone));
        case ThingKind::Dial: return std::any_of(f.solved.begin(), f.solved.end(), [&](int s) { return q.isNot(s); });
        case ThingKind::Keypad: return q.isNot(f.solved.front()) && (f.cover < 0 || q.is(facts_.opened(f.cover)));
        case ThingKind::Phone: return q.isNot(f.solved.front());
        default: return false;
      }
    }
    case Does::Look: return q.is(a.heldFact) && q.isNot(a.setsFact);
    case Does::Arrive: {
      const ThingFacts& f = tf_[a.thing];
      if (!waitingAt(*t, a.stage, q) || !q.isNot(a.setsFact)) return false;
      if (f.opensWhen >= 0) return q.is(f.opensWhen);
      return std::all_of(f.marks.begin(), f.marks.end(), [&](int m) { return q.is(m); });
    }
  }
  return false;
}

bool Model::targetWaits(const Action& a, Query& q) const {
  const Thing& t = map_.things()[a.thing];
  if (!visible(a.thing, q)) return false;
  switch (a.waits) {
    case Action::Waits::Stage: return waitingAt(t, a.stage, q);
    case Action::Waits::Marker: return waitingAt(t, a.stage, q) && q.isNot(a.setsFact);
    case Action::Waits::Slot: {
      const ThingFacts& f = tf_[a.thing];
      return q.isNot(f.solved.front()) && q.isNot(f.slotsDone) && q.isNot(a.setsFact);
    }
    case Action::Waits::Cover: return q.isNot(facts_.opened(a.thing));
    case Action::Waits::Nothing: return false;
  }
  return false;
}

std::vector<int> Model::goal() const {
  std::vector<int> g;
  for (std::size_t k = 0; k < map_.things().size(); ++k)
    if (map_.things()[k].kind == ThingKind::Door)
      for (int f : tf_[k].solved) g.push_back(f);
  return g;
}

bool Model::won(Query& q) const {
  const auto g = goal();
  // Without a door there is no goal, and the empty list would otherwise count as won.
  return !g.empty() && std::all_of(g.begin(), g.end(), [&](int f) { return q.is(f); });
}

// ---- effects ----

void Model::hold(int id, Situation& s) const {
  // New items go to the front and one already held keeps its position: 9 added to 6,2 gives 9,6,2,
  // and 2 added to that changes nothing.
  if (!s.holds(id)) s.held.insert(s.held.begin(), id);
}

void Model::drop(int id, Situation& s) const { std::erase(s.held, id); }

void Model::consume(const std::string& op, Situation& s) const {
  if (op.empty()) return;
  if (const Item* it = house().itemConsumedBy(op)) drop(it->id, s);
}

// Goes round until nothing changes, as one completion's flag may be a part of another's. It ends
// because flags are only ever turned on.
void Model::settle(Situation& s) const {
  for (bool changed = true; changed;) {
    changed = false;
    for (const Completion& c : house().completions())
      if (c.sets && !(s.var.*c.sets) && partsDone(c, s.var)) {
        s.var.*c.sets = true;
        changed = true;
      }
  }
}

// Place and record both say which close-up is open, and Guide::now() reads it from TopCount and
// HitClip, so the three are cleared together.
void Model::back(Situation& s) const {
  s.at.closeUp = 0;
  s.var.TopCount = 0;
  s.var.HitClip = false;
}

// Carries out the action in a fixed order: note the props that are not yet at rest, change the
// record, settle the completions, then see which of those props have come to rest. A prop that
// rested before is not noted and closes nothing. With settleAfter false the completions are left
// out, so a prop resting through one is not noticed here.
void Model::apply(const Action& a, Situation& s, bool settleAfter) const {
  const auto& things = map_.things();
  const Thing* t = a.thing >= 0 ? &things[a.thing] : nullptr;
  // Props of this place that rest once it is done and close their close-up.
  std::vector<int> leaving;
  {
    Now now(facts_, s);
    for (std::size_t k = 0; k < things.size(); ++k)
      if (things[k].prop && things[k].prop->atRest == AtRest::Leaves &&
          things[k].place == Place{s.at.view, s.at.closeUp, 0} && !atRest(things[k], now))
        leaving.push_back(static_cast<int>(k));
  }
  switch (a.does) {
    case Does::Take:
      // For a kind of three pieces, taking the third makes all piece numbers 1 and uses up what
      // the kind consumes. count goes up with each piece, and one slot id is held for all of them.
      if (a.kind) {
        const CountedKind& k = *a.kind;
        s.var.*k.piece[a.piece - 1] = 1;
        if (std::all_of(k.piece.begin(), k.piece.end(), [&](int MyVar::*p) { return s.var.*p == 1; }))
          consume(k.consumes, s);
        s.var.*k.count += 1;
        hold(k.slot, s);
      } else {
        s.var.*a.item->taken = true;
        hold(a.item->id, s);
        if (t && t->prop) consume(t->prop->consumes, s);
      }
      break;
    case Does::Use:
      s.var.*a.sets = true;
      switch (a.rule->way) {
        case Way::Spend: drop(a.rule->item, s); break;
        case Way::Hold: {
          // The item stays in hand until all flags of its decision are set; a null entry counts as
          // done. a.sets is already true here, so the last use drops it.
          const Decision* d = house().decisionFor(a.rule->item);
          if (d && std::all_of(d->done.begin(), d->done.end(), [&](bool MyVar::*f) { return !f || s.var.*f; }))
            drop(a.rule->item, s);
          break;
        }
        case Way::Piece: {
          const CountedKind& k = *a.kind;
          // With two pieces held, placing one leaves count at 1 and the slot in hand; placing the
          // next brings it to 0 and drops the slot. The slot also goes once every place is filled,
          // whatever the count says.
          s.var.*k.count -= 1;
          const bool allPlaced = !k.placed.empty() && std::all_of(k.placed.begin(), k.placed.end(),
                                                                  [&](bool MyVar::*p) { return s.var.*p; });
          if (s.var.*k.count <= 0 || allPlaced) drop(k.slot, s);
          break;
        }
      }
      if (a.waits == Action::Waits::Cover || a.waits == Action::Waits::Slot) s.opened.push_back(a.thing);
      break;
    case Does::Tap: s.var.*a.sets = true; break;
    case Does::Solve:
      switch (t->kind) {
        case ThingKind::Lock:
          consume(t->lock->consumes, s);
          s.var.*t->lock->solved = true;
          break;
        case ThingKind::Swap: s.var.*t->swap->solved = true; break;
        case ThingKind::Dial:
          for (auto f : t->dial->sets) s.var.*f = true;
          break;
        case ThingKind::Keypad:
          s.var.*t->keypad->solved = true;
          back(s);
          break;
        case ThingKind::Phone: s.var.*t->phone->solved = true; break;
        case ThingKind::Taps:
          consume(t->taps->consumes, s);
          s.var.*t->taps->solved = true;
          break;
        default: break;
      }
      break;
    case Does::Look:
    case Does::Arrive: s.var.*a.sets = true; break;
  }
  // Something done at a prop that opens by the lids or taps before it keeps
  // them open for the rest of this showing.
  if (t && (t->prop || t->lock || t->swap || t->taps) && !s.isOpened(a.thing)) s.opened.push_back(a.thing);
  if (settleAfter) settle(s);
  Now now(facts_, s);
  for (int k : leaving)
    if (atRest(things[k], now) && s.at.closeUp) back(s);
}

// Performs what happens by itself where the player now is; with a page open, that is only what
// belongs to the page. It does one action at a time, then the completions and a new look, since
// each may allow the next. It ends because can() asks for the action's flag to be unset.
void Model::enter(Situation& s) const {
  const Place here = s.at.page ? Place{-1, 0, s.at.page} : Place{s.at.view, s.at.closeUp, 0};
  for (bool changed = true; changed;) {
    changed = false;
    Now now(facts_, s);
    for (const Action& a : actions_) {
      if ((a.does != Does::Arrive && a.does != Does::Look) || a.place != here) continue;
      if (!can(a, now)) continue;
      s.var.*a.sets = true;
      changed = true;
      break;
    }
    settle(s);
  }
}

// Forgets what was opened in the place being left. Leaving a page drops that page's things,
// leaving a close-up only its own, and leaving a wall (closeUp 0) the wall's and those of all its
// close-ups. Things on pages have view -1 and so survive a change of wall.
void Model::leave(Situation& s, const Place& left) const {
  const auto& things = map_.things();
  std::erase_if(s.opened, [&](int k) {
    const Place& p = things[k].place;
    if (left.page) return p.page == left.page;
    return p.view == left.view && (left.closeUp == 0 || p.closeUp == left.closeUp);
  });
}

int Model::frameOfView(int view) const {
  return view >= 0 && view < static_cast<int>(viewFrames_.size()) ? viewFrames_[view] : 0;
}

void Model::move(const Move& m, Situation& s) const {
  switch (m.kind) {
    case Move::Go:
      // leave() needs the old view, so it comes before at is replaced; enter() comes last, when
      // the record already names the new view with no close-up open.
      leave(s, Place{s.at.view, 0, 0});
      s.at = Place{m.to.view, 0, 0};
      s.var.lastFrame = frameOfView(m.to.view);
      back(s);
      enter(s);
      break;
    case Move::Open:
      s.at.closeUp = m.to.closeUp;
      s.var.TopCount = m.to.closeUp;
      s.var.HitClip = true;
      enter(s);
      break;
    case Move::Back:
      leave(s, Place{s.at.view, s.at.closeUp, 0});
      back(s);
      break;
    case Move::Examine:
      s.at.page = m.item;
      enter(s);
      break;
    case Move::Close:
      leave(s, Place{-1, 0, s.at.page});
      s.at.page = 0;
      break;
  }
}

std::vector<Move> Model::walk(const Situation& s, int from, int to) const {
  // The fewest moves first, by the order of the exits.
  Now now(facts_, s);
  const int n = static_cast<int>(house().views().size());
  // -2 marks a view not seen yet and -1 the start; otherwise it is the view this one was reached
  // from. Going from 0 to 3 by way of 1, came[3] is 1 and came[1] is 0, so the loop at the end
  // collects 3, 1 and turns them round.
  std::vector<int> came(n, -2);
  std::vector<std::string> by(n);
  std::deque<int> next{from};
  came[from] = -1;
  while (!next.empty() && came[to] == -2) {
    const int v = next.front();
    next.pop_front();
    for (const Exit& e : exits(v)) {
      if (came[e.to] != -2 || (e.way >= 0 && !wayOpen(map_.things()[e.way], now))) continue;
      came[e.to] = v;
      by[e.to] = e.path;
      next.push_back(e.to);
    }
  }
  std::vector<Move> out;
  if (came[to] == -2) return out;  // not reachable: the caller asks reachable() first
  for (int v = to; came[v] >= 0; v = came[v]) out.push_back({Move::Go, Place{v, 0, 0}, by[v]});
  std::reverse(out.begin(), out.end());
  return out;
}

// Lists the moves from where the player is to a place. fresh asks for the place to be shown anew
// even when they are there already, which makes what was opened in it start over.
std::vector<Move> Model::route(const Situation& s, const Place& to, bool fresh) const {
  std::vector<Move> out;
  const Place& at = s.at;
  if (to.page) {
    if (at.page == to.page && !fresh) return out;
    if (at.page) out.push_back({Move::Close, Place{at.view, at.closeUp, 0}, kPanelClose});
    out.push_back({Move::Examine, Place{at.view, at.closeUp, to.page}, {}, to.page});
    return out;
  }
  if (at.page) out.push_back({Move::Close, Place{at.view, at.closeUp, 0}, kPanelClose});
  if (at.view == to.view && at.closeUp == to.closeUp && !fresh) return out;
  // Walking and opening start from the wall, so an open close-up is left first. This does not
  // renew the wall itself, so a fresh wall still goes through the branch below.
  if (at.closeUp) out.push_back({Move::Back, Place{at.view, 0, 0}, map_.view(at.view).holder + "/" + kBack});
  if (at.view == to.view && to.closeUp == 0 && fresh) {
    // The wall shown anew: out by the first exit that is open and back in.
    Now now(facts_, s);
    for (const Exit& e : exits(at.view)) {
      if (e.way >= 0 && !wayOpen(map_.things()[e.way], now)) continue;
      out.push_back({Move::Go, Place{e.to, 0, 0}, e.path});
      for (Move& m : walk(s, e.to, to.view)) out.push_back(std::move(m));
      break;
    }
    return out;
  }
  if (at.view != to.view)
    for (Move& m : walk(s, at.view, to.view)) out.push_back(std::move(m));
  if (to.closeUp) out.push_back({Move::Open, to, map_.closeUpPath(to.view, to.closeUp)});
  return out;
}

std::vector<Move> Model::moves(const Situation& s) const {
  std::vector<Move> out;
  const Place& at = s.at;
  if (at.page) {
    out.push_back({Move::Close, Place{at.view, at.closeUp, 0}, kPanelClose});
    return out;
  }
  Now now(facts_, s);
  if (at.closeUp) {
    out.push_back({Move::Back, Place{at.view, 0, 0}, map_.view(at.view).holder + "/" + kBack});
  } else {
    for (const Exit& e : exits(at.view))
      if (e.way < 0 || wayOpen(map_.things()[e.way], now)) out.push_back({Move::Go, Place{e.to, 0, 0}, e.path});
    const View& v = map_.view(at.view);
    for (int k = 1; k <= static_cast<int>(v.closeUps.size()); ++k)
      if (offered(Place{at.view, k, 0}, now))
        out.push_back({Move::Open, Place{at.view, k, 0}, map_.closeUpPath(at.view, k)});
  }
  for (int id : s.held) {
    const Item* it = house().item(id);
    if (it && it->kind == ItemKind::Examinable) out.push_back({Move::Examine, Place{at.view, at.closeUp, id}, {}, id});
  }
  return out;
}

// Builds the situation a saved record opens in. lastFrame is matched with the frames of the views,
// and view 0 is taken when none fits, so the house needs at least one view. The wall is entered
// before the close-up, so what opens by itself on the wall is settled first.
Situation Model::continued(const MyVar& var, const std::vector<int>& held) const {
  Situation s;
  s.var = var;
  s.held = held;
  int view = -1;
  for (std::size_t k = 0; k < viewFrames_.size(); ++k)
    if (viewFrames_[k] == var.lastFrame) view = static_cast<int>(k);
  if (view < 0) view = 0;
  s.at = Place{view, 0, 0};
  enter(s);
  const View& v = map_.view(view);
  if (var.TopCount >= 1 && v.closeUp(var.TopCount)) {
    s.at.closeUp = var.TopCount;
    s.var.HitClip = true;
    enter(s);
  } else {
    back(s);
  }
  return s;
}

Situation Model::newGame() const {
  MyVar fresh;
  fresh.lastFrame = frameOfView(0);
  return continued(fresh, {});
}

// Lists the taps to make before the action that no flag records, so no action stands for them. A
// thing already opened in this showing needs none.
std::vector<std::string> Model::prelude(const Action& a, const Situation& s) const {
  std::vector<std::string> taps;
  if (a.thing < 0 || s.isOpened(a.thing)) return taps;
  const Thing& t = map_.things()[a.thing];
  Now now(facts_, s);
  if (t.prop) {
    if (a.does == Does::Arrive) return taps;
    // Only the stages before the action's own count, or all when it has none. If stage 0 is a tap
    // without a flag and the action is at stage 1, the path of that tap is returned while stage 0
    // is not passed.
    const int upTo = a.stage >= 0 ? a.stage : t.prop->stageCount();
    for (int j = 0; j < upTo; ++j) {
      const PropStage& st = t.prop->stages[j];
      if (st.opens == Opens::Tap && !st.flag && stageOpenNot(t, j, now)) taps.push_back(t.path + "/" + st.tap);
    }
    return taps;
  }
  // A lock, a swap puzzle or a tap sequence shown anew waits behind its lid.
  const bool lid = (t.lock || t.taps || t.swap) && !solved(t, now);
  if (lid && (a.does == Does::Solve || a.waits == Action::Waits::Slot)) taps.push_back(t.path + "/" + kLid);
  return taps;
}

bool Model::makes(const Action& a, int fact) const {
  // -1 stands for no fact and may also be the value of taken or setsFact, so it is turned away
  // before the comparisons.
  if (fact < 0) return false;
  switch (a.does) {
    case Does::Take:
      if (fact == a.taken) return true;
      if (a.kind) return fact == facts_.held(a.kind->slot) || fact == facts_.number(a.kind->count);
      return a.item && fact == facts_.held(a.item->id);
    case Does::Use:
      return fact == a.setsFact ||
             ((a.waits == Action::Waits::Cover || a.waits == Action::Waits::Slot) && fact == facts_.opened(a.thing));
    case Does::Tap:
    case Does::Look:
    case Does::Arrive: return fact == a.setsFact;
    case Does::Solve: {
      const auto& solved = tf_[a.thing].solved;
      return std::find(solved.begin(), solved.end(), fact) != solved.end() || fact == facts_.opened(a.thing);
    }
  }
  return false;
}

bool Model::done(const Action& a, const Situation& s) const {
  Now now(facts_, s);
  switch (a.does) {
    // For a piece of a counted kind this is the piece's own number, so one piece taken does not
    // make the others done.
    case Does::Take: return now.is(a.taken);
    case Does::Solve: return solved(map_.things()[a.thing], now);
    default: return now.is(a.setsFact);
  }
}

std::string Model::factName(int fact) const {
  // held(0) and opened(0) are the starts of their runs in the numbering, so these ranges follow
  // the order Facts lays down.
  if (fact >= facts_.held(0) && fact < facts_.opened(0)) {
    const Item* it = house().item(fact - facts_.held(0));
    return (it ? it->name : "item " + std::to_string(fact - facts_.held(0))) + " held";
  }
  if (fact >= facts_.opened(0) && fact < facts_.size()) {
    const Thing& t = map_.things()[fact - facts_.opened(0)];
    return "the " + t.className() + " at " + t.path + " open";
  }
  return facts_.name(fact);
}

std::string Model::describe(const Action& a) const {
  auto where = [&](const Place& p) -> std::string {
    if (p.page) {
      const Item* it = house().item(p.page);
      return "the page of " + (it ? it->name : std::to_string(p.page));
    }
    if (p.view < 0) return "nowhere";
    const View& v = map_.view(p.view);
    const CloseUp* c = v.closeUp(p.closeUp);
    return c ? v.label + "/" + c->name : v.label;
  };
  switch (a.does) {
    case Does::Take: return a.name + " (" + where(a.place) + ")";
    case Does::Use: return a.name + ": " + (a.item ? a.item->name : "?") + " on " + a.rule->target;
    case Does::Tap: return a.name + ": " + a.path + " (" + where(a.place) + ")";
    case Does::Solve: return a.name + " (" + where(a.place) + ")";
    case Does::Look: return a.name + " (" + where(a.place) + ")";
    case Does::Arrive: return a.name + ": " + where(a.place) + " opens by itself";
  }
  return a.name;
}

}  // namespace velmoss
