#include "platform/os/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/render/pictures.hpp"
#include "platform/render/redraw.hpp"
#include "platform/render/render.hpp"

namespace platform {

namespace {

// The hand over a button the scene will take once its lock ends: a grey hand
// drawn as a picture of the game's assets, its fingertip the hot spot; the
// system's busy arrow where the picture cannot be read (said on stderr).
constexpr int kWaitingHandSize = 32;
constexpr int kWaitingHandTipX = 13, kWaitingHandTipY = 2;

SDL_Cursor* waitingHandCursor(const std::string& assetDir) {
  if (assetDir.empty()) return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);  // a window with no pictures
  const std::string path = assetDir + "/images/cursors/waiting-hand.svg";
  std::string why;
  SDL_Cursor* c = nullptr;
  if (SDL_Surface* s = readPicture(path, kWaitingHandSize, &why)) {
    c = SDL_CreateColorCursor(s, kWaitingHandTipX, kWaitingHandTipY);
    if (!c) why = SDL_GetError();
    SDL_FreeSurface(s);
  }
  if (c) return c;
  std::fprintf(stderr, "velmoss: no waiting hand pointer from %s (%s): the busy arrow stands in\n", path.c_str(),
               why.c_str());
  return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
}

}  // namespace

// ---------------------------------------------------------------------------
// Activity.

ActivityTracker::Change ActivityTracker::focus(bool gained) {
  focused_ = gained;
  return update(!gained);
}

ActivityTracker::Change ActivityTracker::minimised(bool on) {
  minimised_ = on;
  return update(on);
}

ActivityTracker::Change ActivityTracker::leave() {
  if (reported_ == 0) return Change::None;
  reported_ = 0;
  return Change::Deactivate;
}

ActivityTracker::Change ActivityTracker::update(bool fromLoss) {
  if (focused_ && !minimised_) {
    if (reported_ == 1) return Change::None;
    reported_ = 1;
    return Change::Activate;
  }
  // Not active. A restore without focus says nothing while the state is
  // still unknown; a loss of focus or minimising says it is inactive.
  if (reported_ == 0 || (reported_ == -1 && !fromLoss)) return Change::None;
  reported_ = 0;
  return Change::Deactivate;
}

Point windowToStage(double wx, double wy, int windowW, int windowH, int stageW, int stageH) {
  if (windowW <= 0 || windowH <= 0) return {wx, wy};
  return {wx * stageW / windowW, wy * stageH / windowH};
}

// ---------------------------------------------------------------------------
// Opening and closing.

