#pragma once
// The wall views of a house (views.json): each is known by its label on the
// main timeline and shown by its holder (dor1, ...), a clip the house's
// scenes place on that label's frame, whose wall `dor` holds the close-ups.
// A view says where its arrows lead, which close-ups it offers until their
// facts say they are done, the items lying loose in its picture and the
// passages straight to another view.
#include <string>
#include <string_view>
#include <vector>

#include "house/fact.hpp"

namespace velmoss {

enum class Arrow { Right, Left, Up };

// A close-up of a wall: closed on its frame 1 (the spot as the wall shows
// it), open from its frame 2 on. Its number is its place in the view's list,
// from 1 (what TopCount keeps).
struct CloseUp {
  std::string name;  // its instance name in the wall (m1, m2, ...)
  // Not offered once every one of these holds; none: always offered.
  std::vector<Fact> doneWhen;
};

// A spot that sends the root straight to another view, with no cover.
struct Passage {
  std::string child;
  std::string to;
};

struct View {
  std::string label;   // of its frame on the main timeline
  std::string holder;  // the clip placed on that frame
  // Where each arrow leads; empty: the arrow does nothing there.
  std::string right, left, up;
  // The up arrow is shown (and armed) on arrival.
  bool upArrow = false;
  std::vector<CloseUp> closeUps;
  // Items lying in the wall picture, each a child named as the item, taken
  // by a tap (its handler is the name with "Fun": crowbarFun).
  std::vector<std::string> loose;
  std::vector<Passage> passages;

  const std::string& toward(Arrow a) const { return a == Arrow::Right ? right : a == Arrow::Left ? left : up; }
  // Close-up k, from 1; null past the last.
  const CloseUp* closeUp(int k) const {
    return k >= 1 && k <= static_cast<int>(closeUps.size()) ? &closeUps[k - 1] : nullptr;
  }
  // The number of the close-up named so; 0 for none.
  int closeUpNumber(std::string_view name) const {
    for (std::size_t k = 0; k < closeUps.size(); ++k)
      if (closeUps[k].name == name) return static_cast<int>(k) + 1;
    return 0;
  }
  // The path of the wall from the root, and of one of its close-ups.
  std::string wallPath() const { return holder + "/dor"; }
};

}  // namespace velmoss
