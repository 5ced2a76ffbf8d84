#pragma once
// The platform services the game talks to, each a small interface with a real
// implementation (SDL, the operating system) and a headless twin for tests
// and play scripts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.hpp"

namespace platform {

// ---- Sound ----
using ChannelId = int;  // 0: nothing was played
class Audio {
 public:
  virtual ~Audio() = default;
  // Plays the library sound `name` once, or `repeats` more times after that
  // (up to 2147483647), on a channel of its own.
  virtual ChannelId play(const std::string& name, int repeats = 0) = 0;
  virtual void stopAll() = 0;
  virtual bool isPlaying(const std::string& name) const = 0;
  virtual bool channelPlaying(ChannelId ch) const = 0;
};

// ---- Network ----
struct NetInterface {
  std::string name;
  bool active = false;
  bool operator==(const NetInterface&) const = default;
};
class Network {
 public:
  virtual ~Network() = default;
  // The interfaces, loopback left out; nullopt when they cannot be listed.
  virtual std::optional<std::vector<NetInterface>> interfaces() = 0;
  // Called when the set of interfaces or their state changes.
  void setChangeHandler(std::function<void()> fn) { onChange_ = std::move(fn); }
  // Looks for a change now (the engine calls it on a light poll).
  virtual void poll() {}
 protected:
  void notifyChange() { if (onChange_) onChange_(); }
  std::function<void()> onChange_;
};

// ---- Application lifecycle ----
class Lifecycle {
 public:
  std::function<void()> onActivate, onDeactivate, onInvoke;
  std::function<void(int key)> onKey;
  void activate() { if (onActivate) onActivate(); }
  void deactivate() { if (onDeactivate) onDeactivate(); }
  void invoke() { if (onInvoke) onInvoke(); }
  void key(int k) { if (onKey) onKey(k); }
  void setKeepAwake(bool on) { keepAwake_ = on; if (onKeepAwake) onKeepAwake(on); }
  bool keepAwake() const { return keepAwake_; }
  std::function<void(bool)> onKeepAwake;
  void exit() { exitRequested_ = true; }
  bool exitRequested() const { return exitRequested_; }
  static std::string architecture();  // the processor's name, as uname reports it
 private:
  bool keepAwake_ = false;
  bool exitRequested_ = false;
};

// ---- Browser ----
// True for an http or https address that is safe to hand to the system.
bool isSafeWebAddress(const std::string& url);
class Browser {
 public:
  virtual ~Browser() = default;
  // Opens the page; refuses (false) anything but a safe http/https address.
  virtual bool open(const std::string& url) = 0;
};

// ---- Adverts and rating prompt (simulated: no advert network exists here) ----
struct VideoAdEvent {
  enum class Kind { RequestFilled, RequestNotFilled, Closed, Other } kind = Kind::Other;
  std::string zone;
};
// Something a simulated service draws over the stage (stage coordinates).
struct OverlayItem {
  std::string id;      // e.g. "banner", "interstitial.close"
  Rect rect;
  Color fill{0, 0, 0, 255};
  std::string text;
  Color textColor{255, 255, 255, 255};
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
  virtual void showBanner() = 0;      // screen-wide, bottom centre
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
  virtual void createRatingPrompt(const std::string& appId, const std::string& title,
                                  const std::string& message, const std::string& accept,
                                  const std::string& later, const std::string& refuse,
                                  int count1, int count2, int count3) = 0;
  virtual void ratingLaunched() = 0;
  virtual void openRatingPage() = 0;
};

}  // namespace platform
