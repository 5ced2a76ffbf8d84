#pragma once
// The application's life cycle as the system reports it: activation and
// deactivation, the invoke notice, key presses, keeping the screen awake and
// leaving. The window (or the headless runner) sends the notices.
#include <functional>
#include <string>

namespace platform {

class Lifecycle {
 public:
  std::function<void()> onActivate, onDeactivate, onInvoke;
  std::function<void(int key)> onKey;
  void activate() {
    if (onActivate) onActivate();
  }
  void deactivate() {
    if (onDeactivate) onDeactivate();
  }
  void invoke() {
    if (onInvoke) onInvoke();
  }
  void key(int k) {
    if (onKey) onKey(k);
  }
  void setKeepAwake(bool on) {
    keepAwake_ = on;
    if (onKeepAwake) onKeepAwake(on);
  }
  bool keepAwake() const { return keepAwake_; }
  std::function<void(bool)> onKeepAwake;
  // Leaving the application. A host that cannot be left from within (a page
  // in the browser: the player closes the tab) says so; exit() then does
  // nothing, and the game shows no control to leave.
  void exit() {
    if (canQuit_) exitRequested_ = true;
  }
  bool exitRequested() const { return exitRequested_; }
  bool canQuit() const { return canQuit_; }
  void setCanQuit(bool can) { canQuit_ = can; }
  // Full screen, where the host can switch to it: the window sets these
  // (a page only where the browser allows it). Unset, the game offers none.
  std::function<void()> onToggleFullscreen;
  std::function<bool()> isFullscreen;
  bool canFullscreen() const { return static_cast<bool>(onToggleFullscreen); }
  void toggleFullscreen() {
    if (onToggleFullscreen) onToggleFullscreen();
  }
  bool fullscreen() const { return isFullscreen && isFullscreen(); }
  static std::string architecture();  // the processor's name, as uname reports it
 private:
  bool keepAwake_ = false;
  bool exitRequested_ = false;
  bool canQuit_ = true;
};

}  // namespace platform
