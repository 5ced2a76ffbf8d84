#pragma once
// The game's window: an SDL2 window that shows the stage stretched to fill
// it exactly (the aspect ratio is not kept; the stage's top left is the
// window's top left), feeds the engine real time and turns the window's
// events into touches, key presses and activation notices.
//
//   std::string error;
//   auto window = platform::Window::open({.width = 960, .height = 640,
//                                         .assetDir = dir}, &error);
//   if (!window) { std::cerr << error << "\n"; return 1; }
//   return window->run(engine, lifecycle,
//                      [&] { return adverts.overlay(); },
//                      [&](platform::Point p) { return adverts.tap(p); });
//
// Keys: F11 switches between a window and full screen (desktop size), as
// Lifecycle::toggleFullscreen does while the window runs; F12
// writes a screenshot of the stage at its design size to the current
// directory (velmoss-YYYYmmdd-HHMMSS.png). Every other key press goes to
// Lifecycle::key as an SDL key code.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/overlay.hpp"
#include "platform/os/lifecycle.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Cursor;
union SDL_Event;

namespace platform {

class Renderer;
class StageCanvas;

// How the window draws: SDL's software renderer, or an accelerated one
// (OpenGL and the like). Auto takes the accelerated one only where the
// system shows a graphics processor and its driver is not itself a
// software rasteriser: where OpenGL runs on the processor, the software
// renderer draws this game's flat shapes at less cost, in a third of the
// memory and with a quicker start.
enum class RendererChoice { Auto, Software, Accelerated };

struct WindowOptions {
  int width = 960, height = 640;  // window size in screen points
  bool fullscreen = false;        // start full screen (desktop size)
  std::string title = "velmoss";
  std::string assetDir;  // pictures and fonts for the renderer
  RendererChoice renderer = RendererChoice::Auto;
  // Print on stdout "first-frame T" when the first frame is shown (T: the
  // wall clock in nanoseconds since 1970), "frame MS" for every turn of the
  // loop that showed a frame and "prepare MS" for one that only made
  // rasters ready (MS: the milliseconds the turn took) and "presented N"
  // once a second (N: frames shown so far), for scripts that measure the
  // window.
  bool traceFrames = false;
  // Whether focus and minimising make the application active and inactive.
  // A page in the browser follows its visibility instead (web_lifecycle).
  bool followFocus = true;
  // F11 calls this instead of switching the window itself (a page goes full
  // screen through the browser, inside the key's gesture).
  std::function<void()> toggleFullscreen;
  std::function<bool()> fullscreenShown;  // whether it is full screen now, with toggleFullscreen
  // Whether the drawing area is the window's size times the screen's pixel
  // ratio (SDL's high-DPI window). A page sizes its canvas's backing store
  // itself, so its window size is already in pixels.
  bool highDpi = true;
  // Bytes of pictures off the screen and drawing made ahead that the
  // renderer may keep (Renderer::setKeptMemory; 0: its default).
  std::size_t keptMemory = 0;
};

// Whether the application counts as active, followed from the window's
// focus and minimised state. Active means focused and not minimised. It
// starts out unknown: the first focus the window gets activates it, and a
// first loss of focus or minimising deactivates it. Only changes are
// reported, never the same notice twice in a row.
class ActivityTracker {
 public:
  enum class Change { None, Activate, Deactivate };
  Change focus(bool gained);
  Change minimised(bool on);  // false: restored
  // Leaving the application: deactivation unless already inactive.
  Change leave();
  // 1 active, 0 inactive, -1 not known yet.
  int state() const { return reported_; }

 private:
  Change update(bool fromLoss);
  bool focused_ = false, minimised_ = false;
  int reported_ = -1;
};

// Window coordinates (points) to stage coordinates when a stage of
// stageW x stageH is stretched over a window of windowW x windowH.
Point windowToStage(double wx, double wy, int windowW, int windowH, int stageW, int stageH);

class Window {
 public:
  using OverlayFn = std::function<std::vector<OverlayItem>()>;
  using OverlayTapFn = std::function<bool(Point)>;

