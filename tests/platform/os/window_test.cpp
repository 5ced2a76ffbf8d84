// The window: activity notices, window-to-stage mapping, and the real loop
// run on the dummy video driver and on an Xvfb display, each in a child
// process of its own so that its video driver and display stay its own.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/os/window.hpp"
#include "platform/render/render.hpp"
#include "tests/fixtures/render/fixture_scene.hpp"
#include "tests/support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Change = ActivityTracker::Change;

// A result is expected for each event, silent ones included, so a row compares the whole sequence
// of answers. The tracker has to tell "not known yet" from "inactive": a first loss or a leave
// reports Deactivate, while a restore in that unknown state reports None.
TEST(ActivityTracker, ReportsOnlyChangesOfFocusedAndNotMinimised) {
  enum Ev { Gain, Lose, Min, Restore, Leave };
  struct Row {
    const char* what;
    std::vector<Ev> events;
    std::vector<Change> want;
  } rows[] = {
      {"focus at start activates", {Gain}, {Change::Activate}},
      {"repeated focus says nothing", {Gain, Gain}, {Change::Activate, Change::None}},
      {"losing focus deactivates once", {Gain, Lose, Lose}, {Change::Activate, Change::Deactivate, Change::None}},
      {"first a loss: deactivates", {Lose}, {Change::Deactivate}},
      {"restore while state unknown says nothing", {Restore}, {Change::None}},
      {"minimised then focused stays inactive until restored",
       {Gain, Min, Gain, Restore},
       {Change::Activate, Change::Deactivate, Change::None, Change::Activate}},
      {"leaving deactivates an active window", {Gain, Leave}, {Change::Activate, Change::Deactivate}},
      {"leaving an unknown window deactivates", {Leave}, {Change::Deactivate}},
      {"leaving an inactive window says nothing",
       {Gain, Lose, Leave},
       {Change::Activate, Change::Deactivate, Change::None}},
  };
  // The tracker is made anew for each row, so the state reached by one row cannot leak into the
  // next.
  for (const Row& row : rows) {
    ActivityTracker t;
    std::vector<Change> got;
    for (Ev e : row.events) {
      switch (e) {
        case Gain: got.push_back(t.focus(true)); break;
        case Lose: got.push_back(t.focus(false)); break;
        case Min: got.push_back(t.minimised(true)); break;
        case Restore: got.push_back(t.minimised(false)); break;
        case Leave: got.push_back(t.leave()); break;
      }
    }
    EXPECT_EQ(got, row.want) << row.what;
  }
}

// Each axis is scaled by stage size over window size, with no bars to keep the proportions. In a
// 1920 x 640 window, x 960 becomes 960 * 960 / 1920 = 480 while y 320 stays. In a 960 x 1280 one,
// y 100 becomes 100 * 640 / 1280 = 50.
TEST(WindowToStage, StretchesEachAxisOnItsOwn) {
  struct Row {
    double wx, wy;
    int ww, wh;
    Point want;
  } rows[] = {
      {0, 0, 960, 640, {0, 0}},          {480, 320, 960, 640, {480, 320}},  // same size
      {240, 160, 480, 320, {480, 320}},                                     // half size
      {960, 320, 1920, 640, {480, 320}},                                    // wider: only x shrinks
      {100, 100, 960, 1280, {100, 50}},                                     // taller: only y shrinks
  };
  for (const Row& r : rows) {
    Point p = windowToStage(r.wx, r.wy, r.ww, r.wh, 960, 640);
    EXPECT_DOUBLE_EQ(p.x, r.want.x) << r.ww << "x" << r.wh;
    EXPECT_DOUBLE_EQ(p.y, r.want.y) << r.ww << "x" << r.wh;
  }
}

// ---- child processes ----

// Runs `body` in a child process; its text comes back. The child is killed
// if it runs longer than `seconds`.
struct ChildResult {
  // True only when the child ended by itself; a child ended by a signal, the alarm included,
  // leaves it false. It also stays false when no pipe could be made, so callers assert it before
  // they look at the text.
  bool exited = false;
  // The exit code of a child that exited, otherwise -1.
  int status = -1;
  std::string text;
};

