#pragma once
// Mirrors: small copies, in the wall picture, of what has happened inside a
// close-up (or elsewhere): a lid shown open, an item shown or gone. A mirror
// sits on the closed frame of its close-up, so it is built again whenever the
// close-up closes or the view is shown, and it only reads flags. Its copy has
// the closed look on frame 1 and the open look on frame 2: the mirror's child
// `mm`, or the mirror itself where it is placed in the close-up as that copy.
// Every mirror is a row of one table; the class name of its symbol names its
// row.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "house/fact.hpp"

namespace velmoss {

// A picture shown while `when` holds (always, when it names nothing) and
// `gone` does not; hidden otherwise.
struct MirrorPart {
  std::string_view child{};  // a path below the mirror ("mm/pipe", "ball")
  Fact when{};
  Fact gone{};
};

// A marker on the closed look, shown exactly while its fact holds.
struct MirrorMark {
  std::string_view child{};
  Fact fact{};
};

struct MirrorRow {
  std::string_view name;             // the class name of its symbol
  Fact open{};                       // the copy shows the open look once it holds; none: no copy
  std::array<MirrorPart, 7> parts{};
  std::array<MirrorMark, 3> marks{};
  // The child that is the copy; "" where the mirror itself is the copy (its
  // pictures are then its own children, on its open look).
  std::string_view copy = "mm";
};

std::span<const MirrorRow> mirrorRows();
const MirrorRow* mirrorRow(std::string_view name);

class Mirror : public platform::Behaviour {
 public:
  Mirror(platform::Clip& c, const MirrorRow& row);
  const MirrorRow& row() const { return row_; }

 private:
  void look();
  const MirrorRow& row_;
};

void installMirrors(platform::Library& library);
// Their symbols: `mm` with both looks, and every picture and marker placed
// on the look it belongs to.
std::vector<std::string> checkMirrors(const platform::Library& library);

}  // namespace velmoss