  // Opens the window. Null, with a message in `error` that names the
  // --headless option, when no display is available or SDL cannot make a
  // window or renderer. Any video driver SDL is told to use through
  // SDL_VIDEODRIVER is used, the dummy one included.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Runs the game until the window is closed or the game leaves
  // (Lifecycle::exit). Each iteration: `perIteration`, the window's events,
  // the engine moved on by the real time since the last iteration (at most
  // 250 ms at once), then, when the stage and `overlay()` on top of it
  // would look different from the frame on the screen (RedrawGate) or the
  // window needs a frame (shown, uncovered, resized), they are drawn and
  // shown; then it waits for the next stage frame or the next event. Events pushed with
  // SDL_PushEvent from `perIteration` are handled in the same iteration.
  // Showing and hiding the window do not count as minimising.
  //
  // Touches: the mouse's left button is the single touch point, and so is
  // the first finger on a touch screen; others are ignored while it is down.
  // A press goes first to `overlayTap` (stage coordinates); when that takes
  // it, the game sees neither it nor its moves and release. Mouse moves
  // without a button still move the stage's pointer (hand cursor, drags).
  //
  // Lifecycle: Lifecycle::invoke() once at the start; activation and
  // deactivation as ActivityTracker reports them; keep-awake switches the
  // screen saver off and on; closing the window deactivates (unless already
  // inactive) before leaving, so that what the deactivation saves is kept.
  // Leaving through Lifecycle::exit() does not deactivate. Returns 0.
  int run(Engine& engine, Lifecycle& lifecycle, OverlayFn overlay = {}, OverlayTapFn overlayTap = {},
          std::function<void()> perIteration = {});

  // The same loop a turn at a time, for a host that calls back once a frame
  // (the browser): begin() takes run()'s arguments and sends the start's
  // notices, turn() is one iteration (false once the game leaves or the
  // window closes), idleMs() how long the loop may sleep before the next,
  // finish() what run() does after its last. handleEvents() runs only the
  // events part of a turn, for input that must be handled at once (inside
  // the browser's event, where a page may open a window or go full screen).
  void begin(Engine& engine, Lifecycle& lifecycle, OverlayFn overlay = {}, OverlayTapFn overlayTap = {},
             std::function<void()> perIteration = {});
  bool turn();
  double idleMs() const;
  void handleEvents();
  int finish();
  // The next turn draws a whole frame (the drawing area changed size).
  void requestRedraw();

  void setFullscreen(bool on);
  bool fullscreen() const;
  // Stage point to window point and back, for the window's current size.
  Point toStage(Point windowPoint, const Stage& stage) const;
  Point toWindow(Point stagePoint, const Stage& stage) const;
  bool handCursorShown() const { return lookShown_ == Stage::PointerLook::Hand; }
  // The pointer's look shown now: the arrow, the hand, or the waiting hand
  // (<assetDir>/images/cursors/waiting-hand.svg, its tip the hot spot; the
  // system's busy arrow where that picture cannot be read).
  Stage::PointerLook pointerLookShown() const { return lookShown_; }
  // Frames shown so far.
  std::uint64_t presentedFrames() const { return presented_; }
  // Where F12 last wrote a screenshot ("" if it has not).
  const std::string& lastScreenshot() const { return lastShot_; }

  SDL_Window* sdlWindow() const { return window_; }
  SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }

 private:
  Window() = default;
  struct Loop;
  void handle(const SDL_Event& ev, Loop& loop);
  void pressAt(Point p, Loop& loop);
  void moveAt(Point p, Loop& loop);
  void releaseAt(Point p, Loop& loop);
  void report(ActivityTracker::Change c, Lifecycle& life);
  void updateCursor(const Stage& stage);
  void writeScreenshot(const Stage& stage, const OverlayFn& overlay);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<StageCanvas> canvas_;  // for screenshots, made at the first
  std::string assetDir_;
  ActivityTracker activity_;
  Stage::PointerLook lookShown_ = Stage::PointerLook::Arrow;
  int cursorShown_ = -1;  // -1 unknown, 0 hidden, 1 shown
  // Where the pointer's look was last asked for, and when (SDL ticks): it
  // is asked again when the pointer moves, a frame is shown, the scene's
  // lock comes or goes, or a quarter of a second has passed (a button armed
  // without looking different).
  Point cursorAt_{-1e9, -1e9};
  std::uint64_t cursorAsked_ = 0;
  bool lockedAsked_ = false;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  SDL_Cursor* waitingHand_ = nullptr;
  std::string lastShot_;
  bool traceFrames_ = false;
  bool followFocus_ = true;
  std::function<void()> toggleFullscreen_;
  std::function<bool()> fullscreenShown_;
  std::uint64_t presented_ = 0;
  std::unique_ptr<Loop> loop_;
};

}  // namespace platform