namespace {

// Whether the system shows a graphics processor to draw with. On Linux that
// is a device under /dev/dri; elsewhere one is taken to be there.
bool graphicsProcessorShown() {
  const char* soft = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (soft && *soft && std::string(soft) != "0") return false;
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

// Whether an accelerated renderer is OpenGL drawn by the processor after all
// (Mesa's llvmpipe, softpipe or swrast).
bool rasterisesInSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned kRenderer = 0x1F01;  // GL_RENDERER
  const unsigned char* text = getString ? getString(kRenderer) : nullptr;
  if (!text) return false;
  std::string which = reinterpret_cast<const char*>(text);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (which.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why + ". Run with --headless to play without a window.";
    return std::unique_ptr<Window>();
  };
  // The mouse is the touch point itself; touches must not come back as a
  // second mouse. Whether the screen may sleep is the game's keep-awake.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot open a window: no display is available (") + SDL_GetError() + ")");
  // With no display SDL falls back to drivers that show nothing; only take
  // one of those when it was asked for by name (SDL_VIDEODRIVER).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
      !(asked && std::string(asked) == driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot open a window: no display is available (DISPLAY and WAYLAND_DISPLAY are not set)");
  }

  std::unique_ptr<Window> w(new Window());
  w->assetDir_ = options.assetDir;
  w->traceFrames_ = options.traceFrames;
  w->followFocus_ = options.followFocus;
  w->toggleFullscreen_ = options.toggleFullscreen;
  w->fullscreenShown_ = options.fullscreenShown;
  // Shown once it can be drawn into: making an accelerated renderer may
  // build the window again.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = std::max(options.width, 1), height = std::max(options.height, 1);
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!w->window_) {
    std::string why = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  SDL_SetWindowMinimumSize(w->window_, 120, 80);
  bool accelerated = options.renderer == RendererChoice::Accelerated ||
                     (options.renderer == RendererChoice::Auto && graphicsProcessorShown());
  if (accelerated) {
    w->sdlRenderer_ = SDL_CreateRenderer(
        w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (w->sdlRenderer_ && options.renderer == RendererChoice::Auto && rasterisesInSoftware(w->sdlRenderer_)) {
      SDL_DestroyRenderer(w->sdlRenderer_);
      w->sdlRenderer_ = nullptr;
    }
  }
  if (!w->sdlRenderer_) {
    // Straight into the window's own pixels: without this SDL would first
    // try OpenGL for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!w->sdlRenderer_) w->sdlRenderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (!w->sdlRenderer_) {
    std::string why = std::string("cannot draw into the window (") + SDL_GetError() + ")";
    w.reset();  // closes the window and the video subsystem
    return fail(why);
  }
  w->renderer_ = std::make_unique<Renderer>(w->sdlRenderer_, options.assetDir);
  w->renderer_->setKeptMemory(options.keptMemory);
  // The software renderer draws into the window's own surface, which keeps
  // its pixels between frames: a frame need only redraw what changed.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(w->sdlRenderer_, &info) == 0 && info.name && std::string(info.name) == "software")
    w->renderer_->setKeepsPixels(true);
  // A picture too large to rasterise within a frame is made over several.
  w->renderer_->setProgressive(true);
  SDL_ShowWindow(w->window_);
  w->arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  w->hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  w->waitingHand_ = waitingHandCursor(options.assetDir);
  return w;
}

Window::~Window() {
  canvas_.reset();
  renderer_.reset();
  if (waitingHand_) SDL_FreeCursor(waitingHand_);
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

void Window::setFullscreen(bool on) {
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

Point Window::toStage(Point p, const Stage& stage) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return windowToStage(p.x, p.y, w, h, stage.width(), stage.height());
}

Point Window::toWindow(Point p, const Stage& stage) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (stage.width() <= 0 || stage.height() <= 0) return p;
  return {p.x * w / stage.width(), p.y * h / stage.height()};
}

// ---------------------------------------------------------------------------
// The loop.

struct Window::Loop {
  Loop(Engine& e, Lifecycle& l, OverlayFn o, OverlayTapFn t, std::function<void()> p)
      : engine(e), life(l), overlay(std::move(o)), overlayTap(std::move(t)), perIteration(std::move(p)) {}
  Engine& engine;
  Lifecycle& life;
  OverlayFn overlay;
  OverlayTapFn overlayTap;
  std::function<void()> perIteration;
  bool quit = false;     // leave the loop
  bool closing = false;  // because the window was closed
  bool redraw = true;
  enum class Owner { None, Mouse, Finger } owner = Owner::None;
  SDL_FingerID finger = 0;
  bool swallowed = false;  // the overlay took the touch under way
  std::function<void(bool)> previousKeepAwake;
  std::function<void()> previousToggle;
  std::function<bool()> previousIsFullscreen;
  double ticksPerMs = 1;
  Uint64 last = 0, nextTrace = 0;
  bool more = false;  // rasters for what comes next are still to be made
  RedrawGate gate;
};

void Window::report(ActivityTracker::Change c, Lifecycle& life) {
  if (c == ActivityTracker::Change::Activate)
    life.activate();
  else if (c == ActivityTracker::Change::Deactivate)
    life.deactivate();
}

void Window::pressAt(Point p, Loop& loop) {
  if (loop.overlayTap && loop.overlayTap(p)) {
    loop.swallowed = true;
    return;
  }
  loop.swallowed = false;
  loop.engine.stage.press(p);
}

void Window::moveAt(Point p, Loop& loop) {
  if (loop.swallowed) return;
  loop.engine.stage.move(p);
}

void Window::releaseAt(Point p, Loop& loop) {
  if (loop.swallowed) {
    loop.swallowed = false;
    return;
  }
  loop.engine.stage.release(p);
}

void Window::handle(const SDL_Event& ev, Loop& loop) {
  Stage& stage = loop.engine.stage;
  switch (ev.type) {
    case SDL_QUIT: loop.quit = loop.closing = true; break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (followFocus_) report(activity_.focus(true), loop.life);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (followFocus_) report(activity_.focus(false), loop.life);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          if (followFocus_) report(activity_.minimised(true), loop.life);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (followFocus_) report(activity_.minimised(false), loop.life);
          loop.redraw = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: loop.redraw = true; break;
        case SDL_WINDOWEVENT_CLOSE: loop.quit = loop.closing = true; break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      if (loop.owner != Loop::Owner::None) break;
      loop.owner = Loop::Owner::Mouse;
      pressAt(toStage({double(ev.button.x), double(ev.button.y)}, stage), loop);
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID || loop.owner == Loop::Owner::Finger) break;
      moveAt(toStage({double(ev.motion.x), double(ev.motion.y)}, stage), loop);
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      if (loop.owner != Loop::Owner::Mouse) break;
      loop.owner = Loop::Owner::None;
      releaseAt(toStage({double(ev.button.x), double(ev.button.y)}, stage), loop);
      break;
    case SDL_FINGERDOWN:
      if (loop.owner != Loop::Owner::None) break;
      loop.owner = Loop::Owner::Finger;
      loop.finger = ev.tfinger.fingerId;
      pressAt({ev.tfinger.x * double(stage.width()), ev.tfinger.y * double(stage.height())}, loop);
      break;
    case SDL_FINGERMOTION:
      if (loop.owner != Loop::Owner::Finger || ev.tfinger.fingerId != loop.finger) break;
      moveAt({ev.tfinger.x * double(stage.width()), ev.tfinger.y * double(stage.height())}, loop);
      break;
    case SDL_FINGERUP:
      if (loop.owner != Loop::Owner::Finger || ev.tfinger.fingerId != loop.finger) break;
      loop.owner = Loop::Owner::None;
      releaseAt({ev.tfinger.x * double(stage.width()), ev.tfinger.y * double(stage.height())}, loop);
      break;
    case SDL_KEYDOWN:
      if (ev.key.repeat) break;
      if (ev.key.keysym.sym == SDLK_F11) {
        loop.life.toggleFullscreen();
        loop.redraw = true;
      } else if (ev.key.keysym.sym == SDLK_F12) {
        writeScreenshot(stage, loop.overlay);
      } else {
        loop.life.key(static_cast<int>(ev.key.keysym.sym));
      }
      break;
    default: break;
  }
}

void Window::updateCursor(const Stage& stage) {
  int visible = stage.pointerVisible() ? 1 : 0;
  if (visible != cursorShown_) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = visible;
  }
  const Point at = stage.pointer();
  const Uint64 now = SDL_GetTicks64();
  const bool locked = stage.sceneLocked();
  if (at.x == cursorAt_.x && at.y == cursorAt_.y && locked == lockedAsked_ && now - cursorAsked_ < 250) return;
  cursorAt_ = at;
  cursorAsked_ = now;
  lockedAsked_ = locked;
  const Stage::PointerLook look = stage.pointerLook();
  if (look != lookShown_) {
    SDL_Cursor* c = look == Stage::PointerLook::Hand          ? hand_
                    : look == Stage::PointerLook::WaitingHand ? waitingHand_
                                                              : arrow_;
    if (c) SDL_SetCursor(c);
    lookShown_ = look;
  }
}

