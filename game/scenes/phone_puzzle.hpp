#pragma once
// The phone puzzle of "f4": five spots, each of which spins away when
// tapped and lights its symbol. Once all five are tapped, in any order, the
// symbols gather, fly to one place and vanish in a spin, and the puzzle gives
// way to the phone (item 41). `hidden` records that the phone is out.
//
// Frames of the puzzle clip: 1 the puzzle (spots d1 to d5, symbols s1 to s5
// of two frames each, the marker b1, the places tt and objex); 2 the phone.
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"

namespace velmoss {

class PhonePuzzle : public platform::Behaviour {
 public:
  PhonePuzzle(platform::Clip& c, const PhoneRow& row);

  void FunCall(int num);  // a tap on spot `num`
  void tweens();          // the spot has vanished
  void pals();            // its symbol lights
  void checks();          // the final animation: the symbols gather on s3
  void tweenEndFun();     // ... fly to objex
  void tweenEndFun1();    // ... and spin away
  void callfun();         // the phone

  int count() const { return count_; }
  int ss() const { return ss_; }

 private:
  void setUp();
  void phoneFrame();
  // Stage `stage` of the final animation: every symbol tweens to `to`.
  void moveSymbols(std::vector<platform::PropTarget> to, int stage);
  void stageEnded(int stage);

  const PhoneRow& row_;
  int count_ = 0;
  int ss_ = 0;
  int stage_ = 0;  // the stage of the final animation under way (0: none)
  bool revealed_ = false;
  platform::ClipPtr vanishing_;  // the spot whose vanishing is under way
};

void installPhonePuzzle(platform::Library& library, const House& house);
std::vector<std::string> checkPhonePuzzle(const platform::Library& library, const House& house);

}  // namespace velmoss