// The child sends the text through a pipe, and the parent reads to the end of the pipe before it
// waits for the child. The other order could hang: a child with more text than the pipe holds
// would block in write while the parent blocked in waitpid.
ChildResult inChild(const std::function<std::string()>& body, unsigned seconds = 60) {
  ChildResult res;
  int fds[2];
  if (pipe(fds) != 0) return res;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // SIGALRM ends a process that does not handle it, so a hung body shows up as a child that did
    // not exit.
    alarm(seconds);
    std::string out = body();
    const char* p = out.data();
    std::size_t left = out.size();
    // A write to a pipe may take fewer bytes than it was given, so the rest is offered again from
    // where it stopped.
    while (left > 0) {
      ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    close(fds[1]);
    // Leaves without running static destructors, exit handlers or the destructors of objects
    // copied from the parent by fork. A copied Xvfb object would otherwise stop the server that
    // the parent still uses, and the child would carry on with the test run.
    _exit(0);
  }
  // The parent has to give up its own write end, or read would wait for ever: a pipe reports its
  // end once no writer is left.
  close(fds[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) res.text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int st = 0;
  // Collects the child, so that no zombie stays behind, and tells a normal exit from a death by
  // signal.
  waitpid(pid, &st, 0);
  res.exited = WIFEXITED(st);
  res.status = res.exited ? WEXITSTATUS(st) : -1;
  return res;
}

// Tries the program in each directory of PATH in turn, or in /usr/bin and /bin when PATH is unset.
// Empty entries are skipped, so the current directory is not searched on their account.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// An Xvfb server on a free display, for as long as it lives.
class Xvfb {
 public:
  // Starts the server and returns once it has told its display number, at which point display()
  // can be used. On false with a reason in `why`, callers compare that text with the "not
  // installed" wording to choose between skipping and failing, so the wording must stay the same
  // in both places.
  bool start(std::string* why) {
    if (!onPath("Xvfb")) {
      *why = "Xvfb is not installed";
      return false;
    }
    // The server picks a free display itself and writes its number and a newline to this pipe.
    // Tests running side by side therefore need not agree on numbers.
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      // Sends the server's output and error text to /dev/null, to keep it out of the test's own
      // output.
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      // The pipe's write end stays open across exec, which is how the server can use the
      // descriptor number given after -displayfd. Since exec keeps the process id, pid_ is the
      // server's own. With -noreset the server does not reset itself when its last client leaves.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      // Reached only when exec failed. The exit closes the last write end, so the parent reads an
      // end of file instead of waiting out its time limit.
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads until the newline arrives, since the number may come in pieces. The 15 seconds hold
    // for each wait, not for the whole loop; a timeout or a server that died ends it as well.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
      char buf[32];
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
      *why = "Xvfb did not start";
      return false;
    }
    // A server that wrote "99" and a newline gives ":99", the form DISPLAY takes.
    display_ = ":" + number;
    return true;
  }
  // Ends the server and waits for it, so it outlives neither the object nor the test. The check on
  // pid_ matters: kill with -1, its value before start, would signal every process the user may
  // signal.
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Rounds to whole stage units, so that small floating point errors of the mapping do not change
// the log lines, which are compared as text.
std::string pointText(Point p) {
  std::ostringstream o;
  o << std::lround(p.x) << "," << std::lround(p.y);
  return o.str();
}

// Takes x and y in window pixels, not stage units. The id marks the event as belonging to that
// window, and `which` 0 makes it a plain mouse, not one that SDL derives from touches. SDL copies
// the event into its queue, so the local variable may go.
void pushButton(Uint32 type, int x, int y, Uint32 window) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = window;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 what, Uint32 window) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = what;
  SDL_PushEvent(&e);
}

// Takes x and y as fractions of the window, from 0 to 1, as SDL gives touches. Thus 0.25, 0.4 is
// 50,40 on a 200 x 100 stage. Both calls use the same touch and finger ids, so a down and an up
// belong to one finger.
void pushFinger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1;
  SDL_PushEvent(&e);
}

// Fills in the key symbol but no scancode, so what is tested is the handling by symbol.
void pushKey(SDL_Keycode key, Uint32 window) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

Graphic box(double x, double y, double w, double h, Color c) {
  Graphic g;
  g.kind = ShapeKind::Rect;
  g.x = x;
  g.y = y;
  g.w = w;
  g.h = h;
  g.fill = c;
  return g;
}

