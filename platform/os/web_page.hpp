#pragma once
// The services of a page in the browser (the browser build only): the page's
// life cycle from its visibility, the network from navigator.onLine, outside
// pages through the browser's own window, and sound that waits for the
// player's first touch. Each follows what the browser tells the page, through
// event listeners that call back into the game at once: a page that goes
// away may get no later turn of the loop.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/audio.hpp"
#include "platform/os/browser.hpp"
#include "platform/os/lifecycle.hpp"
#include "platform/os/network.hpp"

namespace platform {

// The page counts as active while it is shown: visible, not frozen and not
// being left (pagehide). Hiding, freezing and leaving deactivate, showing it
// again activates; only changes are told. While active the screen is kept
// awake when the game asks for it (a screen wake lock).
class PageLifecycle {
 public:
  // Follows the page from now on; activates at once when it is shown.
  explicit PageLifecycle(Lifecycle& life);
  ~PageLifecycle();
  PageLifecycle(const PageLifecycle&) = delete;
  PageLifecycle& operator=(const PageLifecycle&) = delete;

  void shown(bool visible);  // what the page's events say
  bool active() const { return state_ == 1; }

 private:
  Lifecycle& life_;
  std::function<void(bool)> previousKeepAwake_;
  int state_ = -1;  // 1 active, 0 not, -1 not told yet
};

// One interface, "browser", active while navigator.onLine says so; the
// online and offline events send the change notice.
class BrowserNetwork : public Network {
 public:
  BrowserNetwork();
  ~BrowserNetwork() override;
  std::optional<std::vector<NetInterface>> interfaces() override;
  void changed() { notifyChange(); }
};

// Opens safe http(s) pages in a new browser window. Asked for before the
// browser counts the touch as the player's gesture (on a press), the page
// opens as the touch ends, so that no popup blocker stops it.
class PageBrowser : public Browser {
 public:
  bool open(const std::string& url) override;
};

// The mixer's sound, held back until the browser lets the page play: until
// the player's first touch nothing sounds. A looped sound asked for before
// then (the music) starts when sound does; a sound played once is let go,
// its moment past, so that nothing comes out in a heap on the first touch.
class PageAudio : public Audio {
 public:
  explicit PageAudio(std::string assetDir);

  ChannelId play(const std::string& name, int repeats = 0) override;
  void stopAll() override;
  void stop(ChannelId ch) override;
  bool isPlaying(const std::string& name) const override;
  bool channelPlaying(ChannelId ch) const override;

  // Starts what waited, once the browser lets sound out (call every turn).
  void poll();
  bool unlocked() const { return unlocked_; }
  // The sounds waiting for the first touch, by name.
  std::vector<std::string> waiting() const;

 private:
  SdlAudio mixer_;
  bool unlocked_ = false;
  struct Waiting {
    std::string name;
    int repeats;
  };
  std::map<ChannelId, Waiting> waiting_;
  std::map<ChannelId, ChannelId> onMixer_;  // ours -> the mixer's
  ChannelId next_ = 1;
};

}  // namespace platform
