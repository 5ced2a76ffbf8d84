/*
 * Carries browser events and permissions into the game's platform interfaces. Listeners set up in
 * the EM_JS functions call the two exported C functions, which pass the news to whichever object
 * is registered in the file-level pointers. Constructors register the object before they start
 * listening, and destructors take it out again. Sound takes another path: nothing announces that
 * it may start, so PageAudio asks on poll() and on each play(), and hands out its own channel
 * numbers, which stay valid when a waiting sound moves to the mixer.
 */
#include "platform/os/web_page.hpp"

#include <emscripten.h>

#include <algorithm>

namespace platform {

namespace {
// Null while no such object lives. The page's visibility listeners are never removed, so an event
// can arrive after the object is gone and is then dropped.
PageLifecycle* lifecycleShown = nullptr;
BrowserNetwork* networkShown = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void velmoss_page_shown(int visible) {
  if (lifecycleShown) lifecycleShown->shown(visible != 0);
}
EMSCRIPTEN_KEEPALIVE void velmoss_network_changed() {
  if (networkShown) networkShown->changed();
}
}

// ---------------------------------------------------------------------------
// Life cycle.

// clang-format off
EM_JS(int, velmoss_watch_page, (), {
  var frozen = false, leaving = false;
  var tell = function () {
    // All three conditions must hold: a page that resumes from a freeze while still hidden reports
    // 0. Repeated reports are harmless, since shown() drops an unchanged state.
    Module['_velmoss_page_shown'](document.visibilityState === 'visible' && !frozen && !leaving ? 1 : 0);
  };
  document.addEventListener('visibilitychange', tell);
  document.addEventListener('freeze', function () { frozen = true; tell(); });
  document.addEventListener('resume', function () { frozen = false; tell(); });
  window.addEventListener('pagehide', function () { leaving = true; tell(); });
  window.addEventListener('pageshow', function () { leaving = false; tell(); });
  return document.visibilityState === 'visible' ? 1 : 0;
});
// clang-format on

// The screen wake lock, asked for again whenever the page is shown (the
// browser lets it go when the page is hidden).
// clang-format off
EM_JS(void, velmoss_keep_awake, (int on, int shown), {
  var w = Module['velmossWake'] || (Module['velmossWake'] = { lock: null });
  if (on && shown) {
    if (w.lock || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then(function (l) {
      w.lock = l;
      // The comparison keeps a late release of an old lock from wiping out a newer one.
      l.addEventListener('release', function () { if (w.lock === l) w.lock = null; });
    }, function () {});
  } else if (w.lock) {
    var l = w.lock;
    w.lock = null;
    l.release().catch(function () {});
  }
});
// clang-format on

PageLifecycle::PageLifecycle(Lifecycle& life) : life_(life), previousKeepAwake_(life.onKeepAwake) {
  lifecycleShown = this;
  life_.onKeepAwake = [this](bool on) {
    // A wish made while the page is hidden requests no lock; shown() passes it on when the page
    // returns.
    velmoss_keep_awake(on ? 1 : 0, active() ? 1 : 0);
    if (previousKeepAwake_) previousKeepAwake_(on);
  };
  shown(velmoss_watch_page() != 0);
}

PageLifecycle::~PageLifecycle() {
  // A newer object may have registered since; its registration must survive this one's end.
  if (lifecycleShown == this) lifecycleShown = nullptr;
  life_.onKeepAwake = previousKeepAwake_;
}

void PageLifecycle::shown(bool visible) {
  const int now = visible ? 1 : 0;
  if (now == state_) return;
  // Hidden before it was ever shown: nothing was active to stop.
  const bool first = state_ == -1;
  // Set before the calls below, so that active() already gives the new answer if activate() leads
  // back into the keep-awake handler.
  state_ = now;
  velmoss_keep_awake(life_.keepAwake() ? 1 : 0, now);
  if (visible)
    life_.activate();
  else if (!first)
    life_.deactivate();
}

// ---------------------------------------------------------------------------
// Network.

// clang-format off
EM_JS(void, velmoss_watch_online, (int on), {
  var tell = function () { Module['_velmoss_network_changed'](); };
  var f = on ? 'addEventListener' : 'removeEventListener';
  var w = Module['velmossOnline'] || (Module['velmossOnline'] = tell);
  window[f]('online', w);
  window[f]('offline', w);
});
// clang-format on

// clang-format off
EM_JS(int, velmoss_online, (), { return navigator.onLine === false ? 0 : 1; });
// clang-format on

BrowserNetwork::BrowserNetwork() {
  networkShown = this;
  velmoss_watch_online(1);
}

BrowserNetwork::~BrowserNetwork() {
  // Removal needs the very function that was added, which is why the script keeps the first one in
  // Module.
  velmoss_watch_online(0);
  if (networkShown == this) networkShown = nullptr;
}

std::optional<std::vector<NetInterface>> BrowserNetwork::interfaces() {
  return std::vector<NetInterface>{{"browser", velmoss_online() != 0}};
}

// ---------------------------------------------------------------------------
// Outside pages.

// clang-format off
EM_JS(void, velmoss_open_outside, (const char* address), {
  var url = UTF8ToString(address);
  var open = function () { window.open(url, '_blank', 'noopener,noreferrer'); };
  var activation = navigator.userActivation;
  if (!activation || activation.isActive || !Module['velmossAtGesture']) open();
  else Module['velmossAtGesture'](open);
});
// clang-format on

bool PageBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) return false;
  // The script copies the address at once, so a delayed opening does not depend on `url`. True
  // therefore means handed over, not that a window appeared.
  velmoss_open_outside(url.c_str());
  return true;
}

