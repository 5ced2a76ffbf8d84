#include "services/hint.hpp"

#include "shell/ads.hpp"

namespace velmoss {

using platform::EventType;
using platform::InputEvent;
using platform::VideoAdEvent;

Hint::~Hint() {
  // The advert services outlive the game object.
  if (handlerSet_) ads_.services.adverts.setVideoHandler(nullptr);
}

void Hint::setUp() {
  const auto& set = ads_.services.settings;
  cur_app_id = set.get("adverts.videoAppId");
  cur_video_zone = set.get("adverts.videoZone");
  auto& adverts = ads_.services.adverts;
  if (!adverts.videoSupported()) return;
  adverts.setVideoHandler([this](const VideoAdEvent& e) { handleInterstitialEvent(e); });
  handlerSet_ = true;
  adverts.configureVideo(cur_app_id, cur_video_zone);
}

void Hint::arm() {
  if (auto offer = ads_.root().find("watch_vid")) offer->visible = false;
  ads_.root().at("walk_btn").on(EventType::Tap, "walk_fun", [this](InputEvent&) { walk_fun(); });
}

void Hint::walk_fun() {
  ads_.root().at("watch_vid").visible = true;
  ads_.myVar.Hint_clicked = true;
  ads_.services.audio.stopAll();
}

void Hint::accept() {
  ads_.myVar.yes_Clicked = true;
  playVideo();
}

void Hint::decline() {
  ads_.myVar.no_Clicked = true;
  playVideo();
}

void Hint::playVideo() {
  MyVar& var = ads_.myVar;
  auto& adverts = ads_.services.adverts;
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
    if (auto offer = ads_.root().find("watch_vid")) offer->visible = false;
    var.Hint_clicked = false;
    ads_.soundFun_new();
  }
}

void Hint::handleInterstitialEvent(const VideoAdEvent& event) {
  if (event.carriesAdvert) {
    zoneStr = event.zone;
    if (event.zone == cur_video_zone) interstitialVideoAd = event.zone;
  } else {
    zoneStr = event.zone;
  }
  MyVar& var = ads_.myVar;
  switch (event.kind) {
    case VideoAdEvent::Kind::RequestFilled:
      if (interstitialVideoAd) ads_.services.adverts.showVideo(*interstitialVideoAd);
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
  ads_.myVar.no_Clicked = false;
  if (auto offer = ads_.root().find("watch_vid")) offer->visible = false;
  ads_.myVar.Hint_clicked = false;
  // The music comes back when the player returns from the page.
  openVideoPage();
}

void Hint::openVideoPage() { ads_.services.browser.open(ads_.services.settings.get("url.walkthroughVideo")); }

void Hint::walk() {
  ads_.playSound("Button");
  ads_.services.browser.open(ads_.services.settings.get("url.walkthrough"));
}

}  // namespace velmoss
