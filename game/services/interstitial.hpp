#pragma once
// The interstitial that ends an advert break.
namespace velmoss {

struct PlatformServices;

class Interstitial {
 public:
  explicit Interstitial(PlatformServices& services) : services_(services) {}
  // Asks for an interstitial that shows itself once loaded. A request the
  // network refuses (another one still loading or showing) is dropped.
  void showInterstitialAd();
  // Shows an interstitial loaded earlier, if one is ready.
  void showPendingInterstitial();

 private:
  PlatformServices& services_;
};

}  // namespace velmoss
