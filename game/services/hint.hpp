#pragma once
// The hint: the button `walk_btn` opens the offer `watch_vid`; accepting it
// plays a video advert and, when that is closed (or the network has none to
// give), opens the walkthrough video page in the browser. Once a video advert
// has been closed in this game, accepting opens the page at once. While the
// offer shows the music is silent and the advert countdown waits.
#include <optional>
#include <string>

#include "context/context.hpp"
#include "platform/core/clip.hpp"
#include "platform/sim/adverts.hpp"

namespace velmoss {


class Hint {
 public:
  // What the hint works with: the offer on the root, the advert and browser
  // services, the record's hint flags, the sounds.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    MyVar& record;
    Sounds& sounds;
  };
  explicit Hint(const Context& context) : c_(context) {}
  ~Hint();
  Hint(const Hint&) = delete;
  Hint& operator=(const Hint&) = delete;

  // At construction of the game object: if the video network is supported,
  // its events go to handleInterstitialEvent and it is configured with the
  // application id and the video zone id (from the settings).
  void setUp();
  // Hides the offer and arms `walk_btn` (on tap) with walk_fun.
  void arm();

  void walk_fun();
  void playVideo();
  void handleInterstitialEvent(const platform::VideoAdEvent& event);
  // The offer's buttons: accept and decline.
  void accept();
  void decline();
  // The written walkthrough page.
  void walk();

  std::string cur_app_id, cur_video_zone;
  // The advert object last reported for the video zone (held by its zone id).
  std::optional<std::string> interstitialVideoAd;
  std::string zoneStr;  // the zone id carried by the last event

 private:
  void closeOffer();
  void openVideoPage();
  Context c_;
  bool handlerSet_ = false;
};

}  // namespace velmoss
