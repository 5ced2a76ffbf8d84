#pragma once
// The item-use rules: what each item does when it is dropped on each target.
// The rows are data, tried in their order on every drop; the first whose
// conditions all hold runs, and no other. One evaluator reads them.
//
// Besides the rows: the completion checks that a set of flags, once all set,
// sets a combined flag and drives a holder (the five coins, the six coloured
// pieces, the three sticks, the four batteries).
#include <span>
#include <string_view>

#include "state/my_var.hpp"

namespace platform {
class Clip;
}

namespace velmoss {

// How a drop that a rule accepts ends for the dragged item.
enum class Way {
  Spend,  // the item leaves the strip
  Hold,   // the target keeps it until its animation decides (brushfun, ...)
  Piece,  // one piece of a counted kind is placed
};

// A frame or a label a clip must stand at; frame 0 with no label: any.
struct FrameState {
  int frame = 0;
  std::string_view label{};
  bool holds(const platform::Clip& c) const;
};

// What a clip is made to do.
struct Act {
  enum Kind { None, PlayFrom, StopAt, StopAtLabel, ShowChild } kind = None;
  int frame = 0;
  std::string_view name{};  // the label, or the child to show
  void on(platform::Clip& c) const;
};
constexpr Act playFrom(int f) { return {Act::PlayFrom, f}; }
constexpr Act stopAt(int f) { return {Act::StopAt, f}; }
constexpr Act stopAtLabel(std::string_view l) { return {Act::StopAtLabel, 0, l}; }
constexpr Act showChild(std::string_view n) { return {Act::ShowChild, 0, n}; }

enum class CompletionId { None, Coins, Balls, Sticks, Batteries };

struct Rule {
  int item;
  // Place: a wall view by its label (with the examine panel closed), or a
  // frame of the examine panel `panel` (panelFrame, view empty).
  std::string_view view{};
  int panelFrame = 0;
  // A clip around the target that must stand at a frame: the close-up that
  // holds it (zoomed in at 2), or the panel's content.
  std::string_view outer{};
  int outerFrame = 2;
  std::string_view target{};  // paths from the root
  FrameState state{};
  bool MyVar::*unset = nullptr;  // a flag that must still be false
  bool noCloseUp = false;        // HitClip must be false (a target in the wall picture itself)
  bool MyVar::*sets = nullptr;
  Act then{};                    // what the target does
  bool inputOn = false;          // the rule switches input on itself
  CompletionId check = CompletionId::None;
  Way way = Way::Spend;
};

std::span<const Rule> rules();
// The rule's number, 1 to 48: its place in the order the rules are tried.
int ruleNumber(const Rule& r);

// The state of the scene at a release.
struct DropScene {
  const platform::Clip& root;  // the main game object's clip; paths start here
  const platform::Clip& copy;  // the dragged copy
  int item;                    // the copy's id
  bool panelOpen;              // DragClip: wall-view rules do not count
  const MyVar& var;
};

// The dragged copy's bounding box overlaps the target's child `hit`.
bool hitsTarget(const Rule& r, const DropScene& s);
// Everything the rule asks of the scene but the dropped item and where it
// lands: its view or panel page, the frames of its clips, its flags.
bool placeHolds(const Rule& r, const platform::Clip& root, bool panelOpen, const MyVar& var);
bool matches(const Rule& r, const DropScene& s);
// The first rule that matches; null for a miss.
const Rule* matchingRule(const DropScene& s);

struct Completion {
  CompletionId id;
  std::string_view name;        // the check's operation of Ads
  bool MyVar::*parts[6];        // all of them set ...
  bool MyVar::*sets;            // ... sets this
  int panelFrame;               // the holder is the panel's content at this frame (0: a wall-view clip)
  std::string_view holder;      // the clip it then drives, when that clip is on the stage
  Act then;
  bool delayed;                 // runs 100 ms after the drop (the coin check runs at once)
};

std::span<const Completion> completions();
const Completion* completion(CompletionId id);
const Completion* completionNamed(std::string_view name);
// Every part of the check is set.
bool partsDone(const Completion& c, const MyVar& var);

}  // namespace velmoss
