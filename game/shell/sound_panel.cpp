/*
 * Plays sound effects and one background music loop, and slides the pause and menu panels in and
 * out. The toggles write the mute flags in the shared GameValues, and playSound and soundFun_new
 * read them before starting anything. Each slide goes through slidePanel, which turns input off
 * and leaves it to mutTween or menuEnd to turn it on again. The track has no name until
 * startBackgroundLoop has run, so before that soundFun_new and BgonFun start no music.
 */
#include "shell/sound_panel.hpp"

#include <chrono>

#include "platform/host/game_host.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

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

// The mute flag only keeps new effects from starting; one already sounding plays on. While muted,
// subSoundChannel_ keeps the channel of the last effect that did play.
void SoundPanel::playSound(const std::string& name) {
  if (c_.values.ef_mut) return;
  subSoundChannel_ = c_.services.audio.play(name);
}

// Overwrites bgChannel_, the only handle on the loop, so a caller has to stop the old loop first.
// It also needs bgSndObj_ to be set and does not look at bg_mut itself.
void SoundPanel::playLoop() { bgChannel_ = c_.services.audio.play(bgSndObj_, kLoopForever); }

void SoundPanel::startBackgroundLoop() {
  // A loop started meanwhile (an activation during the fade into the first
  // wall view restarts the music) must not go on under the new one.
  c_.services.audio.stop(bgChannel_);
  // Set before playLoop, which plays whatever track is named here. The name is not cleared again,
  // so from now on soundFun_new and BgonFun may restart the music.
  bgSndObj_ = "bgSound";
  playLoop();
}

// Restarts the music only when nothing holds it any more. Any one hold is enough to keep it
// silent: if the hint offer closes while monVal is still set, the call returns without a sound.
void SoundPanel::soundFun_new() {
  if (bgSndObj_.empty()) return;
  if (!c_.values.gametimeStart || c_.values.timedeactive || c_.record.monVal || c_.record.Hint_clicked ||
      c_.values.bg_mut)
    return;
  // Ends running effects along with the old loop, so playLoop cannot leave two loops sounding
  // together.
  c_.services.audio.stopAll();
  playLoop();
}

// Called by the toggle handler after it has cleared bg_mut. It checks none of the holds that
// soundFun_new checks, only that a track has been named.
void SoundPanel::BgonFun() {
  if (!bgSndObj_.empty()) {
    c_.services.audio.stop(bgChannel_);  // one loop, from its beginning
    playLoop();
  }
  // This is the pause panel's toggle whichever panel was tapped, so both sets of toggles show the
  // music as on.
  c_.root.at("mute_bg/bg_snd").gotoAndStop(1);
}

// Runs again each time mutefun opens the pause panel. The handlers keep `this` and plain pointers
// to the toggle clips, so both must outlive the handlers.
void SoundPanel::setUpToggles(Clip& panel, bool pausePanel) {
  Clip* bg = &panel.at("bg_snd");
  Clip* fx = &panel.at("e_snd");
  for (Clip* c : {bg, fx}) {
    c->inputEnabled = true;
    c->buttonMode = true;
  }
  bg->gotoAndStop(toggleFrame(c_.values.bg_mut));
  fx->gotoAndStop(toggleFrame(c_.values.ef_mut));

  bg->on(EventType::Tap, "bg_snd", [this, bg, pausePanel](InputEvent&) {
    if (!c_.values.bg_mut) {
      c_.values.bg_mut = true;
      // Cuts effects that are sounding as well, although ef_mut stays as it was and the next
      // effect plays normally.
      c_.services.audio.stopAll();
      bg->gotoAndStop(toggleFrame(true));
    } else {
      c_.values.bg_mut = false;
      // In the pause panel BgonFun moves this same toggle to frame 1, so only the other set has to
      // do it here.
      if (!pausePanel) bg->gotoAndStop(toggleFrame(false));
      BgonFun();
    }
  });
  fx->on(EventType::Tap, "e_snd", [this, fx](InputEvent&) {
    c_.values.ef_mut = !c_.values.ef_mut;
    fx->gotoAndStop(toggleFrame(c_.values.ef_mut));
  });

  if (!pausePanel) return;
  Clip& cls = panel.at("cls");
  cls.inputEnabled = true;
  cls.buttonMode = true;
  cls.on(EventType::Tap, "clsFun", [this](InputEvent&) { clsFun(); });
  c_.rating.armRateButton(panel.at("rateBtn"));
}

// Calls `done` once on either path: at the end of the tween, or at once when the panel is absent
// or tweenTo answers false. Without that second path input would stay off, since only `done` turns
// it on again.
void SoundPanel::slidePanel(const char* name, std::vector<platform::PropTarget> to, platform::Seconds duration,
                            void (SoundPanel::*done)()) {
  c_.input.DisabledFunc();
  auto panel = c_.root.find(name);
  if (!panel || !panel->tweenTo(std::move(to), duration, [this, done] { (this->*done)(); })) (this->*done)();
}

void SoundPanel::mutefun() {
  // A second call while the panel is open would otherwise start another slide; clsFun clears the
  // flag.
  if (c_.values.mutStart) return;
  c_.values.mutStart = true;
  c_.values.gametimePause = true;
  // The toggles show the mute flags as they are now.
  if (auto panel = c_.root.find("mute_bg")) {
    setUpToggles(*panel, true);
    // clsFun leaves the close control on frame 2, so it is put back before the panel slides in.
    panel->at("cls").gotoAndStop(1);
  }
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelOpenY}}, 0.2s, &SoundPanel::mutTween);
}

// Ends the pause when the closing slide starts, not when it ends: the two flags are already false
// during the 0.8 s in which input is still off.
void SoundPanel::clsFun() {
  c_.root.at("mute_bg/cls").gotoAndStop(2);
  c_.values.mutStart = false;
  c_.values.gametimePause = false;
  slidePanel("mute_bg", {{Prop::X, 0}, {Prop::Y, kPausePanelClosedY}}, 0.8s, &SoundPanel::mutTween);
}

// Ends both the opening and the closing slide. It need not know which, because mutefun and clsFun
// set their flags before sliding.
void SoundPanel::mutTween() { c_.input.EnabledFunc(); }

// Unlike mutefun, opening the menu sets neither mutStart nor gametimePause, so those flags do not
// show play as paused.
void SoundPanel::menubtnFun() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuOpenY}}, 0.5s, &SoundPanel::menuEnd);
}

void SoundPanel::menuTween() {
  playSound("Button");
  slidePanel("menubg", {{Prop::Y, kMenuClosedY}}, 0.5s, &SoundPanel::menuEnd);
}

void SoundPanel::menuEnd() { c_.input.EnabledFunc(); }

}  // namespace velmoss
