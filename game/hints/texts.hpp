#pragma once
// The hint texts of a house (hints.json): for each action, three levels,
// revealed one at a time: where to look ("Something in the kitchen is worth
// a closer look"), what is needed ("You need something sharp") and what to
// do ("Cut the string of the parcel with the scissors"). The last is also
// the action's line in the written walkthrough.
#include <map>
#include <string>
#include <vector>

#include "hints/model.hpp"

namespace velmoss {

struct HintText {
  std::string where, need, todo;
};

class HintTexts {
 public:
  // Reads DIR/hints.json; every problem names the file, the row and the
  // field: an action the house does not have, a text missing, an action
  // given texts twice. A house without the file has no texts.
  static HintTexts read(const std::string& dir, const Model& model, std::vector<std::string>& problems);

  // The texts of an action; null when the house gives it none.
  const HintText* of(const Action& a) const;
  // The actions of the model the file gives no texts.
  std::vector<std::string> missing(const Model& model) const;
  bool empty() const { return texts_.empty(); }

 private:
  std::map<std::string, HintText> texts_;
};

// What the hint says of an action the house gives no texts.
const HintText& plainHint();

}  // namespace velmoss
