#include "services/interstitial.hpp"

#include "shell/ads.hpp"

namespace velmoss {

void Interstitial::showInterstitialAd() {
  ads_.services.adverts.loadInterstitial(ads_.services.settings.get("adverts.interstitialUnit"), true);
}

void Interstitial::showPendingInterstitial() {
  auto& adverts = ads_.services.adverts;
  if (adverts.bannerSupported() && adverts.interstitialReady()) adverts.showInterstitial();
}

}  // namespace velmoss
