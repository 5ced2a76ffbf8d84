#pragma once
// Props: small clips in the close-ups (and in the examine panel) that show a
// closed state until their stages open, one after the other, and rest open
// offering what they hid. Reveal props, tap spots and drop targets that
// move on by steps are all rows of the house's props (house/props.hpp); one
// behaviour reads them, and the class name of a prop's symbol names its row.
//
// A stage waits on its frame (see PropFrames): when its flag is set it goes
// straight to its rest frame, without touching input; otherwise it waits for
// whatever opens it: a rule, a tap on its child, the take of an item.
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class RevealProp : public platform::Behaviour {
 public:
  RevealProp(platform::Clip& c, const PropRow& row);
  const PropRow& row() const { return m_; }
  const PropFrames& frames() const { return f_; }

 private:
  void begin(int s);
  void open(int s);
  void rest();
  void offerTap(int s);
  bool stageOpen(const MyVar& v, const House& house, int s) const;
  const PropRow& m_;
  PropFrames f_;
};

// Registers the behaviour of every prop under its class name.
void installRevealProps(platform::Library& library, const House& house);

// What the props expect of the symbols of their classes: enough frames, the
// labels their stages rest on, the children they drive.
std::vector<std::string> checkRevealProps(const platform::Library& library, const House& house);

}  // namespace velmoss
