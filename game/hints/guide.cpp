/*
 * Turns the live stage into a Situation the solver can plan from, and turns the plan back into
 * hint words and a clip to point at.
 */
#include "hints/guide.hpp"

#include "hints/live.hpp"

namespace velmoss {

// model_ has to be declared first, since the texts and the solver are both built from it.
Guide::Guide(const House& house, const platform::Library& library, std::vector<std::string>& problems)
    : model_(house, library, problems), texts_(HintTexts::read(house.dir(), model_, problems)), solver_(model_) {}

std::optional<Situation> Guide::now(const MyVar& var, const std::vector<int>& held, const platform::Clip& root) const {
  const int view = model_.map().viewIndex(root.currentLabel());
  if (view < 0) return std::nullopt;
  Situation s;
  s.var = var;
  s.held = held;
  // TopCount counts only while HitClip is set and the view has such a close-up.
  s.at = Place{view, var.HitClip && model_.map().view(view).closeUp(var.TopCount) ? var.TopCount : 0, 0};
  readStage(model_, root, s);
  return s;
}

const HintText& Guide::text(const Action& a) const {
  const HintText* t = texts_.of(a);
  return t ? *t : plainHint();
}

std::vector<std::string> Guide::walkthrough(const Plan& plan) const {
  std::vector<std::string> lines;
  for (const Step& s : plan.steps) {
    if (s.isMove) continue;
    const HintText* t = texts_.of(*s.action);
    // A house without texts for it says what the action is.
    lines.push_back(t ? t->todo : model_.describe(*s.action));
  }
  return lines;
}

std::string Guide::pointer(const Plan& plan) {
  const Step* first = plan.firstMove();
  if (!first) return {};
  // An Examine move has no path, so item 5 gives "pannals/content/md5".
  if (first->move.kind == Move::Examine) return "pannals/content/md" + std::to_string(first->move.item);
  return first->move.path;
}

}  // namespace velmoss
