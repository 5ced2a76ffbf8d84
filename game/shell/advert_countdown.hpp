#pragma once
// The advert countdown and the banner. Every 480 seconds of unpaused play the
// advert clip `nMc` runs its break (it ends with an interstitial); the
// countdown stands still while play is paused, in the background, held by the
// network gate, while the hint offer shows and while a break runs. The banner
// is asked for anew whenever play begins.
#include <string>
#include "context/context.hpp"

#include "platform/core/clip.hpp"
#include "platform/core/timers.hpp"

namespace velmoss {

// What the countdown's text `txt1` says: the time to the next break in
// minutes and seconds ("Advert in 7:55"), never below 0:00.
std::string advertCountdownText(double seconds);

class AdvertCountdown {
 public:
  // What the countdown works with: the root's timer and count text, the
  // advert services, the flags that hold it.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    const MyVar& record;
    GameValues& values;
  };
  explicit AdvertCountdown(const Context& context) : c_(context) {}

  // A new game's countdown: 480 seconds, ticking every second.
  void initAds();
  // Stops the ticking and starts it again a full second from now; there is
  // only ever one countdown timer. The count itself is left as it is.
  void restart();
  void stop();
  // One tick of the countdown.
  void timerFun();
  // Shows the count in `txt1` (every tick does; so do the starts of play).
  void showCount();

  void showSmartBanner();
  void destroyAd();

  // The advert clip while its break runs (at "adv"), and its inner animation
  // `ins` then; null otherwise.
  platform::ClipPtr runningBreak() const;
  platform::ClipPtr runningBreakInner() const;

 private:
  Context c_;
  platform::TimerId tInt_ = 0;
};

}  // namespace velmoss
