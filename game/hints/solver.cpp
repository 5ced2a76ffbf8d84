/*
 * Plans by repeated relaxation: solve asks relax which actions the goal rests on if nothing done
 * were ever undone, does the best one possible now, and starts over from the new situation. relax
 * works forward in rounds until nothing new can be done, noting who first made each fact hold,
 * then follows those notes back from the goal to mark the needed actions. When the goal stays out
 * of reach, explain uses the same notes to say why. The situation is a copy that solve advances as
 * it records steps, so both must happen in the same order.
 */
#include "hints/solver.hpp"

#include <algorithm>
#include <set>
#include <tuple>

#include "house/rows.hpp"

namespace velmoss {

namespace {

// Far more steps than any house needs: a plan that grows past them goes
// round in circles.
constexpr int kMostSteps = 5000;

// What could be, were everything done that can be: `all` holds every fact
// made to hold so far, `now` the present (which decides what must not hold
// yet). Remembers the facts it was asked for that held, and the first that
// did not.
class Possible : public Query {
 public:
  Possible(const Facts& facts, const Situation& all, const Situation& now) : facts_(facts), all_(all), now_(now) {}
  // A negative fact does not hold here, and isNot accepts it. The first miss is kept and later
  // ones are ignored, so at most one of `failed` and `refused` is set.
  bool is(int fact) override {
    const bool h = fact >= 0 && facts_.holds(fact, all_);
    if (h)
      asked.push_back(fact);
    else if (failed == -1 && refused == -1)
      failed = fact;
    return h;
  }
  // Judged against the present, because `all` loses nothing: there, a fact made in an early round
  // would rule out for good whatever must come before it.
  bool isNot(int fact) override {
    const bool h = fact < 0 || !facts_.holds(fact, now_);
    if (!h && failed == -1 && refused == -1) refused = fact;
    return h;
  }
  const Place& at() const override { return now_.at; }
  std::vector<int> asked;
  int failed = -1, refused = -1;