// The game loop on a real window: a 200 x 100 stage in a 400 x 200 window.
// Returns the log of what the game saw, one entry a line.
std::string windowScenario(const std::string& driver, const std::string& display) {
  // The child may hold SDL state copied from the parent by fork. SDL reads the driver and display
  // variables when its video part starts, so it is shut down before they are set.
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  testing_support::TempDir tmp("velmoss-window");  // screenshots land here
  if (!tmp.ok() || chdir(tmp.path().c_str()) != 0) return "error no temporary directory";

  std::vector<std::string> log;
  Engine engine(EngineConfig{200, 100, 30});
  ClipPtr root = Clip::make("root");
  root->graphics.push_back(box(0, 0, 200, 100, {40, 40, 40, 255}));
  ClipPtr button = Clip::make("button");
  // With its 60 x 40 box the button covers stage x 20 to 80 and y 20 to 60, so 50,40 is its
  // middle.
  button->x = 20;
  button->y = 20;
  button->buttonMode = true;
  button->graphics.push_back(box(0, 0, 60, 40, {255, 0, 0, 255}));
  root->addChild(button);
  // The listener sits on the root, so it sees presses on the button as well as beside it. That
  // makes a missing "press" line proof that the press was held back before the scene.
  root->on(EventType::Press, "log", [&](InputEvent& e) { log.push_back("press " + pointText(e.stage)); });
  button->on(EventType::Tap, "log", [&](InputEvent& e) { log.push_back("tap " + pointText(e.stage)); });
  engine.stage.setRoot(root);

  // The notices go into the same log as the markers written by `step`, so their order against the
  // pushed events can be checked.
  Lifecycle life;
  life.onInvoke = [&] { log.push_back("invoke"); };
  life.onActivate = [&] { log.push_back("activate"); };
  life.onDeactivate = [&] { log.push_back("deactivate"); };
  life.onKey = [&](int key) { log.push_back("key " + std::to_string(key)); };

  std::string error;
  WindowOptions options;
  // Twice the stage on both axes, so window coordinates pushed below are halved on the stage:
  // 100,80 becomes 50,40.
  options.width = 400;
  options.height = 200;
  options.title = "velmoss test";
  auto window = Window::open(options, &error);
  if (!window) return "error " + error;
  Uint32 id = SDL_GetWindowID(window->sdlWindow());

  // The lowest tenth of the stage belongs to the advert overlay.
  auto overlay = [] { return std::vector<OverlayItem>{{"banner", {0, 90, 200, 10}, {0, 0, 255, 255}, "", {}}}; };
  // Returning true claims the tap for the overlay; false lets it go on to the scene. Stage y 95 is
  // claimed, y 40 is not.
  auto overlayTap = [&](Point p) {
    if (p.y < 90) return false;
    log.push_back("overlay " + pointText(p));
    return true;
  };
  int it = 0;
  // The script of the test: the loop calls it again and again, and `it` counts the calls. Events
  // are pushed in one call and their effects looked at in a later one, because the loop has to
  // take them from the queue in between.
  auto step = [&] {
    ++it;
    switch (it) {
      // Asked for one call before the screensaver is read, which gives the loop a turn to pass the
      // wish on to SDL.
      case 2: life.setKeepAwake(true); break;
      case 3:
        log.push_back(std::string("screensaver ") + (SDL_IsScreenSaverEnabled() ? "on" : "off"));
        pushButton(SDL_MOUSEBUTTONDOWN, 100, 80, id);  // stage 50,40: the button
        break;
      case 4:
        log.push_back(std::string("hand ") + (window->handCursorShown() ? "yes" : "no"));
        pushButton(SDL_MOUSEBUTTONUP, 100, 80, id);
        break;
      case 5: pushButton(SDL_MOUSEBUTTONDOWN, 10, 190, id); break;  // stage 5,95: the overlay
      case 6: pushButton(SDL_MOUSEBUTTONUP, 10, 190, id); break;
      case 7:
        // Two keys in one call: the window keeps F12 for itself and takes a screenshot, while the
        // other must reach onKey.
        pushKey(SDLK_F12, id);
        pushKey(SDLK_a, id);
        break;
      case 8: {
        const std::string& shot = window->lastScreenshot();
        // With no screenshot, or one that cannot be read, the log says "screenshot none" and the
        // check fails on the text instead of the child crashing.
        SDL_Surface* s = shot.empty() ? nullptr : IMG_Load(shot.c_str());
        std::string what = "screenshot none";
        if (s) {
          // Converted to a known layout, so that a pixel can be read as one 32-bit word whatever
          // format the file was loaded in.
          SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
          auto at = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(c->pixels) + y * c->pitch)[x] & 0xffffff;
          };
          std::ostringstream o;
          // The size is written before the switch to hexadecimal, which then holds for both
          // colours. Leading zeros are dropped: red is ff0000, while the overlay's blue 0000ff
          // reads as ff.
          o << "screenshot " << c->w << "x" << c->h << " button " << std::hex << at(50, 40) << " overlay "
            << at(100, 95);
          what = o.str();
          SDL_FreeSurface(c);
          SDL_FreeSurface(s);
        }
        log.push_back(what);
        // A finger on the button; the mouse is ignored while it is down.
        pushFinger(SDL_FINGERDOWN, 0.25f, 0.4f);
        // Would be 150,10 on the stage. That line must be missing from the log, since the finger
        // is still down.
        pushButton(SDL_MOUSEBUTTONDOWN, 300, 20, id);
        break;
      }
      case 9:
        pushFinger(SDL_FINGERUP, 0.25f, 0.4f);
        pushButton(SDL_MOUSEBUTTONUP, 300, 20, id);
        break;
      // Puts the pointer back over the button in stage units without a press, so the looks that
      // follow depend on the scene alone.
      case 10: engine.stage.move({50, 40}); break;
      case 11:
        // Over the button: the hand; with the whole scene locked, the
        // waiting hand; unlocked, the hand again.
        log.push_back(std::string("look ") + (window->handCursorShown() ? "hand" : "other"));
        root->inputEnabled = root->childrenInput = false;
        break;
      case 12:
        log.push_back(std::string("locked look ") +
                      (window->pointerLookShown() == Stage::PointerLook::WaitingHand ? "waiting hand" : "other"));
        root->inputEnabled = root->childrenInput = true;
        break;
      case 13:
        log.push_back(std::string("unlocked look ") + (window->handCursorShown() ? "hand" : "other"));
        // A marker goes in before the events are pushed, so the notices they cause stand behind
        // it. Each change is pushed twice to show that the repeat says nothing.
        log.push_back("--focus");
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
        break;
      case 14:
        log.push_back("--lost");
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
        break;
      case 15:
        // The window is already inactive here, so minimising it adds no notice, and gaining focus
        // while minimised must not activate it. The restore in the next call does.
        log.push_back("--minimised");
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, id);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
        break;
      case 16:
        log.push_back("--restored");
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED, id);
        break;
      case 17:
        log.push_back("--close");
        pushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
        break;
      // A way out when the close was not obeyed: the loop ends through life.exit() and the "error"
      // line fails the test, well before the child's alarm.
      case 100:
        log.push_back("error the loop did not end on close");
        life.exit();
        break;
      default: break;
    }
  };
  int rc = window->run(engine, life, overlay, overlayTap, step);
  log.push_back("returned " + std::to_string(rc));
  log.push_back("frames " + std::string(engine.stage.frameCount() > 0 ? "ran" : "none"));
  window.reset();
  // Leaves the directory before `tmp` goes out of scope, so that the process does not stand in a
  // directory being removed.
  if (chdir("/") != 0) log.push_back("error cannot leave the temporary directory");
  std::string out;
  for (const std::string& l : log) out += l + "\n";
  return out;
}

