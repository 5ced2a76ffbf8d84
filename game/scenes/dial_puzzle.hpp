#pragma once
// The dial of "f2": two wheels of six positions ("a1" to "a6"), a button
// that turns each wheel one position on, a set button, a reset button and a
// step indicator of six steps. At each step the wheels must show the pair
// the step asks for when the set button is pressed; a right pair plays the
// step's mark, which moves the indicator on. After the sixth step the dial is
// solved (`puzzle`, `NumberDone`) and the clip around it, Stick2Prop, shows
// the stick piece it hid.
//
// A wheel turns ten frames a position (nine from its fifth to its sixth on
// the wheel that rests on frame 50), one frame each stage frame while its
// button's flag is set; input is off from the press until it rests.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

// The dial clip (its class names its row of the house's puzzles): frame 1
// the puzzle, frame 2 a transit frame that shows it anew. The row gives the
// pair of wheel labels each step wants, where the wheels start and what the
// last step sets.
class DialPuzzle : public platform::Behaviour {
 public:
  DialPuzzle(platform::Clip& c, const DialRow& row);
  const DialRow& row() const { return row_; }
  bool solved() const;

  void NumberFun();  // offers the turn buttons
  void FrwdFun();    // a tap on m1: Fwd1 turns one position
  void BwdFun();     // a tap on t1: Bwd1 turns one position
  void EnterFun();   // the turning, once a stage frame
  void check_fun();  // a wheel has come to rest
  void mcc();        // the set button
  void mcc1();       // the reset button
  // A rest frame of `wheel` (`first`: its frame 1) was shown.
  void rested(const platform::Clip& wheel, bool first);

  bool FrwdClicked = false;
  bool BwdClicked = false;
  bool turning() const { return !frameKey_.empty(); }

 private:
  void setUp();
  void turn(const char* move, const char* round, bool& clicked);
  void stopTurning();
  const DialRow& row_;
  std::string frameKey_;  // the stage frame callback while a wheel turns
};

// A wheel (class "DialWheel"): its labels "a1" to "a6" are its rest frames,
// its last frame the wrap that sends it back to frame 1.
class DialWheel : public platform::Behaviour {
 public:
  explicit DialWheel(platform::Clip& c);
};

// The step indicator `ss` (class "DialSteps"): frames 1 to 6 the steps, 7
// solved.
class DialSteps : public platform::Behaviour {
 public:
  explicit DialSteps(platform::Clip& c);
};

// The mark `aa` of a step (class "DialStepMark"): played from 2 by a right
// pair; its last frame moves the indicator on.
class DialStepMark : public platform::Behaviour {
 public:
  explicit DialStepMark(platform::Clip& c);
};

void installDialPuzzle(platform::Library& library, const House& house);
std::vector<std::string> checkDialPuzzle(const platform::Library& library, const House& house);

}  // namespace velmoss