 private:
  const Facts& facts_;
  const Situation& all_;
  const Situation& now_;
};

// Everything `from` holds joins `into`: flags set, counts at their highest,
// items held.
void merge(const Facts& facts, const Situation& from, Situation& into) {
  // Nothing is cleared or lowered, and counts do not add up: 2 and 1 give 2. Where the player
  // stands is left alone.
  for (bool MyVar::*b : facts.flagFields()) into.var.*b = into.var.*b || from.var.*b;
  for (int MyVar::*n : facts.numberFields()) into.var.*n = std::max(into.var.*n, from.var.*n);
  for (int id : from.held)
    if (!into.holds(id)) into.held.push_back(id);
  for (int t : from.opened)
    if (!into.isOpened(t)) into.opened.push_back(t);
}

}  // namespace

// Makers share one numbering: with n actions, 0 to n - 1 are actions and n + c is completion c.
// `needs` and `achiever` use it; `layer` and `needed` cover actions alone.
struct Solver::Relaxed {
  std::vector<int> layer;               // per action: the round it first could be done; -1: never
  std::vector<std::vector<int>> needs;  // per action, then per completion: the facts it needed
  std::vector<int> achiever;            // per fact: -1 holds now, -2 never, else who first made it
  std::vector<char> needed;             // per action: the way out needs it
  bool reached = false;
  Situation all;
};

void follow(const Model& model, const Step& step, Situation& s) {
  if (step.isMove) return model.move(step.move, s);
  // Coming there opened it.
  if (step.action->does == Does::Arrive || step.action->does == Does::Look) return;
  model.apply(*step.action, s);
}

const Step* Plan::firstAction() const {
  for (const Step& s : steps)
    if (!s.isMove) return &s;
  return nullptr;
}

const Step* Plan::firstMove() const { return !steps.empty() && steps.front().isMove ? &steps.front() : nullptr; }

Solver::Relaxed Solver::relax(const Situation& s) const {
  const Facts& facts = model_.facts();
  const auto& actions = model_.actions();
  const auto completions = model_.house().completions();
  const int n = static_cast<int>(actions.size());
  Relaxed r;
  r.layer.assign(n, -1);
  r.needs.resize(n + completions.size());
  r.achiever.assign(facts.size(), -2);
  facts.each(s, [&](int f) { r.achiever[f] = -1; });
  const std::vector<int> goal = model_.goal();
  // Without the first test, all_of would accept an empty goal as reached.
  auto goalReached = [&] {
    return !goal.empty() && std::all_of(goal.begin(), goal.end(), [&](int f) { return f >= 0 && r.achiever[f] != -2; });
  };
  Now now(facts, s);
  const std::vector<bool> viewsNow = model_.reachableViews(now);
  r.all = s;
  // To the end, not only to the door: a kind of pieces may need more of
  // them than the first that can be had.
  for (int round = 0;; ++round) {
    // Actions are tested against r.all and their effects gathered in `next`, so a layer does not
    // depend on the order of actions: one that needs a fact first made in round 0 gets layer 1 at
    // the earliest.
    Situation next = r.all;
    bool any = false;
    Possible ways(facts, r.all, s);
    const std::vector<bool> views = model_.reachableViews(ways);
    auto made = [&](int who, const Situation& after) {
      facts.each(after, [&](int f) {
        if (r.achiever[f] == -2) r.achiever[f] = who;
      });
    };
    for (int i = 0; i < n; ++i) {
      if (r.layer[i] >= 0) continue;
      const Action& a = actions[i];
      Possible q(facts, r.all, s);
      if (!model_.canAt(a, q, views)) continue;
      r.layer[i] = round;
      r.needs[i] = std::move(q.asked);
      // A place out of reach now also needs what opened the ways. The facts behind all ways found
      // open are added, not just those on the path to this place, so the needs can be wider than
      // necessary.
      if (a.place.view >= 0 && !viewsNow[a.place.view])
        r.needs[i].insert(r.needs[i].end(), ways.asked.begin(), ways.asked.end());
      Situation t = r.all;
      model_.apply(a, t, false);
      merge(facts, t, next);
      made(i, t);
      any = true;
    }
    // Completions look at `next`, so one can follow in the same round as its last part. A later
    // one in the list can build on it at once; an earlier one waits a round.
    for (std::size_t c = 0; c < completions.size(); ++c) {
      const Completion& comp = completions[c];
      if (!comp.sets || next.var.*comp.sets || !partsDone(comp, next.var)) continue;
      next.var.*comp.sets = true;
      r.needs[n + c].clear();
      for (auto p : comp.parts) r.needs[n + c].push_back(facts.flag(p));
      if (int f = facts.flag(comp.sets); f >= 0 && r.achiever[f] == -2) r.achiever[f] = n + static_cast<int>(c);
      any = true;
    }
    r.all = std::move(next);
    // A round that goes on has given an action its layer or set a completion's flag. Neither
    // happens twice, so the rounds end.
    if (!any) break;
  }
  r.reached = goalReached();
  r.needed.assign(n, 0);
  if (!r.reached) return r;
  std::vector<char> seen(facts.size(), 0);
  // Goes from facts to their makers and on to what those needed. A negative maker ends the branch;
  // a completion is passed through unmarked, since the player does not do it. `seen` is shared, so
  // later calls add just what is new.
  auto need = [&](std::vector<int> todo) {
    while (!todo.empty()) {
      const int f = todo.back();
      todo.pop_back();
      if (f < 0 || seen[f]) continue;
      seen[f] = 1;
      const int who = r.achiever[f];
      if (who < 0) continue;
      if (who < n) {
        if (r.needed[who]) continue;
        r.needed[who] = 1;
      }
      todo.insert(todo.end(), r.needs[who].begin(), r.needs[who].end());
    }
  };
  need(goal);
  // A piece in hand serves one place: a kind placed more often than the
  // pieces held needs as many more picked up, the nearest first.
  for (bool more = true; more;) {
    // An extra piece can need further actions, which may place pieces of another kind, so the
    // kinds are counted again until a pass adds nothing.
    more = false;
    for (const CountedKind& k : model_.house().countedKinds()) {
      int places = 0, takes = 0;
      for (int i = 0; i < n; ++i)
        if (r.needed[i] && actions[i].kind == &k) (actions[i].does == Does::Use ? places : takes) += 1;
      // With 3 places, 1 pick-up already needed and 1 piece in hand, one more is missing.
      int missing = places - takes - s.var.*k.count;
      std::vector<int> spare;
      for (int i = 0; i < n; ++i)
        if (!r.needed[i] && r.layer[i] >= 0 && actions[i].does == Does::Take && actions[i].kind == &k)
          spare.push_back(i);
      std::stable_sort(spare.begin(), spare.end(), [&](int a, int b) { return r.layer[a] < r.layer[b]; });
      for (int i : spare) {
        if (missing <= 0) break;
        r.needed[i] = 1;
        need(r.needs[i]);
        --missing;
        more = true;
      }
    }
  }
  return r;
}

Plan Solver::solve(Situation s) const {
  const Facts& facts = model_.facts();
  const auto& actions = model_.actions();
  Plan plan;
  const int door = model_.doorView();
  while (static_cast<int>(plan.steps.size()) < kMostSteps) {
    Now now(facts, s);
    if (model_.won(now)) {
      // The door opens as its wall is shown.
      if (door >= 0 && s.at.view != door)
        for (Move& m : model_.route(s, Place{door, 0, 0}, false)) {
          // Must come before the push, which moves `m` away. The route was worked out before the
          // loop, so changing `s` does not disturb it.
          model_.move(m, s);
          plan.steps.push_back({true, std::move(m), nullptr, {}});
        }
      plan.found = true;
      break;
    }
    const Relaxed r = relax(s);
    if (!r.reached) {
      plan.missing = explain(s, r);
      break;
    }
    const std::vector<bool> views = model_.reachableViews(now);
    // Pieces still to be picked up for their places: placing one waits for them.
    std::set<const CountedKind*> gathering;
    for (int i = 0; i < static_cast<int>(actions.size()); ++i)
      if (r.needed[i] && actions[i].does == Does::Take && actions[i].kind) gathering.insert(actions[i].kind);
    int best = -1;
    // The smaller key wins, compared from the left: placements that wait come last, then fewer
    // moves, lower layer, lower index. (false, 3, 0, 7) beats (false, 3, 1, 2), and both beat
    // (true, 0, 0, 1).
    std::tuple<bool, std::size_t, int, int> bestKey{};
    for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
      if (!r.needed[i]) continue;
      const Action& a = actions[i];
      Now q(facts, s);
      if (!model_.canAt(a, q, views)) continue;
      const bool later = a.does == Does::Use && a.kind && gathering.count(a.kind);
      const auto key = std::make_tuple(later, model_.route(s, a.place, a.does == Does::Arrive).size(), r.layer[i], i);
      if (best < 0 || key < bestKey) {
        best = i;
        bestKey = key;
      }
    }
    if (best < 0) {
      plan.missing = "the plan stalls: nothing the way out needs can be done from here";
      break;
    }
    const Action& a = actions[best];
    for (Move& m : model_.route(s, a.place, a.does == Does::Arrive)) {
      model_.move(m, s);
      plan.steps.push_back({true, std::move(m), nullptr, {}});
    }
    if (a.does == Does::Arrive || a.does == Does::Look) {
      // Coming there did it.
      if (s.var.*a.sets) plan.steps.push_back({false, {}, &a, {}});
      continue;
    }
    // Asked again because the walk has changed the situation. If the action cannot be done now,
    // the moves stay in the plan and the next pass chooses from here.
    Now there(facts, s);
    if (!model_.can(a, there)) continue;
    // The prelude is worked out from the situation before the action, so this comes before apply.
    plan.steps.push_back({false, {}, &a, model_.prelude(a, s)});
    model_.apply(a, s);
  }
  if (!plan.found && plan.missing.empty()) plan.missing = "the plan goes round in circles";
  plan.end = std::move(s);
  return plan;
}