// The loop on a scene that stands still: it shows its first frame and then
// none until something changes, and that change is on the screen in the
// same turn of the loop.
std::string idleScenario() {
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Engine engine(EngineConfig{200, 100, 30});
  ClipPtr root = Clip::make("root");
  root->graphics.push_back(box(0, 0, 200, 100, {40, 40, 40, 255}));
  ClipPtr mover = Clip::make("mover");
  mover->graphics.push_back(box(0, 0, 20, 20, {255, 0, 0, 255}));
  root->addChild(mover);
  engine.stage.setRoot(root);
  Lifecycle life;
  std::string error;
  auto window = Window::open(WindowOptions{}, &error);
  if (!window) return "error " + error;
  std::ostringstream log;
  int phase = 0;
  std::uint64_t before = 0;
  // Three phases, moved on by the stage's frame count. The stage goes on counting frames while
  // nothing is presented, so the two counters can be compared: 45 frames at 30 a second are the
  // second and a half of standing still.
  auto step = [&] {
    const std::uint64_t frames = engine.stage.frameCount();
    // A second and a half of standing still, a move, then half a second more.
    if (phase == 0 && frames >= 45) {
      log << "idle " << window->presentedFrames() << " in " << frames << " frames\n";
      before = window->presentedFrames();
      mover->x = 50;
      phase = 1;
    } else if (phase == 1) {
      // This is the very next call after the move, so a difference of 1 here shows that the change
      // was presented without waiting for a further turn.
      log << "moved " << window->presentedFrames() - before << "\n";
      phase = 2;
    } else if (phase == 2 && frames >= 60) {
      // Still measured from `before`. Staying at 1 means that the frames since the move, up to
      // frame 60, presented nothing more.
      log << "still " << window->presentedFrames() - before << "\n";
      life.exit();
      phase = 3;
    }
  };
  window->run(engine, life, {}, {}, step);
  return log.str();
}

