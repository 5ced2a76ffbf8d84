#include "shell/sound_panel.hpp"

#include <chrono>

#include "shell/ads.hpp"

namespace velmoss {

using namespace std::chrono_literals;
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

void SoundPanel::playSound(const std::string& name) {
  if (ads_.ef_mut) return;
  subSoundChannel_ = ads_.services.audio.play(name);
}

void SoundPanel::playLoop() { bgChannel_ = ads_.services.audio.play(bgSndObj_, kLoopForever); }

void SoundPanel::startBackgroundLoop() {
  // A loop started meanwhile (an activation during the fade into the first
  // wall view restarts the music) must not go on under the new one.
  ads_.services.audio.stop(bgChannel_);
  bgSndObj_ = "bgSound";
  playLoop();
}

void SoundPanel::soundFun_new() {
  if (bgSndObj_.empty()) return;
  if (!ads_.gametimeStart || ads_.timedeactive || ads_.myVar.monVal || ads_.myVar.Hint_clicked || ads_.bg_mut)
    return;
  ads_.services.audio.stopAll();
  playLoop();
}

void SoundPanel::BgonFun() {
  if (!bgSndObj_.empty()) {
    ads_.services.audio.stop(bgChannel_);  // one loop, from its beginning
    playLoop();
  }
  ads_.root().at("mute_bg/bg_snd").gotoAndStop(1);
}

void SoundPanel::setUpToggles(Clip& panel, bool pausePanel) {
  Clip* bg = &panel.at("bg_snd");
  Clip* fx = &panel.at("e_snd");
  for (Clip* c : {bg, fx}) {
    c->inputEnabled = true;
    c->buttonMode = true;
  }
  bg->gotoAndStop(toggleFrame(ads_.bg_mut));
  fx->gotoAndStop(toggleFrame(ads_.ef_mut));

  bg->on(EventType::Tap, "bg_snd", [this, bg, pausePanel](InputEvent&) {
    if (!ads_.bg_mut) {
      ads_.bg_mut = true;
      ads_.services.audio.stopAll();
      bg->gotoAndStop(toggleFrame(true));
    } else {
      ads_.bg_mut = false;
      if (!pausePanel) bg->gotoAndStop(toggleFrame(false));
      BgonFun();
    }
  });
  fx->on(EventType::Tap, "e_snd", [this, fx](InputEvent&) {
    ads_.ef_mut = !ads_.ef_mut;
    fx->gotoAndStop(toggleFrame(ads_.ef_mut));
  });

  if (!pausePanel) return;
  Clip& cls = panel.at("cls");
  cls.inputEnabled = true;
  cls.buttonMode = true;
  cls.on(EventType::Tap, "clsFun", [this](InputEvent&) { clsFun(); });
  ads_.rating().arm(panel.at("rateBtn"));
}

void SoundPanel::slidePanel(const char* name, std::vector<platform::PropTarget> to, platform::Seconds duration,
                            void (SoundPanel::*done)()) {
  ads_.DisabledFunc();
  auto panel = ads_.root().find(name);
  if (!panel || !panel->tweenTo(std::move(to), duration, [this, done] { (this->*done)(); })) (this->*done)();
}

void SoundPanel::mutefun() {
  if (ads_.mutStart) return;
  ads_.mutStart = true;
  ads_.gametimePause = true;
  // The toggles show the mute flags as they are now.
  if (auto panel = ads_.root().find("mute_bg")) {
    setUpToggles(*panel, true);
    panel->at("cls").gotoAndStop(1);
  }
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelOpenY}}, 0.2s, &SoundPanel::mutTween);
}

void SoundPanel::clsFun() {
  ads_.root().at("mute_bg/cls").gotoAndStop(2);
  ads_.mutStart = false;
  ads_.gametimePause = false;
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelClosedY}}, 0.8s, &SoundPanel::mutTween);
}

void SoundPanel::mutTween() { ads_.EnabledFunc(); }

void SoundPanel::menubtnFun() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuOpenY}}, 0.5s, &SoundPanel::menuEnd);
}

void SoundPanel::menuTween() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuClosedY}}, 0.5s, &SoundPanel::menuEnd);
}

void SoundPanel::menuEnd() { ads_.EnabledFunc(); }

}  // namespace velmoss
