#pragma once
// The mirrors of a house (mirrors.json): small copies, in the wall picture,
// of what has happened inside a close-up (or elsewhere). A mirror only reads
// facts; the class name of its symbol names its row.
#include <string>
#include <vector>

#include "house/fact.hpp"

namespace velmoss {

// A picture shown while `when` holds (always, when it names nothing) and
// `gone` does not; hidden otherwise.
struct MirrorPart {
  std::string child;  // a path below the mirror ("mm/pipe", "ball")
  Fact when{};
  Fact gone{};
};

// A marker on the closed look, shown exactly while its fact holds.
struct MirrorMark {
  std::string child;
  Fact fact{};
};

struct MirrorRow {
  std::string name;  // the class name of its symbol
  Fact open{};       // the copy shows the open look once it holds; none: no copy
  std::vector<MirrorPart> parts;
  std::vector<MirrorMark> marks;
  // The child that is the copy; "" where the mirror itself is the copy (its
  // pictures are then its own children, on its open look).
  std::string copy = "mm";
};

}  // namespace velmoss