// A timer due between two stage frames: the loop sleeps until the timer,
// not the frame, and what the timer changes is shown at its time.
std::string timerScenario() {
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Engine engine(EngineConfig{200, 100, 30});
  ClipPtr root = Clip::make("root");
  root->graphics.push_back(box(0, 0, 200, 100, {40, 40, 40, 255}));
  ClipPtr mover = Clip::make("mover");
  mover->graphics.push_back(box(0, 0, 20, 20, {255, 0, 0, 255}));
  root->addChild(mover);
  engine.stage.setRoot(root);
  Lifecycle life;
  std::string error;
  auto window = Window::open(WindowOptions{}, &error);
  if (!window) return "error " + error;
  std::ostringstream log;
  // Drives the loop by hand with begin, turn and finish instead of run, so the test can look at it
  // between two turns.
  window->begin(engine, life);
  // Right after a stage frame, a timer 8 ms on: the frame is 33 ms away.
  for (int k = 0; k < 3; ++k) {
    const std::uint64_t frames = engine.stage.frameCount();
    // Turns the loop until the frame count moves, which leaves the code just behind a stage frame.
    // Doing it three times also lets the first frames pass before anything is measured.
    while (engine.stage.frameCount() == frames) {
      window->turn();
      SDL_Delay(1);
    }
  }
  root->after(std::chrono::milliseconds(8), [&] { mover->x = 50; });
  // The engine's times are in microseconds here; dividing by 1000 gives milliseconds. More than 20
  // left of about 33 shows that the timer at 8 ms really comes first. On a slow machine this may
  // fail, and the test then skips.
  const double toFrame = double(engine.nextFrameAt() - engine.now()) / 1000.0;
  log << "frame " << (toFrame > 20 ? "later" : "soon") << "\n";
  // The half millisecond above 8 leaves room for rounding. A loop waiting for the frame would give
  // more than 20.
  log << "wait " << (window->idleMs() <= 8.5 ? "for the timer" : "for the frame") << "\n";
  window->finish();
  return log.str();
}

// A newline at the end adds no empty entry, so tests can compare the number of lines exactly.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string l;
  while (std::getline(ss, l)) out.push_back(l);
  return out;
}

