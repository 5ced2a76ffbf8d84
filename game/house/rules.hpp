#pragma once
// The item-use rules of a house (rules.json) and the completions
// (completions.json).
//
// A rule says: dropping ITEM on TARGET in a PLACE sets FLAG. The place is a
// wall view (and the close-up that must be open, if the target lies in one)
// or a page of the examine panel. Everything else derives from the target's
// own row once the scenes are loaded (House::check): the frame the target
// waits on for the flag, what it then does (it moves on from there, or shows
// the marker of the flag), whether the rule gives input back itself (the
// target's move has no opening that would), whether it spends, holds or
// places the item (a tool a call-back decides is held, a counted piece is
// placed), and the completion it may finish. The rows are tried in their
// order on every drop; the first whose conditions all hold runs.
//
// A completion: once every one of its parts is set it sets its flag and
// moves on the clip that waits for that flag: the nearest clip that holds
// the targets of the rules that set its parts.
#include <string>
#include <vector>

#include "state/my_var.hpp"

namespace velmoss {

// What a clip is made to do.
struct Act {
  enum Kind { None, PlayFrom, StopAt, StopAtLabel, ShowChild } kind = None;
  int frame = 0;
  std::string name{};  // the label, or the child to show
};
inline Act playFrom(int f) { return {Act::PlayFrom, f, {}}; }
inline Act stopAt(int f) { return {Act::StopAt, f, {}}; }
inline Act stopAtLabel(std::string l) { return {Act::StopAtLabel, 0, std::move(l)}; }
inline Act showChild(std::string n) { return {Act::ShowChild, 0, std::move(n)}; }

// How a drop that a rule accepts ends for the dragged item.
enum class Way {
  Spend,  // the item leaves the strip
  Hold,   // the target keeps it until its animation decides (brushfun, ...)
  Piece,  // one piece of a counted kind is placed
};

struct Rule {
  // ---- the row ----
  int item = 0;
  std::string view;     // a wall view by its label (with the examine panel closed) ...
  std::string closeUp;  // ... and its close-up that must be open; "" for the wall itself
  int page = 0;         // ... or the item whose page the panel shows
  std::string child;    // the target below the close-up, the wall or the page's content; "" for that clip itself
  bool MyVar::*sets = nullptr;

  // ---- derived ----
  std::string target;  // the target's path from the root
  int panelFrame = 0;  // the panel's frame of the page
  // A clip around the target that must stand at a frame: the close-up that
  // holds it (open), or the page's content where it holds the target.
  std::string outer;
  int outerFrame = 0;
  int state = 0;           // the target waits on this frame for `sets`; 0: not known yet
  Act then{};              // what the target does; showing a marker, it needs its flag still unset
  bool inputOn = false;    // the rule switches input on itself
  bool noCloseUp = false;  // HitClip must be false (a target in the wall picture itself)
  Way way = Way::Spend;
  int check = -1;  // the completion it may finish at the drop (its place in completions), -1: none
};

struct Completion {
  std::string name;                  // the operation of Ads that runs it ("Ball_Fun"), "" for none
  std::vector<bool MyVar::*> parts;  // all of them set ...
  bool MyVar::*sets = nullptr;       // ... sets this
  // It runs when the prop opened by a part's rule rests, not at the drop.
  bool whenRested = false;

  // ---- derived ----
  std::string holder;  // the clip it then moves on, when that clip is on the stage
  int panelFrame = 0;  // the holder is the panel's content at this frame (0: a wall-view clip)
  Act then{};
};

// Every part of the completion is set.
bool partsDone(const Completion& c, const MyVar& var);

}  // namespace velmoss
