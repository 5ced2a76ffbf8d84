#include "services/hint.hpp"

#include "platform/host/game_host.hpp"
#include "state/my_var.hpp"

namespace velmoss {

using platform::EventType;
using platform::InputEvent;
using platform::VideoAdEvent;

Hint::~Hint() {
  // The advert services outlive the game object.
  if (handlerSet_) c_.services.adverts.setVideoHandler(nullptr);
}

void Hint::setUp() {
  const auto& set = c_.services.settings;
  cur_app_id = set.get("adverts.videoAppId");
  cur_video_zone = set.get("adverts.videoZone");
  auto& adverts = c_.services.adverts;
  if (!adverts.videoSupported()) return;
  adverts.setVideoHandler([this](const VideoAdEvent& e) { handleInterstitialEvent(e); });
  handlerSet_ = true;
  adverts.configureVideo(cur_app_id, cur_video_zone);
}

void Hint::arm() {
  if (auto offer = c_.root.find("watch_vid")) offer->visible = false;
  c_.root.at("walk_btn").on(EventType::Tap, "walk_fun", [this](InputEvent&) { walk_fun(); });
}

void Hint::walk_fun() {
  c_.root.at("watch_vid").visible = true;
  c_.record.Hint_clicked = true;
  c_.services.audio.stopAll();
}

void Hint::accept() {
  c_.record.yes_Clicked = true;
  playVideo();
}

void Hint::decline() {
  c_.record.no_Clicked = true;
  playVideo();
}

void Hint::playVideo() {
  MyVar& var = c_.record;
  auto& adverts = c_.services.adverts;
  if (var.yes_Clicked) {
    var.yes_Clicked = false;
    // The offer stays either way: the network's answer or the decline takes it away.
    if (adverts.videoSupported() && !var.screenDismiss) {
      if (!var.monVal) adverts.requestVideo(cur_video_zone);
    } else if (var.screenDismiss) {
      openVideoPage();
    }
  } else if (var.no_Clicked) {
    var.no_Clicked = false;
    if (auto offer = c_.root.find("watch_vid")) offer->visible = false;
    var.Hint_clicked = false;
    c_.sounds.soundFun_new();
  }
}

void Hint::handleInterstitialEvent(const VideoAdEvent& event) {
  if (event.carriesAdvert) {
    zoneStr = event.zone;
    if (event.zone == cur_video_zone) interstitialVideoAd = event.zone;
  } else {
    zoneStr = event.zone;
  }
  MyVar& var = c_.record;
  switch (event.kind) {
    case VideoAdEvent::Kind::RequestFilled:
      if (interstitialVideoAd) c_.services.adverts.showVideo(*interstitialVideoAd);
      break;
    case VideoAdEvent::Kind::Closed:
      if (var.screenDismiss) break;
      var.screenDismiss = true;
      closeOffer();
      break;
    case VideoAdEvent::Kind::RequestNotFilled:
      // The next acceptance asks for a video advert again.
      if (var.Hint_clicked) closeOffer();
      break;
    case VideoAdEvent::Kind::Other:
      break;
  }
}

void Hint::closeOffer() {
  c_.record.no_Clicked = false;
  if (auto offer = c_.root.find("watch_vid")) offer->visible = false;
  c_.record.Hint_clicked = false;
  // The music comes back when the player returns from the page.
  openVideoPage();
}

void Hint::openVideoPage() { c_.services.browser.open(c_.services.settings.get("url.walkthroughVideo")); }

void Hint::walk() {
  c_.sounds.playSound("Button");
  c_.services.browser.open(c_.services.settings.get("url.walkthrough"));
}

}  // namespace velmoss