void Window::writeScreenshot(const Stage& stage, const OverlayFn& overlay) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "velmoss-%Y%m%d-%H%M%S", &tm);
  std::string name = std::string(stamp) + ".png";
  std::error_code ec;
  for (int k = 2; std::filesystem::exists(name, ec); ++k) name = std::string(stamp) + "-" + std::to_string(k) + ".png";
  std::string error;
  if (!canvas_) canvas_ = std::make_unique<StageCanvas>(assetDir_);
  if (canvas_->screenshot(stage, overlay ? overlay() : std::vector<OverlayItem>{}, name, &error)) {
    lastShot_ = name;
    std::fprintf(stderr, "velmoss: screenshot written to %s\n", name.c_str());
  } else {
    std::fprintf(stderr, "velmoss: no screenshot: %s\n", error.c_str());
  }
}

int Window::run(Engine& engine, Lifecycle& life, OverlayFn overlay, OverlayTapFn overlayTap,
                std::function<void()> perIteration) {
  begin(engine, life, std::move(overlay), std::move(overlayTap), std::move(perIteration));
  while (turn()) {
    // Sleep until the next stage frame is due, or an event comes.
    int wait = static_cast<int>(std::clamp(idleMs(), 0.0, 100.0));
    if (wait > 0) SDL_WaitEventTimeout(nullptr, wait);
  }
  return finish();
}

void Window::begin(Engine& engine, Lifecycle& life, OverlayFn overlay, OverlayTapFn overlayTap,
                   std::function<void()> perIteration) {
  loop_ = std::make_unique<Loop>(engine, life, std::move(overlay), std::move(overlayTap), std::move(perIteration));
  Loop& loop = *loop_;
  loop.previousKeepAwake = life.onKeepAwake;
  life.onKeepAwake = [previous = loop.previousKeepAwake](bool on) {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
    if (previous) previous(on);
  };
  if (life.keepAwake())
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();

  loop.previousToggle = life.onToggleFullscreen;
  loop.previousIsFullscreen = life.isFullscreen;
  life.onToggleFullscreen = [this] {
    if (toggleFullscreen_)
      toggleFullscreen_();
    else
      setFullscreen(!fullscreen());
    requestRedraw();
  };
  life.isFullscreen = [this] { return fullscreenShown_ ? fullscreenShown_() : fullscreen(); };

  life.invoke();
  if (followFocus_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS)) report(activity_.focus(true), life);
  if (traceFrames_) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    std::printf("renderer %s\n", info.name ? info.name : "?");
  }
  loop.ticksPerMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
  loop.last = SDL_GetPerformanceCounter();
  loop.nextTrace = loop.last + SDL_GetPerformanceFrequency();
}

