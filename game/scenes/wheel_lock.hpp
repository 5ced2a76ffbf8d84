#pragma once
// The number-wheel locks. A lock is closed on its frame 1 (a tap on `cc`
// shows the wheels), turns its wheels d1, d2, ... on frame 2 (a tap moves a
// wheel one digit on; a wheel shows the digit of its frame and stops at its
// last), and opens once every wheel shows its digit and the lock's clue has
// been found: an opening from frame 3, then it rests open on its last frame
// ("a3") offering the item that lay behind it. The locks differ only in
// their row of the table; the class name of a lock's symbol names its row.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "state/my_var.hpp"

namespace velmoss {

class House;

struct LockRow {
  std::string_view name;           // the class name of its symbol
  std::array<int, 4> solution;     // the digit of each wheel, d1 first; 0 past the last wheel
  bool MyVar::*clue;               // the clue has been found: the lock may open
  bool MyVar::*solved;
  bool takesPhone;                 // solving it takes the phone (item 41) out of the strip at once
  int inputBackOn;                 // the frame of its opening that switches input on again
  std::string_view item;           // the item's pick-up child on the last frame, named as the catalogue has it
  std::string_view handler;        // the item's tap handler

  int wheels() const;
};

std::span<const LockRow> lockRows();
const LockRow* lockRow(std::string_view name);

class WheelLock : public platform::Behaviour {
 public:
  WheelLock(platform::Clip& c, const LockRow& row);
  const LockRow& row() const { return row_; }

  void clickfun1();
  void cc_fun1();
  void NumberFun();
  void FunCall(platform::Clip& wheel);
  void NumberFunDone();

 private:
  void itemFrame();
  platform::Clip* wheel(int k) const;  // d1, d2, ...
  const LockRow& row_;
};

void installWheelLocks(platform::Library& library, const House& house);
// The lock symbols: their frames, "a3" on the last, `cc`, the wheels with
// enough digits, the item child.
std::vector<std::string> checkWheelLocks(const platform::Library& library, const House& house);

}  // namespace velmoss
