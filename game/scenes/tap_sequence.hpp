#pragma once
// The tap-sequence puzzle of "f3": four buttons d1 to d4 (two by two: d1 top
// left, d2 top right, d3 bottom left, d4 bottom right) that must be tapped in
// one order of eight taps, taken only once the clue (item 10) has been looked
// at (`clue1`). Every tap is kept; a wrong one spoils the entry until the
// puzzle is shown anew. Solved, it opens and offers the hammer (item 20).
//
// Frames: 1 closed (tap spot `cc`); 2 the buttons; 3 to 9 the opening (3
// takes item 10 out of the strip); 10 "a3" the hammer.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class TapSequence : public platform::Behaviour {
 public:
  TapSequence(platform::Clip& c, const TapsRow& row);

  void mcc();                         // a tap on `cc`
  void fun1();                        // offers the buttons
  void fun2(platform::Clip& button);  // a tap on a button

  // The buttons tapped since it was shown, in order.
  const std::vector<std::string>& str() const { return str_; }

 private:
  const TapsRow& row_;
  std::vector<std::string> str_;
  std::map<std::string, platform::TimerId> glowEnds_;
};

void installTapSequence(platform::Library& library, const House& house);
std::vector<std::string> checkTapSequence(const platform::Library& library, const House& house);

}  // namespace velmoss
