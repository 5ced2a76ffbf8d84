#include "shell/screens.hpp"

#include <chrono>

#include "shell/ads.hpp"
#include "shell/navigation.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;

void Screens::attach(Clip& root) {
  root.setFrameAction(kStartUpFrame, [this] { startUpFrame(); });
  root.setFrameAction(kTitleLabel, [this] { titleFrame(); });
  root.setFrameAction(kIntroLabel, [this] { introFrame(); });
  root.setFrameAction(kEndLabel, [this] { endFrame(); });
}

void Screens::startUpFrame() {
  // The start-up values first, so that the first network check's answer is
  // the one that stands.
  ads_.startUpValues();
  ads_.gate().startUp();
  ads_.busySign().startUp();
  ads_.root().stop();
}

void Screens::titleFrame() {
  Clip& root = ads_.root();
  root.stop();
  ads_.rating().arm(root.at("rateBtn"));
  ads_.EnabledFunc();
  root.at("BlackTween1").visible = false;
  root.at("play_btn").on(EventType::Press, "playNow1", [this](InputEvent&) { playNow1(); });
  // Another game holds the save folder: told before anything is played.
  if (!ads_.services.store.saving()) ads_.saveNotice().show();
  Clip& load = root.at("loadbtn");
  load.visible = false;
  if (canContinue(ads_.services.store)) {
    load.visible = true;
    load.on(EventType::Tap, "loadbtn_fun", [this](InputEvent&) { loadbtn_fun(); });
  }
}

void Screens::playNow1() {
  Clip& root = ads_.root();
  ads_.playSound("button");
  ads_.myVar.bgf = 1;
  root.at("play_btn").off(EventType::Press, "playNow1");
  ads_.Disables();
  ads_.services.store.clear();
  root.at("BlackTween1").visible = true;
  // The introduction's pictures are made ready while the cover comes (its
  // frame lets the foresight go).
  if (platform::Stage* stage = root.stage())
    stage->foresee(kForeseenView, root.foreseeFrame(kIntroLabel), platform::Transform{});
  root.after(100ms, [&root] { root.at("BlackTween1").gotoAndPlay(2); });
}

void Screens::loadbtn_fun() {
  ads_.myVar.monopen = true;
  ads_.gametimeStart = true;
  ads_.countdown().restart();
  ads_.showSmartBanner();
  ads_.loadFun();
  // Only a wall view is ever saved; anything else found there means "main".
  const WallView* view = ads_.navigation().viewAtFrame(ads_.myVar.lastFrame);
  if (!view) view = ads_.house().firstView();
  if (view) ads_.root().gotoAndStop(view->label);
  // The countdown's text stands on the wall views: it shows the saved count.
  ads_.countdown().showCount();
}

void Screens::introFrame() {
  ads_.root().stop();
  if (platform::Stage* stage = ads_.root().stage()) stage->forget(kForeseenView);
  ads_.rating().arm(ads_.root().at("rateBtn"));
  ads_.root().after(800ms, [this] { ttd(); });
}

void Screens::ttd() {
  ads_.root().at("BlackTween1").visible = false;
  ads_.root().at("next_btn").on(EventType::Press, "nxtpage", [this](InputEvent&) { nxtpage(); });
}

void Screens::nxtpage() {
  Clip& root = ads_.root();
  ads_.playSound("button");
  ads_.myVar.monopen = true;
  root.at("next_btn").off(EventType::Press, "nxtpage");
  ads_.gametimeStart = true;
  ads_.Disables();
  root.at("BlackTween1").visible = true;
  ads_.myVar.bgf = 2;
  ads_.initAds();
  ads_.showSmartBanner();
  // The first wall view's pictures are made ready while the cover comes
  // (its arrival lets the foresight go).
  const View* first = ads_.house().firstView();
  if (platform::Stage* stage = root.stage(); stage && first)
    stage->foresee(kForeseenView, root.foreseeFrame(first->label), platform::Transform{});
  root.after(100ms, [&root] { root.at("BlackTween1").gotoAndPlay(2); });
}

void Screens::coomonfunscalls() {
  if (ads_.once) return;
  Clip& root = ads_.root();
  root.at("BlackTween").visible = false;
  ads_.once = true;
  ads_.clock().start();
  ads_.sound().startBackgroundLoop();
  root.at("mute_btn").on(EventType::Press, "mutefun", [this](InputEvent&) { ads_.mutefun(); });
  root.at("Right_btn").on(EventType::Press, "Right_btnFun", [this](InputEvent&) { ads_.Right_btnFun(); });
  root.at("Left_btn").on(EventType::Press, "Left_btnFun", [this](InputEvent&) { ads_.Left_btnFun(); });
  root.at("Down_btn").on(EventType::Press, "Down_btnFun", [this](InputEvent&) { ads_.Down_btnFun(); });
  ads_.myVar.HitClip = false;
  ads_.clock().writeClock();
  ads_.showSmartBanner();
  // The held slots stand on their markers at once, with their counts.
  ads_.strip().layOutAtOnce();
  ads_.counters().writeAll();
  ads_.inventrys();
  ads_.hint().arm();
}

void Screens::endFrame() {
  Clip& root = ads_.root();
  root.stop();
  ads_.rating().arm(root.at("rateBtn"));
  ads_.clock().stop();
  ads_.countdown().stop();
  ads_.gametimeStart = false;
  ads_.services.audio.stopAll();
  ads_.destroyAd();
  root.at("total_txt").setText(std::to_string(ads_.score));
  root.at("again_btn").on(EventType::Press, "playNow", [this](InputEvent&) { playNow(); });
}

void Screens::playNow() {
  ads_.resetvaribl();
  ads_.myVar.reset_fun();
  ads_.services.store.clear();
  ads_.gametimeStart = false;
  ads_.root().gotoAndStop(kTitleLabel);
}

}  // namespace velmoss
