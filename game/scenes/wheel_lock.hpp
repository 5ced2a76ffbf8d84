#pragma once
// The number-wheel locks. A lock is closed on its frame 1 (a tap on `cc`
// shows the wheels), turns its wheels d1, d2, ... on frame 2 (a tap moves a
// wheel one digit on; a wheel shows the digit of its frame and stops at its
// last), and opens once every wheel shows its digit and the lock's clue has
// been found: an opening from frame 3, then it rests open on its last frame
// ("a3") offering the item that lay behind it; input is off from frame 3
// until the frame before. The locks differ only in their row of the house's
// puzzles (house/puzzles.hpp); the class name of a lock's symbol names it.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class House;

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
  int inputBackOn() const;
  const LockRow& row_;
};

void installWheelLocks(platform::Library& library, const House& house);
// The lock symbols: their frames, "a3" on the last, `cc`, the wheels with
// enough digits, the item child.
std::vector<std::string> checkWheelLocks(const platform::Library& library, const House& house);

}  // namespace velmoss
