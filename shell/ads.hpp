#pragma once
// Ads: the main game object, the behaviour of the scene's root. It owns the
// main timeline (one frame a screen), the screens' buttons, the navigation
// between the wall views behind the fade cover, the clock and score, the
// sound and the pause panel, the application's life cycle and the network
// gate. The game-wide values (GameValues) are its public fields; the progress
// record is reached through `myVar`.
//
// Every scene clip reaches it as the root of the tree: Ads::of(clip).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/game_host.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/tween.hpp"
#include "shell/navigation.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace velmoss {

// The background loop repeats as long as the game runs.
inline constexpr int kLoopForever = 2147483647;

class Ads : public platform::Behaviour, public GameValues {
 public:
  Ads(platform::Clip& root, PlatformServices& services, MyVar& record);
  ~Ads() override;
  Ads(const Ads&) = delete;
  Ads& operator=(const Ads&) = delete;

  // The main game object of the tree a clip is in; null off the stage.
  static Ads* of(platform::Clip& c);

  PlatformServices& services;
  MyVar& myVar;
  platform::Clip& root() const { return *clip; }

  // Timers: the game clock and the advert countdown (0: not running).
  platform::TimerId gid = 0;
  platform::TimerId tInt = 0;

  // Sound: the background track once play has begun ("" before), its loop
  // and the channel of the last effect.
  std::string bgSndObj;
  platform::ChannelId bgChannel = 0;
  platform::ChannelId subSoundChannel = 0;

  // --- screens ---
  void playNow1();         // title: play
  void ttd();              // introduction: arm the next button
  void nxtpage();          // introduction: next
  void loadbtn_fun();      // title: continue
  void coomonfunscalls();  // first arrival in a wall view of a game
  void playNow();          // end screen: play again

  // --- input lock: one on/off state, the last call wins ---
  void DisabledFunc();
  void Disables() { DisabledFunc(); }
  void EnabledFunc();
  void Enables() { EnabledFunc(); }
  bool inputLocked() const;

  // --- navigation ---
  void Right_btnFun();
  void Left_btnFun();
  void Up_btnFun();
  void Down_btnFun() {}

  // --- clock and score ---
  void gametimer();
  void writeClock();

  // --- sound, pause panel and menu ---
  void playSound(const std::string& name);
  void soundFun_new();
  void BgonFun();
  void mutefun();
  void mutTween();
  void clsFun();  // the pause panel's close control
  void menubtnFun();
  void menuTween();
  void menuEnd();
  // Sets up a panel of sound toggles (`bg_snd`, `e_snd`; in the pause panel
  // also `cls` and `rateBtn`).
  void setUpToggles(platform::Clip& panel, bool pausePanel);

  // --- life cycle and network gate ---
  void handleActivate();
  void handleDeactivate();
  void onResume();
  void handleKeys(int key);
  void isConnectionOn();
  void onNetwork_ChangeHandler() { isConnectionOn(); }
  void nExitFun();   // the exit button
  void okBtnFun();   // the no-network notice's OK

  // --- saved game ---
  void saveFun();
  void loadFun();
  void resetvaribl() { GameValues::resetvaribl(); }

  // --- adverts, rating and hint ---
  void initAds();
  void timerFun();
  void restartCountdown();
  void showSmartBanner();
  void destroyAd();
  void rateNowFun();
  void walk_fun();

  // --- inventory strip ---
  void inventrys();
  void SticktextFun();
  void BluetextFun();
  void BatterytextFun();
  void YellowtextFun();
  void GreentextFun();

  // A one-shot delay that is dropped if the game object is gone by then.
  platform::TimerId after(double ms, std::function<void()> fn);
  // Wraps a deferred step so that it does nothing once the game object is gone.
  std::function<void()> guarded(std::function<void()> fn) const;

 private:
  void startUpFrame();
  void titleFrame();
  void introFrame();
  void arrival(int frame);
  void endFrame();
  void installLifecycle();
  void setUpRatingPrompt();
  void setUpVideoAdverts();
  void armRateButton();
  void move(Arrow arrow);
  void layOutInventory();
  void startBackgroundLoop();
  void writeAllCounts();
  // The advert-break clip `nMc` while it stands at "adv", and its inner
  // animation `ins` then; null otherwise.
  platform::ClipPtr runningBreak() const;
  platform::ClipPtr runningBreakInner() const;
  // Slides the root's panel `name` with input off; `done` ends it (at once
  // when there is no such panel).
  void slidePanel(const char* name, std::vector<platform::PropTarget> to, double seconds,
                  void (Ads::*done)());

  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  // Counts the network holds; a delayed notice belongs to one hold.
  unsigned holdNumber_ = 0;
};

// Registers the behaviours of the game shell's clips on the library.
void installShell(PlatformServices& services, MyVar& record);

}  // namespace velmoss
