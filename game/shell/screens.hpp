#pragma once
// The screens of the main timeline from start-up to the first wall view and
// from the end screen back to the title: the splash, the title with its play
// and continue buttons, the introduction, the first arrival in a wall view,
// the end screen and its play-again button.
namespace platform {
class Clip;
}

namespace velmoss {

class Ads;

class Screens {
 public:
  explicit Screens(Ads& ads) : ads_(ads) {}
  // Attaches the frame actions of the start-up frame, the title, the
  // introduction and the end screen.
  void attach(platform::Clip& root);

  void playNow1();         // title: play
  void ttd();              // introduction: arm the next button
  void nxtpage();          // introduction: next
  void loadbtn_fun();      // title: continue
  void coomonfunscalls();  // first arrival in a wall view of a game
  void playNow();          // end screen: play again

 private:
  void startUpFrame();
  void titleFrame();
  void introFrame();
  void endFrame();

  Ads& ads_;
};

}  // namespace velmoss
