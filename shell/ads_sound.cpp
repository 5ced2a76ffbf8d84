// Sound: effects, the background loop, the pause panel with its two toggles,
// the second set of toggles and the menu panel.
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

// Where the pause panel and the menu panel rest.
constexpr double kPausePanelOpenY = 0;
constexpr double kPausePanelClosedY = -650;
constexpr double kMenuOpenY = 0;
constexpr double kMenuClosedY = -590;

// A toggle shows frame 1 with its sound on and frame 2 muted.
int toggleFrame(bool muted) { return muted ? 2 : 1; }

}  // namespace

// A muted effect is dropped, not queued, and subSoundChannel then keeps the channel of the last
// effect that did play.
void Ads::playSound(const std::string& name) {
  if (ef_mut) return;
  subSoundChannel = services.audio.play(name);
}

void Ads::startBackgroundLoop() {
  bgSndObj = "bgSound";
  bgChannel = services.audio.play(bgSndObj, kLoopForever);
}

// Restarts the loop only when none of the reasons for silence holds. Callers clear their own
// reason first: onResume resets timedeactive before calling, or this would return without playing.
void Ads::soundFun_new() {
  if (bgSndObj.empty()) return;
  if (!gametimeStart || timedeactive || myVar.monVal || myVar.Hint_clicked || bg_mut) return;
  // Without this a loop still running would sound together with the new one. It cuts off effects
  // too.
  services.audio.stopAll();
  bgChannel = services.audio.play(bgSndObj, kLoopForever);
}

void Ads::BgonFun() {
  if (!bgSndObj.empty()) bgChannel = services.audio.play(bgSndObj, kLoopForever);
  root().at("mute_bg/bg_snd").gotoAndStop(1);
}

void Ads::setUpToggles(Clip& panel, bool pausePanel) {
  Clip* bg = &panel.at("bg_snd");
  Clip* fx = &panel.at("e_snd");
  for (Clip* c : {bg, fx}) {
    c->inputEnabled = true;
    c->buttonMode = true;
  }
  bg->gotoAndStop(toggleFrame(bg_mut));
  fx->gotoAndStop(toggleFrame(ef_mut));

  // The first tap sets bg_mut and shows frame 2; the next clears it and shows frame 1. BgonFun
  // sets the pause panel's toggle itself, so only the other panel's toggle needs its frame set
  // here.
  bg->on(EventType::Tap, "bg_snd", [this, bg, pausePanel](InputEvent&) {
    if (!bg_mut) {
      bg_mut = true;
      services.audio.stopAll();
      bg->gotoAndStop(toggleFrame(true));
    } else {
      bg_mut = false;
      if (!pausePanel) bg->gotoAndStop(toggleFrame(false));
      BgonFun();
    }
  });
  // Only the flag changes: an effect already sounding plays on, and playSound obeys the flag from
  // the next one.
  fx->on(EventType::Tap, "e_snd", [this, fx](InputEvent&) {
    ef_mut = !ef_mut;
    fx->gotoAndStop(toggleFrame(ef_mut));
  });

  if (!pausePanel) return;
  Clip& cls = panel.at("cls");
  cls.inputEnabled = true;
  cls.buttonMode = true;
  cls.on(EventType::Tap, "clsFun", [this](InputEvent&) { clsFun(); });
  panel.at("rateBtn").on(EventType::Press, "rateNowFun", [this](InputEvent&) { rateNowFun(); });
}

// Input is switched off before the slide, so each function passed as `done` has to call
// EnabledFunc, as mutTween and menuEnd do. With no such panel on the stage, `done` runs at once;
// otherwise the controls would stay disabled.
void Ads::slidePanel(const char* name, std::vector<platform::PropTarget> to, double seconds,
                     void (Ads::*done)()) {
  DisabledFunc();
  auto panel = root().find(name);
  if (!panel) return (this->*done)();
  services.engine.tweens.to(panel, std::move(to), seconds, guarded([this, done] { (this->*done)(); }));
}

void Ads::mutefun() {
  // A second call while the panel is open does nothing until clsFun clears mutStart.
  if (mutStart) return;
  mutStart = true;
  gametimePause = true;
  // The toggles show the mute flags as they are now.
  if (auto panel = root().find("mute_bg")) {
    setUpToggles(*panel, true);
    panel->at("cls").gotoAndStop(1);
  }
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelOpenY}}, 0.2, &Ads::mutTween);
}

void Ads::clsFun() {
  root().at("mute_bg/cls").gotoAndStop(2);
  mutStart = false;
  gametimePause = false;
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelClosedY}}, 0.8, &Ads::mutTween);
}

void Ads::mutTween() { EnabledFunc(); }

void Ads::menubtnFun() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuOpenY}}, 0.5, &Ads::menuEnd);
}

void Ads::menuTween() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuClosedY}}, 0.5, &Ads::menuEnd);
}

void Ads::menuEnd() { EnabledFunc(); }

}  // namespace velmoss
