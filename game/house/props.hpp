#pragma once
// The props of a house (props.json): the clips in the close-ups, the wall
// pictures and the examine panel's pages that open in stages and offer what
// they hid. A reveal prop rests open on an item; a tap spot or a drop target
// that moves on by steps is the same thing with nothing to offer. The class
// name of a prop's symbol names its row.
//
// A prop waits for its first stage on its first frame (a close-up that is
// itself the prop: on its open frame 2), and for each later stage where the
// one before rests. A stage rests on the frame its label names, or, without
// a label, on the frame after it waits, with no opening. An opening is the
// frames between: the scene takes no input from the first of them until the
// last, which switches it on again. Shown anew, a stage that has opened goes
// straight to where it rests, without touching input.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "house/fact.hpp"

namespace velmoss {

enum class Opens {
  Rule,  // a drop rule (or a completion, or its holder) sets the flag and moves it on
  Tap,   // a tap on its child `tap` moves it on, setting the flag if it has one
  Take,  // taking the item its child `take` hands over moves it on
};

struct PropStage {
  Opens opens = Opens::Rule;
  // Says the stage has opened (Take: the item's taken flag, found through the
  // items). A Rule stage without one is open from the start; a Tap stage
  // without one counts as open once a later stage is.
  bool MyVar::*flag = nullptr;
  std::string tap;   // Tap: the child tapped
  std::string take;  // Take: the pick-up child offered while it waits
  std::string rest;  // the label of the frame it rests on; "": the frame after it waits
  // The decision call-back of a tool its target holds (sissorfun, ...),
  // called during its opening: on the frame labelled `at`, or on the last
  // frame of the opening.
  std::string decides;
  std::string at;
};

// A child shown on the last stage's waiting frame exactly while its fact
// holds: the places of the pieces placed on it.
struct PropMarker {
  std::string child;
  Fact fact{};
};

enum class AtRest {
  Stays,       // nothing more
  OpensChild,  // moves its child `child` to that child's frame 2 (a way it opens)
  Leaves,      // closes its close-up: back to the wall at once, without the cover
};

struct PropRow {
  std::string name;          // the class name of its symbol
  bool closeUp = false;      // it is a close-up itself: it waits on its open frame 2
  bool passThrough = false;  // played by its holder; it takes no input at all
  std::vector<PropStage> stages;
  // Offered where the last stage rests, in this order: items and counted
  // pieces by their pick-up children ("pencil", "stick_2").
  std::vector<std::string> offers;
  std::vector<PropMarker> markers;
  // It opens itself when shown with its last stage waiting and this fact
  // set, setting the stage's flag first. It also does when every marker
  // holds (the check that completes it may not have run before a save).
  Fact opensWhen{};
  // Until it holds, what it offers lies under another picture of its place
  // (a box pushed aside later): out of reach, though the prop offers it.
  // The pictures do the hiding; the solver reads it to know.
  Fact coveredUntil{};
  // The consumer operation of Ads (bottlefun, ...) that takes the examined
  // item out of the strip when an item offered here is taken; "" for none.
  std::string consumes;
  std::string alsoHides;  // a child hidden with the item taken
  AtRest atRest = AtRest::Stays;
  std::string child;  // OpensChild: the child it opens

  int stageCount() const { return static_cast<int>(stages.size()); }
};

// Where each stage of a prop waits and rests, on the frames of its symbol.
struct StageFrames {
  int begin = 0, rest = 0;
  bool opening() const { return rest > begin + 1; }
  int off() const { return opening() ? begin + 1 : 0; }  // input off
  int on() const { return opening() ? rest - 1 : 0; }    // input on again
};
struct PropFrames {
  int check = 1;  // where the first stage waits
  std::vector<StageFrames> stages;
  std::vector<int> calls;  // per stage: the frame of its decision call-back, 0 for none
  int lastBegin() const { return stages.empty() ? check : stages.back().begin; }
  int lastRest() const { return stages.empty() ? check : stages.back().rest; }
};
// `label` answers the frame of a label of the prop's symbol, 0 for none (a
// missing rest label then reads as the frame after the stage waits).
PropFrames propFrames(const PropRow& row, const std::function<int(std::string_view)>& label);

}  // namespace velmoss
