#pragma once
// Trying the house's item-use rules (house/rules.hpp) on a drop: the rows
// are tried in their order; the first whose conditions all hold runs, and
// no other. One evaluator reads them.
#include <span>

#include "house/rules.hpp"
#include "state/my_var.hpp"

namespace platform {
class Clip;
}

namespace velmoss {

// Makes a clip do what an act says.
void act(const Act& a, platform::Clip& c);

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
// Everything but the item and the drop point holds: the place is shown, the
// clips around the target and the target itself stand where the rule needs
// them, its flag is not set yet.
bool placeHolds(const Rule& r, const platform::Clip& root, bool panelOpen, const MyVar& var);
bool matches(const Rule& r, const DropScene& s);
// The first rule that matches; null for a miss.
const Rule* matchingRule(std::span<const Rule> rules, const DropScene& s);

}  // namespace velmoss
