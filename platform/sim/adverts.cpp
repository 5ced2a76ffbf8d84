/*
 * Plays the part of advert services with small state machines, shown as overlay items. An
 * interstitial goes from None through Loading and Ready to Shown, a video from Idle through
 * Requested and Loaded to Shown. Outside manual mode the waits run on timers, and each delayed
 * callback checks a generation number and the state before acting, so an outdated one does
 * nothing. Video events go through deliver(), which moves the state and then tells the handler.
 */
#include "platform/sim/adverts.hpp"

#include <algorithm>

namespace platform {

namespace {

// Light, so that the strip reads as something laid over the room, not part of it.
const Color kBannerFill{232, 228, 214, 245};
const Color kBannerText{40, 40, 48, 255};
const Color kCardFill{24, 28, 48, 255};
const Color kVideoFill{0, 0, 0, 255};
const Color kCloseFill{220, 220, 220, 255};
const Color kCloseText{20, 20, 20, 255};

}  // namespace

SimulatedAdverts::SimulatedAdverts(Timers& timers, Browser& browser, AdvertOptions options, double width, double height)
    : timers_(timers), browser_(browser), opt_(std::move(options)), w_(width), h_(height) {}

SimulatedAdverts::~SimulatedAdverts() {
  // The callbacks hold `this`, so none may fire once the object is gone.
  for (TimerId id : pending_) timers_.cancel(id);
}

void SimulatedAdverts::later(Millis delay, std::function<void()> fn) {
  // Timers that have already fired are forgotten here, so the list does not grow with every
  // request.
  std::erase_if(pending_, [this](TimerId id) { return !timers_.active(id); });
  pending_.push_back(timers_.after(delay, std::move(fn)));
}

Rect SimulatedAdverts::bannerRect() const {
  // On a 960 x 640 stage the strip is 640 wide at x 160, y 580; a stage narrower than 640 is
  // filled from side to side.
  double bw = std::min(640.0, w_);
  return {(w_ - bw) / 2, h_ - 60, bw, 60};
}

Rect SimulatedAdverts::closeButtonRect() const { return {w_ - 80, 20, 60, 60}; }

// Later items lie on top. tap() tests the same order backwards, so the two must change together.
std::vector<OverlayItem> SimulatedAdverts::overlay() const {
  std::vector<OverlayItem> out;
  if (bannerShown_) out.push_back({"banner", bannerRect(), kBannerFill, "Advert", kBannerText});
  if (inter_ == Interstitial::Shown) {
    out.push_back({"interstitial", {0, 0, w_, h_}, kCardFill, "Advert"});
    out.push_back({"interstitial.close", closeButtonRect(), kCloseFill, "X", kCloseText});
  }
  if (video_ == Video::Shown) {
    out.push_back({"video", {0, 0, w_, h_}, kVideoFill, "Video advert"});
    out.push_back({"video.close", closeButtonRect(), kCloseFill, "X", kCloseText});
  }
  return out;
}

bool SimulatedAdverts::tap(Point p) {
  // Top first: the video card, the interstitial card, then the banner.
  if (video_ == Video::Shown) {
    // In manual mode the button does nothing, as the script sends the closing event, but the touch
    // is still taken.
    if (closeButtonRect().contains(p) && !opt_.manual) closeVideo();
    return true;
  }
  if (inter_ == Interstitial::Shown) {
    if (closeButtonRect().contains(p)) closeInterstitial();
    return true;
  }
  if (bannerShown_ && bannerRect().contains(p)) {
    ++counts_.bannerTaps;
    return true;
  }
  return false;
}

// ---- Banner and interstitial ----

bool SimulatedAdverts::bannerSupported() const { return opt_.banner || opt_.interstitial; }

void SimulatedAdverts::showBanner() {
  if (!opt_.banner) return;
  // Counted even when unfilled: the count is of requests, not of banners seen.
  ++counts_.bannerShows;
  if (opt_.fill) bannerShown_ = true;
}

void SimulatedAdverts::destroyBanner() {
  if (!opt_.banner) return;
  ++counts_.bannerDestroys;
  bannerShown_ = false;
}

void SimulatedAdverts::loadInterstitial(const std::string& unitId, bool showOnLoad) {
  // A Ready interstitial does not block a new load; it is given up for the new one.
  if (!bannerSupported() || !opt_.interstitial || inter_ == Interstitial::Loading || inter_ == Interstitial::Shown) {
    ++counts_.interstitialRefused;
    return;
  }
  ++counts_.interstitialLoads;
  unit_ = unitId;
  inter_ = Interstitial::Loading;
  std::uint64_t gen = ++loadGen_;
  if (opt_.manual) {
    // The load ends within this call, so the interstitial may already be showing on return.
    finishLoad(showOnLoad);
    return;
  }
  later(Millis(opt_.interstitialDelayMs), [this, gen, showOnLoad] {
    if (gen == loadGen_ && inter_ == Interstitial::Loading) finishLoad(showOnLoad);
  });
}

// `fill` is read when the load ends, so a setFill() during the delay still decides the outcome.
// Unfilled returns to None, which allows another load.
void SimulatedAdverts::finishLoad(bool showOnLoad) {
  if (!opt_.fill) {
    inter_ = Interstitial::None;
    return;
  }
  inter_ = Interstitial::Ready;
  if (showOnLoad) showInterstitial();
}

void SimulatedAdverts::showInterstitial() {
  if (inter_ != Interstitial::Ready) return;
  ++counts_.interstitialShows;
  inter_ = Interstitial::Shown;
}

void SimulatedAdverts::closeInterstitial() {
  // The advert is used up: showing one again takes a new load.
  if (inter_ == Interstitial::Shown) inter_ = Interstitial::None;
}

// ---- Video ----

void SimulatedAdverts::configureVideo(const std::string& appId, const std::string& zoneId) {
  if (!opt_.video) return;
  configured_ = true;
  appId_ = appId;
  zone_ = zoneId;
}

void SimulatedAdverts::requestVideo(const std::string& zoneId) {
  // A request made while another waits, or while a video is loaded, replaces it; only a showing
  // video blocks it.
  if (!opt_.video || !configured_ || video_ == Video::Shown) return;
  ++counts_.videoRequests;
  requestedZone_ = zoneId;
  video_ = Video::Requested;
  std::uint64_t gen = ++videoGen_;
  if (opt_.manual) return;  // the script answers
  later(Millis(opt_.videoAnswerDelayMs), [this, gen, zoneId] {
    if (gen != videoGen_ || video_ != Video::Requested) return;
    deliver(opt_.fill ? VideoAdEvent::Kind::RequestFilled : VideoAdEvent::Kind::RequestNotFilled, zoneId);
  });
}

void SimulatedAdverts::showVideo(const std::string& zoneId) {
  // Only the zone that was filled can be shown, and only once for each fill.
  if (video_ != Video::Loaded || zoneId != loadedZone_) return;
  ++counts_.videoShows;
  video_ = Video::Shown;
  // Keeps an earlier show's timer from closing this video. From a fresh start, request, fill and
  // show make 1, 2 and 3, closing makes 4, and the next show gets 7, so a timer holding 3 no
  // longer matches.
  std::uint64_t gen = ++videoGen_;
  if (opt_.manual) return;
  later(Millis(opt_.videoLengthMs), [this, gen] {
    if (gen == videoGen_ && video_ == Video::Shown) closeVideo();
  });
}

// Goes through deliver() so that the handler hears of the closing, whether by tap or by timer.
void SimulatedAdverts::closeVideo() { deliver(VideoAdEvent::Kind::Closed, loadedZone_); }

void SimulatedAdverts::deliver(VideoAdEvent::Kind kind, const std::string& zone) {
  std::string z = !zone.empty() ? zone : !requestedZone_.empty() ? requestedZone_ : zone_;
  // Move the simulated network first: the handler may show the advert at once.
  switch (kind) {
    case VideoAdEvent::Kind::RequestFilled:
      // A fill is accepted without a request, so a script can load a video directly; a showing
      // video is left as it is.
      if (video_ != Video::Shown) {
        video_ = Video::Loaded;
        loadedZone_ = z;
        // The new number voids an answer still waiting on its timer.
        ++videoGen_;
      }
      break;
    case VideoAdEvent::Kind::RequestNotFilled:
      if (video_ == Video::Requested) {
        video_ = Video::Idle;
        ++videoGen_;
      }
      break;
    case VideoAdEvent::Kind::Closed:
      if (video_ == Video::Shown) {
        video_ = Video::Idle;
        ++videoGen_;
      }
      break;
    case VideoAdEvent::Kind::Other: break;
  }
  // Sent even when the state did not move, for instance a closing with no video showing.
  send(kind, z);
}

void SimulatedAdverts::send(VideoAdEvent::Kind kind, const std::string& zone) {
  ++counts_.videoEvents;
  const bool advert = kind == VideoAdEvent::Kind::RequestFilled || kind == VideoAdEvent::Kind::Closed;
  if (handler_) handler_(VideoAdEvent{kind, zone, advert});
}

// ---- Rating prompt ----

void SimulatedAdverts::createRatingPrompt(const RatingPromptSetup& setup) {
  if (!opt_.rating) return;
  // Copies only the setup part of the prompt; `created` lies outside it and is set next.
  static_cast<RatingPromptSetup&>(rating_) = setup;
  rating_.created = true;
}

void SimulatedAdverts::ratingLaunched() {
  if (opt_.rating) ++counts_.ratingLaunches;
}

void SimulatedAdverts::openRatingPage() {
  if (!opt_.rating) return;
  // Counts only the pages the browser agreed to open.
  if (browser_.open(opt_.ratingPage)) ++counts_.ratingPagesOpened;
}

}  // namespace platform
