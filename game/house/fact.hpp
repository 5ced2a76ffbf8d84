#pragma once
// A fact of the progress record that a scene clip looks at: a flag that is
// set, or a piece field that is 1. Tables of the scenes state their
// conditions as facts, all of which must hold.
#include <span>

#include "state/my_var.hpp"

namespace velmoss {

struct Fact {
  bool MyVar::*flag = nullptr;
  int MyVar::*piece = nullptr;

  constexpr Fact() = default;
  constexpr Fact(bool MyVar::*f) : flag(f) {}
  constexpr Fact(int MyVar::*p) : piece(p) {}

  constexpr bool empty() const { return !flag && !piece; }
  constexpr bool operator==(const Fact&) const = default;
  bool holds(const MyVar& v) const { return flag ? v.*flag : piece ? v.*piece == 1 : false; }
  // Makes it hold (a flag set, a piece field 1).
  void make(MyVar& v) const {
    if (flag) v.*flag = true;
    if (piece) v.*piece = 1;
  }
};

// True when the list names at least one fact and every fact it names holds.
inline bool allHold(std::span<const Fact> facts, const MyVar& v) {
  bool any = false;
  for (const Fact& f : facts) {
    if (f.empty()) continue;
    if (!f.holds(v)) return false;
    any = true;
  }
  return any;
}

}  // namespace velmoss
