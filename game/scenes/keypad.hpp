#pragma once
// The way out of the house: the cover box of the front door's keypad
// (dor2/dor/m2/box), which item 42 brushes open; the keypad on frame 3 of
// that close-up; and the front door `dd` in the wall, which the code opens
// and which ends the game on the end screen.
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

// A key c0 ... c9: its digit.
class KeypadKey : public platform::Behaviour {
 public:
  explicit KeypadKey(platform::Clip& c) { clip = &c; }
  int pid = 0;
};

// The close-up holding the cover box and, on its frame 3, the keypad; its
// class names its row of the house's puzzles (the code, what it sets).
class KeypadCloseUp : public platform::Behaviour {
 public:
  KeypadCloseUp(platform::Clip& c, const KeypadRow& row);
  const KeypadRow& row() const { return row_; }
  // A tap on a key.
  void num_fun(platform::Clip& key);
  // After each digit: solved, emptied past four digits, or left as it is.
  void checktxt_fun();

 private:
  void setUp();
  const KeypadRow& row_;
};

void installKeypad(platform::Library& library, const House& house);
std::vector<std::string> checkKeypad(const platform::Library& library, const House& house);

}  // namespace velmoss
