#pragma once
// The hint: the button `walk_btn` opens the offer `watch_vid`; accepting it
// plays a video advert, and when that is closed (or the network has none to
// give) the hint is given. Once a video advert has been closed in this game,
// accepting gives it at once. While the offer shows the music is silent and
// the advert countdown waits.
//
// The hint is the next step of the way out from where the player stands:
// with the page setting url.walkthroughVideo empty, its card `hintCard`
// shows it in three levels revealed one tap at a time (`hint1` where to look,
// `hint2` what is needed, `hint3` what to do), and the arrow to the view to
// visit glows, then the close-up to open, until the step is done. With the
// setting naming a page, that page opens instead. "Read the walkthrough"
// (`walk`) shows, with url.walkthrough empty, the steps left a page at a time
// on `walkCard`; otherwise it opens that page.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/context.hpp"
#include "platform/core/clip.hpp"
#include "platform/sim/adverts.hpp"

namespace velmoss {

class Guide;

class Hint {
 public:
  // What the hint works with: the offer and the cards on the root, the
  // advert, browser and stage services, the record with its hint flags and
  // the held list, the house, the sounds.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    MyVar& record;
    Sounds& sounds;
    const GameValues& values;
    const House& house;
  };
  explicit Hint(const Context& context);
  ~Hint();
  Hint(const Hint&) = delete;
  Hint& operator=(const Hint&) = delete;

  // At construction of the game object: if the video network is supported,
  // its events go to handleInterstitialEvent and it is configured with the
  // application id and the video zone id (from the settings).
  void setUp();
  // Hides the offer and the cards and arms `walk_btn` (on tap) with walk_fun.
  void arm();

  void walk_fun();
  void playVideo();
  void handleInterstitialEvent(const platform::VideoAdEvent& event);
  // The offer's buttons: accept and decline.
  void accept();
  void decline();
  // The written walkthrough.
  void walk();

  // ---- in the game ----
  // The card of the next step, at the levels shown so far of it.
  void showCard();
  // The card's buttons: the next level, and away.
  void more();
  void closeCard();
  // The walkthrough's pages: back, on, away.
  void turnPage(int by);
  void closeWalkthrough();
  // The clip that glows to show the way, "" for none.
  const std::string& pointing() const { return glowing_; }

  std::string cur_app_id, cur_video_zone;
  // The advert object last reported for the video zone (held by its zone id).
  std::optional<std::string> interstitialVideoAd;
  std::string zoneStr;  // the zone id carried by the last event

 private:
  void closeOffer();
  // The hint itself: the page, or the card.
  void giveHint();
  void openVideoPage();
  bool inGame(const char* pageSetting) const;
  // The guide to this house, made when first asked for; null when the house
  // cannot be planned.
  const Guide* guide();
  // The glow follows the player until the step of the card is done.
  void follow();
  void glow(const std::string& path);
  void showLevels();
  void showPage();

  Context c_;
  bool handlerSet_ = false;
  std::unique_ptr<Guide> guide_;
  bool guideTried_ = false;
  // The step the card shows (an action's name), how many of its levels are
  // shown, and its three texts.
  std::string step_;
  int stepAt_ = 0;  // the seconds played when it was first shown
  int level_ = 0;
  std::vector<std::string> levels_;
  // What the glow last followed, to follow again only when it changes.
  std::string followed_;
  std::string glowing_;
  std::vector<std::string> walkLines_;
  int walkPage_ = 0;
};

}  // namespace velmoss