// ---------------------------------------------------------------------------
// Sound.

// clang-format off
EM_JS(int, velmoss_sound_allowed, (), {
  var sdl = Module['SDL2'];
  return sdl && sdl.audioContext && sdl.audioContext.state === 'running' ? 1 : 0;
});
// clang-format on

PageAudio::PageAudio(std::string assetDir) : mixer_(std::move(assetDir)) {}

void PageAudio::poll() {
  if (unlocked_ || !velmoss_sound_allowed()) return;
  unlocked_ = true;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // The caller's number is kept: if 3 was waiting and the mixer answers 7, stop(3) now reaches
  // channel 7.
  for (auto& [ours, w] : waiting) onMixer_[ours] = mixer_.play(w.name, w.repeats);
}

ChannelId PageAudio::play(const std::string& name, int repeats) {
  poll();
  // Used up even when the play fails: if 5 is refused, the caller gets 0 and the next play takes
  // 6.
  const ChannelId ours = next_++;
  if (unlocked_) {
    const ChannelId mixed = mixer_.play(name, repeats);
    if (!mixed) return 0;
    // Plays that have ended are forgotten now and then.
    if (onMixer_.size() >= 64)
      std::erase_if(onMixer_, [this](const auto& p) { return !mixer_.channelPlaying(p.second); });
    // Added after the sweep, which drops only ended plays, so the map can pass 64 while all of
    // them still sound.
    onMixer_[ours] = mixed;
  } else {
    if (repeats <= 0) return 0;  // its moment has passed by the time sound can start
    waiting_[ours] = {name, repeats};
  }
  return ours;
}

void PageAudio::stopAll() {
  waiting_.clear();
  mixer_.stopAll();
}

void PageAudio::stop(ChannelId ch) {
  waiting_.erase(ch);
  auto it = onMixer_.find(ch);
  if (it != onMixer_.end()) mixer_.stop(it->second);
}

bool PageAudio::isPlaying(const std::string& name) const {
  for (const auto& [ours, w] : waiting_)
    if (w.name == name) return true;
  return mixer_.isPlaying(name);
}

bool PageAudio::channelPlaying(ChannelId ch) const {
  if (waiting_.count(ch)) return true;
  auto it = onMixer_.find(ch);
  return it != onMixer_.end() && mixer_.channelPlaying(it->second);
}

std::vector<std::string> PageAudio::waiting() const {
  std::vector<std::string> out;
  // Ordered by channel number, thus by time of request; a name asked for twice appears twice.
  for (const auto& [ours, w] : waiting_) out.push_back(w.name);
  return out;
}

}  // namespace platform