// Builds one sentence back from the door. If an action sets A but lacks B, and nothing sets B, it
// reads: the front door needs A (action), which needs B, which nothing in the house makes hold. A
// fact met a second time ends it, so circular needs cannot loop.
std::string Solver::explain(const Situation& s, const Relaxed& r) const {
  const Facts& facts = model_.facts();
  int f = -1;
  for (int g : model_.goal())
    if (g >= 0 && r.achiever[g] == -2) {
      f = g;
      break;
    }
  if (f < 0) return "the house has no front door that opens";
  std::string out = "the front door needs " + model_.factName(f);
  std::set<int> asked;
  while (asked.insert(f).second) {
    // Who could make it hold: the first action that sets it, or else the
    // completion that does.
    const Action* by = nullptr;
    for (const Action& a : model_.actions())
      if (model_.makes(a, f)) {
        by = &a;
        break;
      }
    if (by) {
      Possible q(facts, r.all, s);
      if (!model_.reachable(by->place, q)) return out + " (" + by->name + "), in a place the player cannot reach";
      // A fresh query, because the one above may hold a miss from looking for the way. The answer
      // of `can` is ignored; what counts is what it leaves in `failed` and `refused`.
      Possible c(facts, r.all, s);
      model_.can(*by, c);
      if (c.refused >= 0) return out + " (" + by->name + "), which cannot be done once " + model_.factName(c.refused);
      if (c.failed < 0) return out + " (" + by->name + ")";
      out += " (" + by->name + "), which needs " + model_.factName(c.failed);
      f = c.failed;
      continue;
    }
    const Completion* comp = nullptr;
    for (const Completion& c : model_.house().completions())
      if (c.sets && facts.flag(c.sets) == f) comp = &c;
    if (!comp) return out + ", which nothing in the house makes hold";
    int part = -1;
    for (auto p : comp->parts)
      if (r.achiever[facts.flag(p)] == -2) {
        part = facts.flag(p);
        break;
      }
    if (part < 0) return out;
    out += ", which needs " + model_.factName(part);
    f = part;
  }
  return out;
}

