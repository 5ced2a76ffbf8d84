// The main game object: its construction, the screens from start-up to the
// end screen, the input lock, the clock and the saved game.
#include "shell/ads.hpp"

#include "shell/navigation.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

// The actions registered here drive the game: when the root reaches a frame, that screen's
// function runs.
Ads::Ads(Clip& rootClip, PlatformServices& s, MyVar& record) : services(s), myVar(record) {
  clip = &rootClip;
  rootClip.setFrameAction(kStartUpFrame, [this] { startUpFrame(); });
  rootClip.setFrameAction(kTitleFrame, [this] { titleFrame(); });
  rootClip.setFrameAction(kIntroFrame, [this] { introFrame(); });
  // The frame number is copied into the action, because the loop variable is gone by the time it
  // runs.
  for (const auto& view : wallViews())
    rootClip.setFrameAction(view.frame, [this, f = view.frame] { arrival(f); });
  rootClip.setFrameAction(kEndFrame, [this] { endFrame(); });
  setUpRatingPrompt();
  setUpVideoAdverts();
}

// Stops the two repeating timers. Delays made with after() are left to guarded(), whose test fails
// once life_ is destroyed.
Ads::~Ads() {
  services.engine.timers.cancel(gid);
  services.engine.timers.cancel(tInt);
}

Ads* Ads::of(Clip& c) { return c.top().behaviourAs<Ads>(); }

platform::TimerId Ads::after(double ms, std::function<void()> fn) {
  return services.engine.timers.after(ms, guarded(std::move(fn)));
}

// The wrapper holds a weak reference to life_, so it keeps nothing alive; when the object goes,
// the reference expires and fn is skipped. The current screen is not looked at: a delay begun on
// one screen still runs after the root has moved on.
std::function<void()> Ads::guarded(std::function<void()> fn) const {
  return [alive = std::weak_ptr<int>(life_), fn = std::move(fn)] {
    if (!alive.expired()) fn();
  };
}

// ---------------------------------------------------------------- input lock

void Ads::DisabledFunc() {
  root().inputEnabled = false;
  root().childrenInput = false;
}

void Ads::EnabledFunc() {
  root().inputEnabled = true;
  root().childrenInput = true;
}

// Either switch being off counts as locked, though the two functions above set both together.
bool Ads::inputLocked() const { return !root().inputEnabled || !root().childrenInput; }

// ------------------------------------------------------------------- screens

void Ads::startUpFrame() {
  // The start-up values first, so that the first network check's answer is
  // the one that stands.
  startUpValues();
  root().at("popUp").visible = false;
  root().at("popUp/okBtn").on(EventType::Tap, "okBtnFun", [this](InputEvent&) { okBtnFun(); });
  hasWifi = false;
  isConnectionOn();
  // The call above covers the state at start-up; later network changes repeat the same check.
  services.network.setChangeHandler(guarded([this] { onNetwork_ChangeHandler(); }));
  root().stop();
  installLifecycle();
}

void Ads::armRateButton() {
  root().at("rateBtn").on(EventType::Press, "rateNowFun", [this](InputEvent&) { rateNowFun(); });
}

void Ads::titleFrame() {
  root().stop();
  armRateButton();
  // The lock is one state shared by all screens, so one set elsewhere would otherwise carry over
  // to the title.
  EnabledFunc();
  root().at("BlackTween1").visible = false;
  root().at("play_btn").on(EventType::Press, "playNow1", [this](InputEvent&) { playNow1(); });
  Clip& load = root().at("loadbtn");
  // Hidden first, so that with nothing to continue the button neither shows nor gets its handler.
  load.visible = false;
  if (canContinue(services.store)) {
    load.visible = true;
    load.on(EventType::Tap, "loadbtn_fun", [this](InputEvent&) { loadbtn_fun(); });
  }
}

void Ads::playNow1() {
  playSound("button");
  myVar.bgf = 1;
  // Dropping the handler and locking input keep a second press from starting the game again during
  // the fade.
  root().at("play_btn").off(EventType::Press, "playNow1");
  Disables();
  services.store.clear();
  root().at("BlackTween1").visible = true;
  after(100, [this] { root().at("BlackTween1").gotoAndPlay(2); });
}

