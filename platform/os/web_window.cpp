#include "platform/os/web_window.hpp"

#include <SDL.h>
#include <emscripten.h>

namespace platform {

namespace {
Window* pageWindow = nullptr;

void oneTurn(void*) {
  // The page cannot be left from within: a turn that says the game is over
  // changes nothing, and the next frame comes all the same.
  if (pageWindow) pageWindow->turn();
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void velmoss_canvas_size(int width, int height) {
  if (!pageWindow || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(pageWindow->sdlWindow(), width, height);
  pageWindow->requestRedraw();
}
EMSCRIPTEN_KEEPALIVE void velmoss_input_now() {
  if (pageWindow) pageWindow->handleEvents();
}
}

// Input handled at once: the canvas's own listeners (SDL's) queue the
// events; these, on the window, come after them in the same event and have
// the game take them. Work that needs the player's gesture (an outside page,
// full screen) and was asked for earlier, on the press, runs at the end of
// the touch, click or key.
// clang-format off
EM_JS(void, velmoss_watch_input, (), {
  var pending = [];
  Module['velmossAtGesture'] = function (fn) {
    pending.push({ fn: fn, until: Date.now() + 2000 });
  };
  var now = function () { Module['_velmoss_input_now'](); };
  var gesture = function () {
    now();
    var due = pending;
    pending = [];
    var t = Date.now();
    due.forEach(function (p) { if (p.until >= t) p.fn(); });
  };
  ['touchstart', 'touchmove', 'mousedown', 'mousemove'].forEach(function (type) {
    window.addEventListener(type, now, { passive: true });
  });
  ['touchend', 'touchcancel', 'mouseup', 'keydown', 'keyup', 'click'].forEach(function (type) {
    window.addEventListener(type, gesture, { passive: true });
  });
  var size = Module['velmossBacking'];
  if (size) Module['_velmoss_canvas_size'](size[0], size[1]);
});
// clang-format on

// clang-format off
EM_JS(void, velmoss_toggle_fullscreen, (), {
  var toggle = function () {
    var d = document;
    if (d.fullscreenElement || d.webkitFullscreenElement) {
      (d.exitFullscreen || d.webkitExitFullscreen).call(d);
      return;
    }
    var el = d.documentElement;
    var ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!ask) return;
    var p = ask.call(el, { navigationUI: 'hide' });
    if (p && p.catch) p.catch(function () {});
  };
  var activation = navigator.userActivation;
  if (!activation || activation.isActive || !Module['velmossAtGesture']) toggle();
  else Module['velmossAtGesture'](toggle);
});
// clang-format on

// clang-format off
EM_JS(int, velmoss_fullscreen_now, (), {
  return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
});
// clang-format on

// Phones that give a page no full screen (an iPhone's browser) say so.
// clang-format off
EM_JS(int, velmoss_fullscreen_allowed, (), {
  return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 1 : 0;
});
// clang-format on

void togglePageFullscreen() { velmoss_toggle_fullscreen(); }
bool pageFullscreen() { return velmoss_fullscreen_now() != 0; }

void runInPage(Window& window, Engine& engine, Lifecycle& lifecycle, Window::OverlayFn overlay,
               Window::OverlayTapFn overlayTap, std::function<void()> perTurn) {
  // A page that is left goes with its state; a quit from the browser (before
  // unloading) must not stop the loop of a page that stays.
  SDL_EventState(SDL_QUIT, SDL_IGNORE);
  // The page sizes the canvas; SDL must not size it after the page's box.
  SDL_SetWindowResizable(window.sdlWindow(), SDL_FALSE);
  pageWindow = &window;
  window.begin(engine, lifecycle, std::move(overlay), std::move(overlayTap), std::move(perTurn));
  if (!velmoss_fullscreen_allowed()) lifecycle.onToggleFullscreen = nullptr;
  velmoss_watch_input();
  emscripten_set_main_loop_arg(oneTurn, nullptr, 0, 0);
}

}  // namespace platform
