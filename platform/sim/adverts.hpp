#pragma once
// Simulated advert services: no advert network exists here, so this stands in
// for one. It draws what a network would put on screen (a banner strip, an
// interstitial card, a video card) as overlay items and sends the video
// network's events.
//
// Windowed ("auto") mode runs on the engine's timers: an interstitial loads
// 800 ms after it is asked for, a video request is answered after 500 ms, and
// a video closes itself after 5 s or on a tap of its close button.
// Manual mode, for headless play: interstitials load at once and the video
// network's events come only from deliver() (the play script's
// `advert filled|unfilled|closed`).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/overlay.hpp"
#include "platform/core/timers.hpp"
#include "platform/os/browser.hpp"

namespace platform {

// An event of the video-advert network. It carries either an advert object
// (filled and closed: the advert, known by its zone id) or only the zone the
// request was for (not filled).
struct VideoAdEvent {
  enum class Kind { RequestFilled, RequestNotFilled, Closed, Other } kind = Kind::Other;
  std::string zone;
  bool carriesAdvert = false;
};
// What the app-rating prompt is created with, in the order it takes them:
// the store's id of the game, its texts, and three condition counts whose
// meaning is the prompt's own.
struct RatingPromptSetup {
  std::string appId, title, message, accept, later, refuse;
  int count1 = 0, count2 = 0, count3 = 0;
};

class Adverts {
 public:
  virtual ~Adverts() = default;
  // What is on screen now, bottom to top, for the renderer to draw over the stage.
  virtual std::vector<OverlayItem> overlay() const { return {}; }
  // A touch at a stage point; true when an advert took it (the game does not see it).
  virtual bool tap(Point) { return false; }
  // Banner and interstitial network.
  virtual bool bannerSupported() const = 0;
  virtual void showBanner() = 0;  // screen-wide, bottom centre
  virtual void destroyBanner() = 0;
  virtual bool bannerShown() const = 0;
  virtual void loadInterstitial(const std::string& unitId, bool showOnLoad) = 0;
  virtual bool interstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual bool interstitialShown() const = 0;
  virtual void closeInterstitial() = 0;
  // Video-advert network.
  virtual bool videoSupported() const = 0;
  virtual void setVideoHandler(std::function<void(const VideoAdEvent&)> fn) = 0;
  virtual void configureVideo(const std::string& appId, const std::string& zoneId) = 0;
  virtual void requestVideo(const std::string& zoneId) = 0;
  virtual void showVideo(const std::string& zoneId) = 0;
  virtual bool videoShown() const = 0;
  // App-rating prompt.
  virtual bool ratingSupported() const = 0;
  virtual void createRatingPrompt(const RatingPromptSetup& setup) = 0;
  virtual void ratingLaunched() = 0;
  virtual void openRatingPage() = 0;
};

struct AdvertOptions {
  bool banner = true;        // each service can be switched off: it then reports
  bool interstitial = true;  // itself unsupported (or, for the interstitial,
  bool video = true;         // refuses every load)
  bool rating = true;
  bool fill = true;        // false: every request goes unfilled
  bool manual = false;     // see above
  std::string ratingPage;  // the store's rating page of the game
  double interstitialDelayMs = 800;
  double videoAnswerDelayMs = 500;
  double videoLengthMs = 5000;
};

class SimulatedAdverts : public Adverts {
 public:
  // `timers` and `browser` must outlive it; sizes are the stage's design size.
  SimulatedAdverts(Timers& timers, Browser& browser, AdvertOptions options, double width = 960, double height = 640);
  ~SimulatedAdverts() override;
  SimulatedAdverts(const SimulatedAdverts&) = delete;
  SimulatedAdverts& operator=(const SimulatedAdverts&) = delete;

  std::vector<OverlayItem> overlay() const override;
  bool tap(Point p) override;

  // Banner and interstitial network. Supported while the banner or the
  // interstitial is switched on.
  bool bannerSupported() const override;
  void showBanner() override;
  void destroyBanner() override;
  bool bannerShown() const override { return bannerShown_; }
  // Refused (dropped) while another interstitial loads or shows, or when
  // interstitials are off.
  void loadInterstitial(const std::string& unitId, bool showOnLoad) override;
  bool interstitialReady() const override { return inter_ == Interstitial::Ready; }
  void showInterstitial() override;
  bool interstitialShown() const override { return inter_ == Interstitial::Shown; }
  void closeInterstitial() override;

  // Video-advert network. Requests and shows before configureVideo do nothing.
  bool videoSupported() const override { return opt_.video; }
  void setVideoHandler(std::function<void(const VideoAdEvent&)> fn) override { handler_ = std::move(fn); }
  void configureVideo(const std::string& appId, const std::string& zoneId) override;
  void requestVideo(const std::string& zoneId) override;
  void showVideo(const std::string& zoneId) override;
  bool videoShown() const override { return video_ == Video::Shown; }

  // App-rating prompt. It never offers itself; openRatingPage opens the
  // store's rating page in the browser.
  bool ratingSupported() const override { return opt_.rating; }
  void createRatingPrompt(const RatingPromptSetup& setup) override;
  void ratingLaunched() override;
  void openRatingPage() override;

  // ---- For play scripts and tests ----
  // Sends a video-network event now, whatever the mode, and moves the
  // simulated video to match: filled loads an advert for the zone, not filled
  // drops the request, closed takes a showing video off the screen. `zone`
  // defaults to the zone last requested, else the configured one.
  void deliver(VideoAdEvent::Kind kind, const std::string& zone = "");
  void setFill(bool fill) { opt_.fill = fill; }

  enum class Interstitial { None, Loading, Ready, Shown };
  enum class Video { Idle, Requested, Loaded, Shown };
  Interstitial interstitialState() const { return inter_; }
  Video videoState() const { return video_; }

  struct Counts {
    int bannerShows = 0, bannerDestroys = 0, bannerTaps = 0;
    int interstitialLoads = 0, interstitialRefused = 0, interstitialShows = 0;
    int videoRequests = 0, videoShows = 0, videoEvents = 0;
    int ratingLaunches = 0, ratingPagesOpened = 0;
  };
  const Counts& counts() const { return counts_; }

  struct RatingPrompt : RatingPromptSetup {
    bool created = false;
  };
  const RatingPrompt& ratingPrompt() const { return rating_; }
  const std::string& interstitialUnit() const { return unit_; }
  bool videoConfigured() const { return configured_; }
  const std::string& videoAppId() const { return appId_; }
  const std::string& videoZone() const { return zone_; }  // the configured zone
  const AdvertOptions& options() const { return opt_; }

  // Where things are drawn (stage coordinates).
  Rect bannerRect() const;
  Rect closeButtonRect() const;  // of the interstitial and of the video card

 private:
  void later(Millis delay, std::function<void()> fn);
  void finishLoad(bool showOnLoad);
  void send(VideoAdEvent::Kind kind, const std::string& zone);
  void closeVideo();

  Timers& timers_;
  Browser& browser_;
  AdvertOptions opt_;
  double w_, h_;
  std::vector<TimerId> pending_;  // its own delays, cancelled when it goes

  bool bannerShown_ = false;
  Interstitial inter_ = Interstitial::None;
  std::string unit_;
  std::uint64_t loadGen_ = 0;

  std::function<void(const VideoAdEvent&)> handler_;
  bool configured_ = false;
  std::string appId_, zone_;
  Video video_ = Video::Idle;
  std::string requestedZone_, loadedZone_;
  std::uint64_t videoGen_ = 0;  // a timer set for an older request or show does nothing

  RatingPrompt rating_;
  Counts counts_;
};

}  // namespace platform
