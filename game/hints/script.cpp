/*
 * Turns a plan's steps into script lines, mixing taps with waits and checks. playScript goes
 * through the steps in order, writes moves and simple actions itself and hands puzzles to solve,
 * which picks the taps by the kind of thing and asks swapsToSolve for a swap puzzle. They append
 * to one Lines object, so the order of calls is the order of the script. No situation is changed
 * or checked here: the steps must already be in a playable order.
 */
#include "hints/script.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <sstream>

#include "house/rows.hpp"

namespace velmoss {

namespace {

// Enough for any opening of the house, and for a flight into the strip.
constexpr const char* kSettle = "until input on within 10000";
constexpr const char* kFlight = "wait 1500";

class Lines {
 public:
  Lines& operator()(const std::string& line) {
    out_ << line << "\n";
    return *this;
  }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

std::string number(int n) { return std::to_string(n); }

// Maps "a1" to 0 and "a6" to 5. A label of another shape, an empty one included, counts as 0.
int labelIndex(const std::string& label) { return label.size() == 2 && label[0] == 'a' ? label[1] - '1' : 0; }

// Both positions carry over from one step to the next, so a step taps just the difference. Taps go
// one way round six places: from a5 to a2 the index runs 4, 5, 0, 1, three taps. Each loop ends
// when its index meets the target, so step labels must lie within a1 to a6.
void solveDial(Lines& l, const Thing& t) {
  const DialRow& row = *t.dial;
  int fwd = labelIndex(row.fwdStart), bwd = labelIndex(row.bwdStart);
  for (const auto& [f, b] : row.steps) {
    for (; fwd != labelIndex(f); fwd = (fwd + 1) % 6) l("tap " + t.path + "/m1")(kSettle);
    for (; bwd != labelIndex(b); bwd = (bwd + 1) % 6) l("tap " + t.path + "/t1")(kSettle);
    l("tap " + t.path + "/install")("wait 1000")(kSettle);
  }
}

void solve(Lines& l, const Thing& t) {
  switch (t.kind) {
    case ThingKind::Lock:
      // Wheels are taken to start at 1: a solution digit of 4 gives three taps, a digit of 1 none.
      for (int k = 1; k <= t.lock->wheels(); ++k)
        for (int d = 1; d < t.lock->solution[k - 1]; ++d) l("tap " + t.path + "/d" + number(k));
      l("until var " + std::string(fieldName(t.lock->solved)) + " true within 1000");
      break;
    case ThingKind::Swap:
      for (const auto& [a, b] : swapsToSolve(*t.swap))
        l("tap " + t.path + "/m" + number(a))("tap " + t.path + "/m" +
                                              number(b))("until input on within 2000")("wait 100");
      l("until var " + std::string(fieldName(t.swap->solved)) + " true within 1000");
      break;
    case ThingKind::Dial: solveDial(l, t); break;
    case ThingKind::Keypad:
      for (char c : t.keypad->code) l("tap " + t.path + "/c" + std::string(1, c));
      // The door opens and the game ends.
      l("expect var " + std::string(fieldName(t.keypad->solved)) + " true")("until label . finalpages within 10000");
      return;
    case ThingKind::Phone:
      for (int k = 1; k <= t.phone->spots; ++k) l("tap " + t.path + "/d" + number(k))("until input on within 3000");
      l("until frame " + t.path + " 2 within 10000");
      break;
    case ThingKind::Taps:
      for (const std::string& b : t.taps->order) l("tap " + t.path + "/" + b)("wait 250");
      l("until var " + std::string(fieldName(t.taps->solved)) + " true within 1000");
      break;
    default: break;
  }
  l("wait 500")(kSettle)("wait 300");
}

}  // namespace

std::vector<std::pair<int, int>> swapsToSolve(const SwapRow& row) {
  // The fewest swaps, found breadth first over the arrangements (a row of a
  // few tiles has few of them).
  constexpr std::size_t kMostArrangements = 400000;
  using Tiles = std::vector<int>;
  Tiles goal(row.tiles());
  for (int k = 0; k < row.tiles(); ++k) goal[k] = k + 1;
  // For each arrangement met, the one it came from and the swap between them. From 3 1 2, with all
  // tiles partners, swap (1, 2) gives 1 3 2, and (2, 3) then gives 1 2 3.
  std::map<Tiles, std::pair<Tiles, std::pair<int, int>>> came;
  std::deque<Tiles> next{row.start};
  came[row.start] = {{}, {0, 0}};
  // Stops once the goal is recorded. A start already in order stops it at once, so the result is
  // empty then as well as when no way is found.
  while (!next.empty() && !came.count(goal) && came.size() < kMostArrangements) {
    const Tiles t = next.front();
    next.pop_front();
    for (int a = 1; a <= row.tiles(); ++a)
      for (int b = a + 1; b <= row.tiles(); ++b) {
        if (!row.isPartner(a, b)) continue;
        Tiles u = t;
        std::swap(u[a - 1], u[b - 1]);
        if (came.count(u)) continue;
        came[u] = {t, {a, b}};
        next.push_back(u);
      }
  }
  std::vector<std::pair<int, int>> out;
  if (!came.count(goal)) return out;
  // Walks back from the goal, so the swaps come out last first and are reversed below. The start's
  // placeholder entry is not followed.
  for (Tiles t = goal; t != row.start; t = came[t].first) out.push_back(came[t].second);
  std::reverse(out.begin(), out.end());
  return out;
}

std::string playScript(const Model& model, const Plan& plan) {
  Lines l;
  const auto& things = model.map().things();
  for (const Step& s : plan.steps) {
    if (s.isMove) {
      const Move& m = s.move;
      switch (m.kind) {
        case Move::Go:
          l("# go " + model.map().view(m.to.view).label);
          l("tap " + m.path)("until label . " + model.map().view(m.to.view).label +
                             " within 3000")("wait 300")(kSettle);
          break;
        case Move::Open: l("tap " + m.path)("wait 1000")(kSettle); break;
        case Move::Back: l("tap " + m.path)("wait 1000")(kSettle); break;
        case Move::Examine: {
          const Item* it = model.house().item(m.item);
          l("use " + number(m.item))("expect frame panel " + number(it ? it->panelFrame : 0));
          break;
        }
        case Move::Close: l("tap " + m.path)("wait 100"); break;
      }
      continue;
    }
    const Action& a = *s.action;
    l("# " + a.name);
    for (const std::string& tap : s.prelude) l("tap " + tap)("wait 300")(kSettle);
    switch (a.does) {
      case Does::Take:
        if (a.piece)
          l("press " + a.path)("release");
        else
          l("tap " + a.path);
        // Piece numbers count from 1, so 0 means an item. A piece is checked by its number, an
        // item by its flag.
        l(a.piece ? "expect var " + std::string(fieldName(a.kind->piece[a.piece - 1])) + " 1"
                  : "expect var " + std::string(fieldName(a.item->taken)) + " true");
        l(kFlight)(kSettle);
        break;
      case Does::Use:
        l("use " + number(a.rule->item) + " " + a.path)("expect var " + std::string(fieldName(a.sets)) + " true");
        l("wait 500")(kSettle)("wait 300");
        break;
      case Does::Tap:
        l("tap " + a.path)("expect var " + std::string(fieldName(a.sets)) + " true")("wait 500")(kSettle)("wait 200");
        break;
      case Does::Solve: solve(l, things[a.thing]); break;
      case Does::Look:
      // The moves before it did the work, so nothing is tapped and just the flag is checked.
      case Does::Arrive: l("expect var " + std::string(fieldName(a.sets)) + " true")(kSettle); break;
    }
  }
  return l.text();
}

}  // namespace velmoss
