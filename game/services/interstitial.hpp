#pragma once
// The interstitial that ends an advert break.
namespace velmoss {

class Ads;

class Interstitial {
 public:
  explicit Interstitial(Ads& ads) : ads_(ads) {}
  // Asks for an interstitial that shows itself once loaded. A request the
  // network refuses (another one still loading or showing) is dropped.
  void showInterstitialAd();
  // Shows an interstitial loaded earlier, if one is ready.
  void showPendingInterstitial();

 private:
  Ads& ads_;
};

}  // namespace velmoss
