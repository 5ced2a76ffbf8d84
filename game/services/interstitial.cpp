/*
 * Hands interstitial requests to the adverts service: a new load reads its unit from the settings,
 * a pending one needs banner support too.
 */
#include "services/interstitial.hpp"

#include "platform/host/game_host.hpp"

namespace velmoss {

void Interstitial::showInterstitialAd() {
  services_.adverts.loadInterstitial(services_.settings.get("adverts.interstitialUnit"), true);
}

void Interstitial::showPendingInterstitial() {
  auto& adverts = services_.adverts;
  if (adverts.bannerSupported() && adverts.interstitialReady()) adverts.showInterstitial();
}

}  // namespace velmoss