// Used for both drivers, so it allows for what a real display adds by itself. A failed ASSERT
// leaves this function, not the test that called it.
void checkScenario(const std::string& text) {
  std::vector<std::string> log = linesOf(text);
  ASSERT_FALSE(log.empty());
  // rfind from position 0 can match only at the start of the line, so this looks for the prefix
  // "error" and not for the word elsewhere.
  for (const std::string& l : log) EXPECT_NE(l.rfind("error", 0), 0u) << l;
  EXPECT_EQ(log.front(), "invoke");

  // Touches: the window point maps onto the stretched stage; the press on
  // the overlay went to it alone.
  auto count = [&](const std::string& s) { return std::count(log.begin(), log.end(), s); };
  auto has = [&](const std::string& s) { return count(s) > 0; };
  EXPECT_EQ(count("press 50,40"), 2) << text;  // the mouse, then the finger
  EXPECT_EQ(count("tap 50,40"), 2) << text;
  EXPECT_FALSE(has("press 150,10")) << text;  // the mouse while the finger was down
  EXPECT_TRUE(has("hand yes")) << text;
  EXPECT_TRUE(has("look hand")) << text;
  EXPECT_TRUE(has("locked look waiting hand")) << text;
  EXPECT_TRUE(has("unlocked look hand")) << text;
  EXPECT_TRUE(has("overlay 5,95")) << text;
  EXPECT_FALSE(has("press 5,95")) << text;
  EXPECT_TRUE(has("screenshot 200x100 button ff0000 overlay ff")) << text;
  EXPECT_TRUE(has("frames ran")) << text;
  EXPECT_TRUE(has("screensaver off")) << text;  // kept awake
  EXPECT_TRUE(has("key " + std::to_string(SDLK_a))) << text;
  EXPECT_FALSE(has("key " + std::to_string(SDLK_F12))) << text;  // the window's own key

  // Lifecycle: never the same notice twice in a row; from the pushed focus
  // on, exactly what the window's states call for, and the deactivation of
  // the close before the loop returned.
  std::vector<std::string> notices;
  for (const std::string& l : log)
    if (l == "activate" || l == "deactivate") notices.push_back(l);
  for (std::size_t i = 1; i < notices.size(); ++i) EXPECT_NE(notices[i], notices[i - 1]) << text;

  auto from = std::find(log.begin(), log.end(), "--focus");
  ASSERT_NE(from, log.end()) << text;
  // A display may have given the window focus before the script did. The pushed focus then changes
  // nothing, so "activate" is expected behind "--focus" only if the last notice before it was not
  // already an activation.
  bool activeBefore = false;
  for (auto p = log.begin(); p != from; ++p) {
    if (*p == "activate") activeBefore = true;
    if (*p == "deactivate") activeBefore = false;
  }
  std::vector<std::string> want{"--focus"};
  if (!activeBefore) want.push_back("activate");
  for (const char* s : {"--lost", "deactivate", "--minimised", "--restored", "activate", "--close", "deactivate",
                        "returned 0", "frames ran"})
    want.push_back(s);
  // Compares the whole rest of the log, so an extra notice fails as surely as a missing one.
  EXPECT_EQ(std::vector<std::string>(from, log.end()), want) << text;
}

// The fixture scene drawn by the window's own renderer of the given kind
// into a texture, against the headless drawing of it.
std::string windowRendererAgainstHeadless(const std::string& display, RendererChoice kind) {
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", display.c_str(), 1);
  testing_support::TempDir tmp("velmoss-window");
  if (!tmp.ok()) return "error no temporary directory";
  const char* tmpl = tmp.path().c_str();
  std::string error;
  if (!velmoss_test::writeFixturePicture(tmpl, &error)) return "error " + error;
  Stage stage(200, 150, 30);
  velmoss_test::buildFixtureScene(stage);
  // Drawn before the window is opened and from the same stage and pictures, so that the renderer
  // is what differs between the two images.
  Bitmap headless = renderStage(stage, tmpl);

  WindowOptions options;
  options.width = 200;
  options.height = 150;
  options.assetDir = tmpl;
  options.renderer = kind;
  auto window = Window::open(options, &error);
  if (!window) return "error " + error;
  SDL_Renderer* sdl = window->sdlRenderer();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);
  // A texture of the stage's size, so the pixels read back do not depend on how the display shows
  // the window.
  SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 150);
  if (!target || SDL_SetRenderTarget(sdl, target) != 0) return std::string("error no target: ") + SDL_GetError();
  std::vector<Uint32> px(200 * 150);
  {
    // Lives in a block of its own, so that it is gone before the texture and the window, whose SDL
    // renderer it draws with. The pixels are read while the texture is still the target.
    Renderer r(sdl, tmpl);
    r.drawStage(stage);
    r.flush();
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 200 * 4);
  }
  SDL_SetRenderTarget(sdl, nullptr);
  SDL_DestroyTexture(target);
  window.reset();
  fs::remove_all(tmpl);

  double sum = 0;
  int far = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      Uint32 p = px[y * 200 + x];
      Color h = headless.pixel(x, y);
      // The distance of a pixel is its largest difference in red, green or blue; alpha is left
      // out. A pixel off by 10, 100 and 5 counts as 100, which also makes it one of the "far" ones
      // above 96.
      int d = std::max(
          {std::abs(int((p >> 16) & 255) - h.r), std::abs(int((p >> 8) & 255) - h.g), std::abs(int(p & 255) - h.b)});
      sum += d;
      if (d > 96) ++far;
    }
  std::ostringstream o;
  o << "renderer " << (info.name ? info.name : "?") << "\nmean " << sum / (200 * 150) << "\nfar " << far << "\n";
  return o.str();
}

