#pragma once
// What the hint and the written walkthrough show: the plan from where the
// player stands on the stage, its actions in the words of the house's hint
// texts, and the clip the next move is made on (the arrow to the next view,
// the close-up to open, ...).
#include <string>
#include <vector>

#include "hints/solver.hpp"
#include "hints/texts.hpp"
#include "platform/core/clip.hpp"

namespace velmoss {

class Guide {
 public:
  // Reads the house's things from the loaded scenes and its hint texts;
  // `problems` gets what does not add up.
  Guide(const House& house, const platform::Library& library, std::vector<std::string>& problems);

  // What the stage shows: the record, the held list, the view on screen
  // with its open close-up and the panel's page. Null off the wall views
  // (the title, the end screen).
  std::optional<Situation> now(const MyVar& var, const std::vector<int>& held, const platform::Clip& root) const;
  Plan plan(const Situation& s) const { return solver_.solve(s); }

  // The texts of an action: the house's, or the plain ones.
  const HintText& text(const Action& a) const;
  // The written walkthrough: for each action left, its line (the third level
  // of its texts).
  std::vector<std::string> walkthrough(const Plan& plan) const;
  // The clip the player taps for the plan's first move, when the first step
  // is a move; "" when they stand where its next action is done.
  static std::string pointer(const Plan& plan);

  const Model& model() const { return model_; }
  const Solver& solver() const { return solver_; }

 private:
  Model model_;
  HintTexts texts_;
  Solver solver_;
};

}  // namespace velmoss