void Ads::loadbtn_fun() {
  myVar.monopen = true;
  // Restarts the timer without refilling timeCnt, which initAds does for a new game.
  gametimeStart = true;
  restartCountdown();
  showSmartBanner();
  loadFun();
  // Only a wall view is ever saved; anything else found there means "main".
  const int frame = wallViewByFrame(myVar.lastFrame) ? myVar.lastFrame : kFirstViewFrame;
  // The view's frame action takes over from here. loadFun has cleared `once`, so the first-arrival
  // set-up can run again.
  root().gotoAndStop(frame);
}

void Ads::introFrame() {
  root().stop();
  armRateButton();
  // The next button gets its handler in ttd, 800 ms after this screen appears.
  after(800, [this] { ttd(); });
}

void Ads::ttd() {
  root().at("BlackTween1").visible = false;
  root().at("next_btn").on(EventType::Press, "nxtpage", [this](InputEvent&) { nxtpage(); });
}

void Ads::nxtpage() {
  playSound("button");
  myVar.monopen = true;
  root().at("next_btn").off(EventType::Press, "nxtpage");
  gametimeStart = true;
  Disables();
  root().at("BlackTween1").visible = true;
  myVar.bgf = 2;
  initAds();
  showSmartBanner();
  after(100, [this] { root().at("BlackTween1").gotoAndPlay(2); });
}

void Ads::coomonfunscalls() {
  // `once` marks the set-up as done for this game; without it each further call would repeat the
  // wiring below and restart the clock.
  if (once) return;
  root().at("BlackTween").visible = false;
  once = true;
  // A clock still running must go first, or two would tick and each second would count twice.
  services.engine.timers.cancel(gid);
  gid = services.engine.timers.every(1000, guarded([this] { gametimer(); }));
  startBackgroundLoop();
  root().at("mute_btn").on(EventType::Press, "mutefun", [this](InputEvent&) { mutefun(); });
  root().at("Right_btn").on(EventType::Press, "Right_btnFun", [this](InputEvent&) { Right_btnFun(); });
  root().at("Left_btn").on(EventType::Press, "Left_btnFun", [this](InputEvent&) { Left_btnFun(); });
  root().at("Down_btn").on(EventType::Press, "Down_btnFun", [this](InputEvent&) { Down_btnFun(); });
  myVar.HitClip = false;
  // Shows the current time at once instead of after the first tick.
  writeClock();
  showSmartBanner();
  layOutInventory();
  writeAllCounts();
  inventrys();
  root().at("watch_vid").visible = false;
  root().at("walk_btn").on(EventType::Tap, "walk_fun", [this](InputEvent&) { walk_fun(); });
}

void Ads::layOutInventory() {
  Clip& content = root().at("pannals/content");
  // The position in `array` picks the marker and the value picks the slot: array[2] = 9 moves md9
  // to where nn2 stands.
  for (std::size_t a = 0; a < array.size(); ++a) {
    Clip& slot = content.at("md" + std::to_string(array[a]));
    const Clip& marker = content.at("nn" + std::to_string(a));
    slot.x = marker.x;
    slot.y = marker.y;
  }
}

void Ads::endFrame() {
  root().stop();
  armRateButton();
  services.engine.timers.cancel(gid);
  services.engine.timers.cancel(tInt);
  // 0 stands for a timer that is not running.
  gid = tInt = 0;
  gametimeStart = false;
  services.audio.stopAll();
  destroyAd();
  root().at("total_txt").setText(std::to_string(score));
  root().at("again_btn").on(EventType::Press, "playNow", [this](InputEvent&) { playNow(); });
}

void Ads::playNow() {
  resetvaribl();
  myVar.reset_fun();
  // The store is emptied before the jump, because titleFrame reads it to decide whether to show
  // the continue button.
  services.store.clear();
  gametimeStart = false;
  root().gotoAndStop(std::string(kTitleLabel));
}

// --------------------------------------------------------------- the clock

void Ads::gametimer() {
  ++timerunss;
  // Minutes are not split into hours: 125 seconds give 2 and 5, 3725 give 62 and 5.
  min = clockPart(timerunss / 60);
  sec = clockPart(timerunss % 60);
  score += kScorePerSecond;
  writeClock();
}

void Ads::writeClock() { root().at("tmt/timer_txt").setText(min + ":" + sec); }

// ---------------------------------------------------------- the saved game

void Ads::saveFun() {
  // Until coomonfunscalls has run for this game nothing is written, so an earlier save is not
  // overwritten.
  if (!once) return;
  writeSavedGame(myVar, *this, services.store);
}

void Ads::loadFun() {
  readSavedGame(myVar, *this, services.store);
  once = false;
}

}  // namespace velmoss