std::string Solver::line(const Step& step) const {
  if (!step.isMove) return model_.describe(*step.action);
  const Move& m = step.move;
  const auto& map = model_.map();
  switch (m.kind) {
    case Move::Go: return "go " + map.view(m.to.view).label + " (" + m.path + ")";
    case Move::Open: {
      const View& v = map.view(m.to.view);
      return "open " + v.label + "/" + v.closeUp(m.to.closeUp)->name;
    }
    case Move::Back: return "back to the wall of " + map.view(m.to.view).label;
    case Move::Examine: {
      const Item* it = model_.house().item(m.item);
      return "examine " + (it ? it->name : std::to_string(m.item));
    }
    case Move::Close: return "close the panel";
  }
  return {};
}

std::vector<std::string> Solver::unused(const Plan& plan) const {
  // Actions are compared by address, so the plan must come from this same model.
  std::set<const Action*> done;
  for (const Step& s : plan.steps)
    if (!s.isMove) done.insert(s.action);
  const auto& actions = model_.actions();
  auto used = [&](auto pred) {
    return std::any_of(done.begin(), done.end(), [&](const Action* a) { return pred(*a); });
  };
  std::vector<std::string> out;
  const House& house = model_.house();
  for (const Item& it : house.items()) {
    if (!used([&](const Action& a) { return a.does == Does::Take && a.item == &it; })) out.push_back("item " + it.name);
  }
  for (const Rule& r : house.rules())
    if (!used([&](const Action& a) { return a.rule == &r; }))
      out.push_back("rule " + std::to_string(house.ruleNumber(r)) + " use " + std::string(fieldName(r.sets)) + ": " +
                    (house.item(r.item) ? house.item(r.item)->name : "?") + " on " + r.target);
  // Names are merged and sorted: several things of one class give one line, even if just some are
  // left unsolved.
  std::set<std::string> puzzles;
  for (const Action& a : actions)
    if (a.does == Does::Solve && !done.count(&a)) puzzles.insert(model_.map().things()[a.thing].className());
  for (const Thing& t : model_.map().things())
    if (t.kind == ThingKind::Way) {
      // A way is used by walking through it.
      const bool walked = std::any_of(plan.steps.begin(), plan.steps.end(), [&](const Step& s) {
        // The slash keeps a path ending in m1 from matching a move through m10.
        return s.isMove && s.move.kind == Move::Go && s.move.path.starts_with(t.path + "/");
      });
      if (!walked) puzzles.insert(t.className());
    }
  for (const std::string& p : puzzles) out.push_back("puzzle " + p);
  return out;
}

}  // namespace velmoss
