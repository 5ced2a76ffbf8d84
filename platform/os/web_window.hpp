#pragma once
// The game's window as a canvas of a page (the browser build only). The page
// lays the canvas out (its size on the page and its backing store, see
// web/page/page.js) and tells the game each new backing size; the game draws
// at that size. The loop runs a turn a browser frame and never blocks. Input
// is handled inside the browser's own event, so that what a tap does (an
// outside page, full screen) happens inside the player's gesture.
#include <functional>

#include "platform/os/window.hpp"

namespace platform {

// Runs `window`'s loop a turn a browser frame, from now on: returns at once,
// and the page keeps calling back (the window and everything the loop uses
// must live as long as the page). `perTurn` runs at the start of each turn.
// Full screen is offered (Lifecycle::toggleFullscreen) where the browser
// allows a page to go full screen.
void runInPage(Window& window, Engine& engine, Lifecycle& lifecycle, Window::OverlayFn overlay,
               Window::OverlayTapFn overlayTap, std::function<void()> perTurn);

// Asks the page to switch full screen on or off (inside the gesture under
// way, or the next one).
void togglePageFullscreen();
bool pageFullscreen();  // the page fills the screen now

}  // namespace platform
