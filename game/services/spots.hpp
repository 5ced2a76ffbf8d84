#pragma once
// Showing the tappable spots: for two seconds every clip that would take a
// tap or a press right now is outlined, so that a stuck player sees what is
// left to try. What counts is read from the live scene: a clip with a press
// or tap handler that a touch at some point of it would reach (shown, input
// on all the way down, not covered by anything that takes the touch first),
// leaving out the arrows that lead nowhere from the view shown. In the
// examine panel the places that an item the player holds would work on now
// (the `hit` of a drop target of the page shown) are outlined too.
#include <string>
#include <vector>

#include "context/context.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/stage.hpp"

namespace velmoss {

// The key that shows them. Letter keys come from the platform as their
// lower-case character.
inline constexpr int kShowSpotsKey = 'h';

// The clips under `stage`'s root that take a tap or press now, in drawing
// order. The root itself is left out.
std::vector<platform::ClipPtr> tappableClips(const platform::Stage& stage);

class Spots {
 public:
  // What the spots work with: the root and its stage, the held items and
  // the record for the examine panel's places, the house's rules, the
  // arrows that lead nowhere, the pause panel's close.
  struct Context {
    platform::Clip& root;
    MyVar& record;
    GameValues& values;
    const House& house;
    Ways& ways;
    Sounds& sounds;
  };
  explicit Spots(const Context& context) : c_(context) {}
  // Outlines the tappable clips for two seconds (again: from now), or until
  // the screen changes.
  void show();
  // From the pause panel's button: closes the panel, then shows them.
  void fromPausePanel();
  // The paths of the clips outlined now, sorted; empty when none are.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  void clear();
  std::vector<platform::ClipPtr> receivers() const;
  bool holdsOne(int id) const;  // the item is held (a counted kind: a piece of it)
  Context c_;
  std::vector<std::string> shown_;
  platform::ClipPtr marks_;
  platform::TimerId timer_ = 0;
};

}  // namespace velmoss