// An item flying over a still scene, drawn by the window's accelerated
// renderer over its kept layer and drawn whole: the pixels of each frame,
// as "frame N differ D copied C" lines.
std::string keptLayerOnTheAcceleratedRenderer(const std::string& display) {
  SDL_Quit();
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", display.c_str(), 1);
  Stage stage(200, 150, 30);
  velmoss_test::buildFixtureScene(stage);
  ClipPtr item = velmoss_test::clipWith("item", 0, 0, {box(-6, -6, 12, 12, {255, 0, 0, 255})});
  stage.root()->addChild(item);
  WindowOptions options;
  options.width = 200;
  options.height = 150;
  options.renderer = RendererChoice::Accelerated;
  std::string error;
  auto window = Window::open(options, &error);
  if (!window) return "error " + error;
  SDL_Renderer* sdl = window->sdlRenderer();
  SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 200, 150);
  if (!target) return std::string("error no target: ") + SDL_GetError();
  std::ostringstream o;
  {
    // Two renderers on the same SDL renderer and the same stage, differing in whether they may
    // keep a layer.
    Renderer kept(sdl, ""), whole(sdl, "");
    whole.setKeepLayer(false);
    std::vector<Uint32> a(200 * 150), b(200 * 150);
    // Draws into the one shared texture and reads it back at once, since the next drawing
    // overwrites it. Resetting the target leaves the SDL renderer as it was for the next call.
    auto drawInto = [&](Renderer& r, std::vector<Uint32>& px) {
      SDL_SetRenderTarget(sdl, target);
      r.drawStage(stage);
      r.flush();
      SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), 200 * 4);
      SDL_SetRenderTarget(sdl, nullptr);
    };
    // The item moves in each frame, from 20,30 to 160,100, while the rest stands still, so there
    // is something worth keeping as a layer.
    for (int i = 0; i < 8; ++i) {
      item->x = 20 + 20 * i;
      item->y = 30 + 10 * i;
      drawInto(kept, a);
      drawInto(whole, b);
      int differ = 0;
      // Compares whole words, alpha included, with no tolerance: both pictures come from the same
      // SDL renderer.
      for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
      o << "frame " << i << " differ " << differ << " copied " << kept.counts().fromLayer << "\n";
    }
  }
  SDL_DestroyTexture(target);
  return o.str();
}

}  // namespace

TEST(Window, RunsTheGameLoopOnTheDummyDriver) {
  ChildResult r = inChild([] { return windowScenario("dummy", ""); });
  ASSERT_TRUE(r.exited) << "the child died: " << r.text;
  checkScenario(r.text);
}

TEST(Window, ShowsAFrameOnlyWhenTheSceneChanged) {
  ChildResult r = inChild(idleScenario);
  ASSERT_TRUE(r.exited) << "the child died: " << r.text;
  std::vector<std::string> lines = linesOf(r.text);
  ASSERT_EQ(lines.size(), 3u) << r.text;
  std::istringstream idle(lines[0]);
  std::string word;
  unsigned presented = 0, frames = 0;
  // Reads a line such as "idle 1 in 45 frames": `word` swallows "idle" and then "in", leaving 1
  // and 45.
  idle >> word >> presented >> word >> frames;
  EXPECT_GE(frames, 30u) << r.text;
  // The first frame, and one more at most for the window being shown.
  EXPECT_GE(presented, 1u) << r.text;
  EXPECT_LE(presented, 2u) << r.text;
  EXPECT_EQ(lines[1], "moved 1");
  EXPECT_EQ(lines[2], "still 1");
}

TEST(Window, WakesForATimerDueBeforeTheNextFrame) {
  ChildResult r = inChild(timerScenario);
  ASSERT_TRUE(r.exited) << "the child died: " << r.text;
  const std::vector<std::string> lines = linesOf(r.text);
  ASSERT_EQ(lines.size(), 2u) << r.text;
  if (lines[0] != "frame later") GTEST_SKIP() << "the machine was too slow to look between two frames";
  EXPECT_EQ(lines[1], "wait for the timer");
}