void Window::handleEvents() {
  if (!loop_) return;
  Loop& loop = *loop_;
  // The wait between turns leaves SDL's end-of-poll marker queued; without
  // it gone, events pushed by perIteration would wait for the next round.
  SDL_FlushEvent(SDL_POLLSENTINEL);
  SDL_Event ev;
  while (!loop.quit && SDL_PollEvent(&ev)) handle(ev, loop);
}

bool Window::turn() {
  Loop& loop = *loop_;
  Engine& engine = loop.engine;
  Stage& stage = engine.stage;
  const Uint64 turnStart = SDL_GetPerformanceCounter();
  bool shown = false;
  loop.more = false;
  if (loop.perIteration) loop.perIteration();
  handleEvents();
  if (loop.quit || loop.life.exitRequested()) return false;

  Uint64 now = SDL_GetPerformanceCounter();
  double elapsed = std::min(double(now - loop.last) / loop.ticksPerMs, 250.0);
  loop.last = now;
  engine.advance(elapsed);
  if (loop.life.exitRequested()) return false;

  updateCursor(stage);
  // A frame is drawn and shown only when it would look different from the
  // one on the screen, or the window needs one.
  std::vector<OverlayItem> items = loop.overlay ? loop.overlay() : std::vector<OverlayItem>{};
  if (loop.gate.due(stage, items, loop.redraw)) {
    if (loop.redraw) renderer_->invalidate();  // uncovered, resized: the surface's pixels are not ours
    renderer_->drawStage(stage, items);
    SDL_RenderPresent(sdlRenderer_);
    renderer_->endFrame();
    cursorAsked_ = 0;  // what lies under the pointer may have changed
    shown = true;
    if (++presented_ == 1 && traceFrames_) {
      auto since = std::chrono::system_clock::now().time_since_epoch();
      std::printf("first-frame %lld\n",
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
      std::fflush(stdout);
    }
    loop.redraw = false;
  }

  if (traceFrames_ && now >= loop.nextTrace) {
    std::printf("presented %llu\n", static_cast<unsigned long long>(presented_));
    std::fflush(stdout);
    loop.nextTrace = now + SDL_GetPerformanceFrequency();
  }

  // Rasters for what comes next are made in the time left before the next
  // stage frame, a slice a turn, with the events seen to between slices.
  double waitMs = double(engine.nextFrameAt() - engine.now()) / 1000.0;
  double spent = double(SDL_GetPerformanceCounter() - now) / loop.ticksPerMs;
  const double took = double(SDL_GetPerformanceCounter() - turnStart) / loop.ticksPerMs;
  const double budget = Renderer::prepareBudget(took, waitMs - spent);
  const std::size_t bands = renderer_->rasterBands();
  loop.more = budget > 0 && renderer_->prepare(stage, budget);
  // What is left may need more time than a turn can have before the frame:
  // then it waits for the turn after the frame rather than turning at once.
  if (loop.more && renderer_->prepareWants() > 0) {
    const double spentNow = double(SDL_GetPerformanceCounter() - now) / loop.ticksPerMs;
    loop.more = Renderer::prepareBudget(0, waitMs - spentNow) >= renderer_->prepareWants();
  }
  if (traceFrames_ && (shown || renderer_->rasterBands() != bands)) {
    std::printf("%s %.2f\n", shown ? "frame" : "prepare",
                double(SDL_GetPerformanceCounter() - turnStart) / loop.ticksPerMs);
    std::fflush(stdout);
  }
  return true;
}

double Window::idleMs() const {
  const Loop& loop = *loop_;
  // More rasters to make: the next turn comes at once.
  if (loop.more) return 0;
  // A timer due before the next stage frame runs at its time, and what it
  // changes is shown then (a view switched behind a cover: the time left
  // before the frame is the cover's to make what the fade will show).
  Micros next = loop.engine.nextFrameAt();
  const Micros timer = loop.engine.timers.nextDue();
  if (timer >= 0 && timer < next) next = timer;
  double waitMs = double(next - loop.engine.now()) / 1000.0;
  double spent = double(SDL_GetPerformanceCounter() - loop.last) / loop.ticksPerMs;
  return waitMs - spent;
}

void Window::requestRedraw() {
  if (loop_) loop_->redraw = true;
}

int Window::finish() {
  Loop& loop = *loop_;
  if (loop.closing) report(activity_.leave(), loop.life);
  loop.life.onKeepAwake = loop.previousKeepAwake;
  loop.life.onToggleFullscreen = loop.previousToggle;
  loop.life.isFullscreen = loop.previousIsFullscreen;
  SDL_EnableScreenSaver();
  loop_.reset();
  return 0;
}

}  // namespace platform
