#pragma once
// Tap-to-open spots and the drop targets that move on by steps: clips that
// wait on a frame until a flag is set (by a drop rule, or by a tap on the
// target they offer there) and then move on, to the next frame they wait on
// or through an opening to where they rest. Shown again, every step whose
// flag is already set goes straight on, so a spot reaches its state without a
// tap. Every member is a row of one table; the class name of a member's
// symbol names its row.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "state/my_var.hpp"

namespace velmoss {

struct SpotStep {
  int frame = 0;                 // where it waits
  bool MyVar::*done = nullptr;   // once set, it goes straight on to `skipTo`
  int skipTo = 0;
  std::string_view target{};     // the tap target offered here; none: a drop rule moves it on
  bool MyVar::*sets = nullptr;   // what the tap sets; null: nothing
  int to = 0;                    // where the tap sends it
  bool plays = false;            // the tap plays from `to` (an opening) instead of stopping there
  bool inputOn = false;          // playing into this frame switches input on
};

// An opening: input off on its first frame, on again on `on`.
struct SpotOpening {
  int off = 0, on = 0;
};

enum class AtRest {
  Stays,       // nothing more
  OpensChild,  // moves its child `child` to that child's frame 2 (a way it opens)
  Leaves,      // closes its close-up: back to the wall at once, without the cover
};

struct SpotMember {
  std::string_view name;  // the class name of its symbol
  std::array<SpotStep, 4> steps{};
  std::array<SpotOpening, 2> openings{};
  int rest = 0;                  // where it rests open
  std::string_view label{};      // the label on its rest frame, "" when it has none
  AtRest atRest = AtRest::Stays;
  std::string_view child{};      // OpensChild: the child it opens

  int stepCount() const;
};

std::span<const SpotMember> spotMembers();
const SpotMember* spotMember(std::string_view name);

class StepSpot : public platform::Behaviour {
 public:
  StepSpot(platform::Clip& c, const SpotMember& m);
  const SpotMember& member() const { return m_; }

 private:
  void wait(const SpotStep& s);
  void rest();
  const SpotMember& m_;
};

void installStepSpots(platform::Library& library);
// Their symbols: enough frames, the rest label, a tap target on each frame
// that offers one, a `hit` on each frame that waits for a drop.
std::vector<std::string> checkStepSpots(const platform::Library& library);

}  // namespace velmoss
