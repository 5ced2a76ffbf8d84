#pragma once
// Mirrors: small copies, in the wall picture, of what has happened inside a
// close-up (or elsewhere): a lid shown open, an item shown or gone. A mirror
// sits on the closed frame of its close-up, so it is built again whenever the
// close-up closes or the view is shown, and it only reads flags. Its copy has
// the closed look on frame 1 and the open look on frame 2: the mirror's child
// `mm`, or the mirror itself where it is placed in the close-up as that copy.
// Every mirror is a row of the house's mirrors (house/mirrors.hpp); the class
// name of its symbol names its row.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class Mirror : public platform::Behaviour {
 public:
  Mirror(platform::Clip& c, const MirrorRow& row);
  const MirrorRow& row() const { return row_; }

 private:
  void look();
  const MirrorRow& row_;
};

void installMirrors(platform::Library& library, const House& house);
// Their symbols: `mm` with both looks, and every picture and marker placed
// on the look it belongs to.
std::vector<std::string> checkMirrors(const platform::Library& library, const House& house);

}  // namespace velmoss
