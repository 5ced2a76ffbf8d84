#pragma once
// Reveal props: small clips in the close-ups (and in the examine panel) that
// show a closed state until their progress flag is set, then play an opening
// during which the scene takes no input, and rest open offering an item.
// Every member is a row of one table and one behaviour reads it; the class
// name of a member's symbol names its row.
//
// A member opens in one stage or several in turn. A stage waits on its begin
// frame (the first stage on the check frame, a later one on the rest frame of
// the one before): when its flag is set it goes straight to its rest frame,
// without touching input; otherwise it waits for whatever opens it.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "house/fact.hpp"

namespace velmoss {

enum class Opens {
  Rule,  // a drop rule (or a completion check) sets the flag and plays it on
  Tap,   // a tap on its tap target sets the flag and plays it on (or moves it to rest)
  Take,  // taking the stage's item sets its taken flag and moves it to rest
};

// An item offered by its pick-up child, named as the catalogue names the
// item ("pencil"); the catalogue gives its id and taken flag.
struct PropItem {
  std::string_view child{};
};

struct RevealStage {
  Opens opens = Opens::Rule;
  bool MyVar::*flag = nullptr;  // set once the stage has opened; Take: none (the item's taken flag)
  int off = 0, on = 0;          // frames that switch input off and on; 0: no animation
  int rest = 0;                 // where it rests open
  std::string_view label{};     // the label on the rest frame, "" when it has none
  std::string_view offLabel{};  // the label on the first frame of its opening, "" when none
  PropItem take{};              // Take: the item offered while it waits
  std::string_view tap{};       // Tap: the child tapped, "" for `cc`

  std::string_view tapTarget() const { return tap.empty() ? std::string_view("cc") : tap; }
};

// A counted piece offered at rest, named after its kind and its number
// ("stick_2"), as the catalogue reads it.
struct PropPiece {
  std::string_view child{};
};

// A child shown on the last stage's begin frame exactly while its fact holds.
struct PropMarker {
  std::string_view child{};
  Fact fact{};
};

enum class RootCall { None, Sissorfun, Spannerfun };

struct RevealMember {
  std::string_view name{}; // the class name of its symbol
  int check = 1;           // frame of the first stage's closed-state check; 0: none
  std::array<RevealStage, 5> stages{};  // in order; those after the last with a rest frame are unused
  std::array<PropItem, 2> items{};      // offered on the last rest frame, in this order
  std::array<PropPiece, 2> pieces{};    // counted pieces offered there
  std::array<PropMarker, 6> markers{};  // progress shown while the last stage waits
  // It opens itself when shown with the last stage waiting and this fact set
  // (setting the stage's flag first).
  Fact opensWhen{};
  // It also opens itself when every marker's fact holds: the check that
  // completes it may not have run before the game was saved.
  bool completesItself = false;
  RootCall call = RootCall::None;  // called on frame `callFrame`
  int callFrame = 0;
  // The consumer operation of Ads (bottlefun, ...) that takes the examined
  // item out of the strip when the item offered here is taken; "" for none.
  std::string_view consumes{};
  std::string_view alsoHides{};    // child hidden with the item
  int hitFrame = 0;                // frame holding the `hit` child a drop rule tests; 0: none
  bool passThrough = false;        // takes no input at all, so it never covers taps
  // On the rest frame: once every fact holds and `parentFlag` does not, set
  // it and play the parent on from `parentFrom` (the last of a set to open).
  std::array<Fact, 3> parentWhen{};
  bool MyVar::*parentFlag = nullptr;
  int parentFrom = 0;

  int stageCount() const {
    int n = 1;
    while (n < static_cast<int>(stages.size()) && stages[n].rest) ++n;
    return n;
  }
  const RevealStage& last() const { return stages[stageCount() - 1]; }
  int beginOf(int s) const { return s == 0 ? check : stages[s - 1].rest; }
};

std::span<const RevealMember> revealMembers();
const RevealMember* revealMember(std::string_view name);

class RevealProp : public platform::Behaviour {
 public:
  RevealProp(platform::Clip& c, const RevealMember& m);
  const RevealMember& member() const { return m_; }

 private:
  void begin(int s);
  void open(int s);
  void rest();
  void offerCc(int s);
  const RevealMember& m_;
};

// Registers the behaviour of every member under its class name.
void installRevealProps(platform::Library& library);

// What the member table expects of the symbols of its classes: enough
// frames, the labels on their rest frames, the children it drives.
std::vector<std::string> checkRevealProps(const platform::Library& library);

}  // namespace velmoss
