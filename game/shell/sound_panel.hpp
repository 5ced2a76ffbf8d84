#pragma once
// Sound: effects, the one background loop, the pause panel `mute_bg` with its
// two toggles, the second set of toggles `SoundToggles` and the menu panel.
#include <string>
#include <vector>
#include "context/context.hpp"

#include "platform/core/clip.hpp"
#include "platform/os/audio.hpp"

namespace velmoss {

// The background loop repeats as long as the game runs.
inline constexpr int kLoopForever = 2147483647;

class SoundPanel {
 public:
  // What the sound and its panels work with: the root with the panels, the
  // audio service, the mute flags and what holds the music, the input lock,
  // the panels' rating buttons.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    const MyVar& record;
    GameValues& values;
    InputLock& input;
    RatingButtons& rating;
  };
  explicit SoundPanel(const Context& context) : c_(context) {}

  void playSound(const std::string& name);
  // The background loop from its beginning when play begins. There is only
  // ever one: a loop still playing is stopped first.
  void startBackgroundLoop();
  void soundFun_new();
  void BgonFun();

  void mutefun();
  void clsFun();  // the pause panel's close control
  void mutTween();
  void menubtnFun();
  void menuTween();
  void menuEnd();
  // Sets up a panel of sound toggles (`bg_snd`, `e_snd`; in the pause panel
  // also `cls` and `rateBtn`).
  void setUpToggles(platform::Clip& panel, bool pausePanel);

  // The background track once play has begun ("" before), its loop and the
  // channel of the last effect.
  const std::string& bgSndObj() const { return bgSndObj_; }
  platform::ChannelId bgChannel() const { return bgChannel_; }
  platform::ChannelId subSoundChannel() const { return subSoundChannel_; }

 private:
  void playLoop();
  // Slides the root's panel `name` with input off; `done` ends it (at once
  // when there is no such panel).
  void slidePanel(const char* name, std::vector<platform::PropTarget> to, platform::Seconds duration,
                  void (SoundPanel::*done)());

  Context c_;
  std::string bgSndObj_;
  platform::ChannelId bgChannel_ = 0;
  platform::ChannelId subSoundChannel_ = 0;
};

}  // namespace velmoss
