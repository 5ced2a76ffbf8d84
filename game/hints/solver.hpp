#pragma once
// A plan of player actions from a situation to the end screen.
//
// The solver asks, from where the player stands, which actions the front
// door needs, ignoring what an action takes away (an item spent, a place
// left): a fact at a time back from the door, each by the first action that
// could make it hold. Of those it does the one nearest to the player, walks
// there, and asks again. So every step of the plan serves the way out (no
// wasted step; it need not be the shortest), and the same situation always
// gives the same plan. When the door cannot be reached even so, the plan
// says what is missing.
#include <string>
#include <vector>

#include "hints/model.hpp"

namespace velmoss {

struct Step {
  bool isMove = false;
  Move move;                         // isMove
  const Action* action = nullptr;    // otherwise
  std::vector<std::string> prelude;  // taps of the same showing before it (a lid, a flagless spot)
};

struct Plan {
  bool found = false;
  std::vector<Step> steps;
  // With no way out: what is missing, from the door back to what nothing
  // in the house can make hold.
  std::string missing;
  // The situation the plan ends in.
  Situation end;

  // The first action (not a move) of the plan; null for none.
  const Step* firstAction() const;
  // The first step, if it is a move before the first action; null otherwise.
  const Step* firstMove() const;
};

// Takes one step of a plan in a situation, as the plan made it.
void follow(const Model& model, const Step& step, Situation& s);

class Solver {
 public:
  explicit Solver(const Model& model) : model_(model) {}
  Plan solve(Situation s) const;

  // One line for a step, as `velmoss --solve` prints it.
  std::string line(const Step& step) const;

  // What a plan never uses: items never taken, rules never used, puzzles
  // never solved, one line each ("item crowbar", "rule 12 use net_hit: net
  // on dor4/dor/m4/box", "puzzle PassageClip").
  std::vector<std::string> unused(const Plan& plan) const;

 private:
  struct Relaxed;
  Relaxed relax(const Situation& s) const;
  std::string explain(const Situation& s, const Relaxed& r) const;
  const Model& model_;
};

}  // namespace velmoss