TEST(Window, RunsTheGameLoopOnAnXvfbDisplay) {
  Xvfb x;
  std::string why;
  if (!x.start(&why)) {
    if (why == "Xvfb is not installed") GTEST_SKIP() << why << "; install the xvfb package to run this test";
    FAIL() << why;
  }
  // The server belongs to the parent and outlives the child, which reaches it through the display
  // name alone.
  ChildResult r = inChild([&] { return windowScenario("x11", x.display()); });
  ASSERT_TRUE(r.exited) << "the child died: " << r.text;
  checkScenario(r.text);
}

TEST(Window, WithoutADisplayOpeningFailsAndNamesTheHeadlessOption) {
  struct Case {
    const char* what;
    const char* driver;   // SDL_VIDEODRIVER, null: unset
    const char* display;  // DISPLAY, null: unset
  } cases[] = {
      {"a display nobody listens on", "x11", ":54321"},
      // SDL would fall back to its offscreen driver, which shows nothing.
      {"no display named at all", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // A child for each case, since the changed environment and SDL state must not reach the next
    // case or other tests.
    ChildResult r = inChild([&c] {
      SDL_Quit();
      c.driver ? setenv("SDL_VIDEODRIVER", c.driver, 1) : unsetenv("SDL_VIDEODRIVER");
      c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
      // Without this, a Wayland session on the machine running the test could still offer a
      // display.
      unsetenv("WAYLAND_DISPLAY");
      std::string error;
      auto w = Window::open(WindowOptions{}, &error);
      return std::string(w ? "opened" : "failed: ") + error;
    });
    ASSERT_TRUE(r.exited) << c.what << ": " << r.text;
    EXPECT_EQ(r.text.rfind("failed: ", 0), 0u) << c.what << ": " << r.text;
    // The message has to name the option that works without a display, so that whoever started the
    // program knows what to do.
    EXPECT_NE(r.text.find("--headless"), std::string::npos) << c.what << ": " << r.text;
  }
}

TEST(Window, ItsRendererDrawsTheSceneAsTheHeadlessOneDoes) {
  Xvfb x;
  std::string why;
  if (!x.start(&why)) {
    if (why == "Xvfb is not installed") GTEST_SKIP() << why << "; install the xvfb package to run this test";
    FAIL() << why;
  }
  struct Case {
    RendererChoice kind;
    const char* name;  // the SDL renderer it must be
  } cases[] = {{RendererChoice::Software, "software"}, {RendererChoice::Accelerated, "opengl"}};
  for (const Case& c : cases) {
    ChildResult r = inChild([&] { return windowRendererAgainstHeadless(x.display(), c.kind); });
    ASSERT_TRUE(r.exited) << "the child died: " << r.text;
    std::vector<std::string> lines = linesOf(r.text);
    ASSERT_EQ(lines.size(), 3u) << r.text;
    if (c.kind == RendererChoice::Software) {
      EXPECT_EQ(lines[0], std::string("renderer ") + c.name);
    }
    // Edges are smoothed differently (soft edges or none there,
    // supersampling here); everything else must match.
    EXPECT_LT(std::stod(lines[1].substr(5)), 3.0) << r.text;
    // Drops "far " before reading the number. The limit is 150 of 30,000 pixels, half a percent,
    // next to a mean distance below 3.
    EXPECT_LT(std::stoi(lines[2].substr(4)), 150) << r.text;
  }
}

TEST(Window, TheKeptLayerDrawsAsTheWholeSceneOnTheAcceleratedRenderer) {
  Xvfb x;
  std::string why;
  if (!x.start(&why)) {
    if (why == "Xvfb is not installed") GTEST_SKIP() << why << "; install the xvfb package to run this test";
    FAIL() << why;
  }
  ChildResult r = inChild([&] { return keptLayerOnTheAcceleratedRenderer(x.display()); });
  ASSERT_TRUE(r.exited) << "the child died: " << r.text;
  std::vector<std::string> lines = linesOf(r.text);
  ASSERT_EQ(lines.size(), 8u) << r.text;
  // The spaces around "differ 0" belong to the check: they keep 0 from matching the start of a
  // longer number.
  for (const std::string& l : lines) EXPECT_NE(l.find(" differ 0 "), std::string::npos) << r.text;
  // Equal pixels alone would also come from a layer that was never used. The last frame is the one
  // asked, because by then the still part has stood long enough to be copied.
  EXPECT_EQ(lines.back().find("copied 0"), std::string::npos) << "the layer was never used: " << r.text;
}
