// The small clips of the game shell, each a behaviour attached by its class
// name: the fade covers, the splash, the sound panels, the exit button, the
// network check and the menu's close button.
#include <chrono>
#include <span>

#include "platform/core/library.hpp"
#include "shell/ads.hpp"
#include "shell/navigation.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Behaviour;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;
using platform::InputEvent;

namespace {

// Runs `fn` with the main game object of the tree the clip is in, if any.
template <class F>
void withAds(Clip& c, F&& fn) {
  if (Ads* ads = Ads::of(c)) fn(*ads);
}

// A fade cover: a full-screen clip whose frames cover the screen and then let
// the scene show through. It never takes a touch itself.
enum class CoverStep { Rest, Lock, Unlock, Switch, Stop };
struct CoverFrame {
  int frame;
  CoverStep step;
};

// `BlackTween` hides a move between wall views or a close-up change.
constexpr CoverFrame kViewCover[] = {
    {1, CoverStep::Rest}, {2, CoverStep::Lock}, {9, CoverStep::Unlock}, {10, CoverStep::Stop}};
// `BlackTween1` hides the switch from the title or the introduction.
constexpr CoverFrame kTitleCover[] = {
    {1, CoverStep::Rest}, {2, CoverStep::Lock}, {5, CoverStep::Switch}, {10, CoverStep::Unlock}, {11, CoverStep::Stop}};

class FadeCover : public Behaviour {
 public:
  FadeCover(Clip& c, std::span<const CoverFrame> frames) {
    clip = &c;
    for (const auto& f : frames) c.setFrameAction(f.frame, [&c, step = f.step] { run(c, step); });
  }

 private:
  static void run(Clip& c, CoverStep step) {
    switch (step) {
      case CoverStep::Rest:
        c.inputEnabled = false;
        c.childrenInput = false;
        c.stop();
        break;
      case CoverStep::Lock: withAds(c, [](Ads& a) { a.DisabledFunc(); }); break;
      case CoverStep::Unlock: withAds(c, [](Ads& a) { a.EnabledFunc(); }); break;
      case CoverStep::Stop: c.stop(); break;
      case CoverStep::Switch:
        // The introduction for a new game, the first wall view after it.
        withAds(c, [](Ads& a) {
          const View* first = a.house().firstView();
          if (a.myVar.bgf == 1)
            a.root().gotoAndStop(kIntroLabel);
          else if (first)
            a.root().gotoAndStop(first->label);
        });
        break;
    }
  }
};

// The splash: held on its first frame for 5000 ms, then played through; its
// last frame brings up the title.
class Splash : public Behaviour {
 public:
  explicit Splash(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      c.stop();
      c.after(5000ms, [&c] { c.gotoAndPlay(2); });
    });
    c.setFrameAction(c.totalFrames(), [&c] {
      c.stop();
      withAds(c, [](Ads& a) { a.root().gotoAndStop(kTitleLabel); });
    });
  }
};

// A panel of the two sound toggles; the pause panel adds its close control
// and a rating button.
class TogglePanel : public Behaviour {
 public:
  TogglePanel(Clip& c, bool pausePanel) {
    clip = &c;
    c.setFrameAction(
        1, [&c, pausePanel] { withAds(c, [&c, pausePanel](Ads& a) { a.sound().setUpToggles(c, pausePanel); }); });
  }
};

// The exit button: its `dm` saves the game and leaves the application. A
// host that cannot be left from within shows none.
class ExitButton : public Behaviour {
 public:
  explicit ExitButton(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      Clip& dm = c.at("dm");
      dm.visible = true;
      withAds(c, [&dm](Ads& a) { dm.visible = a.services.lifecycle.canQuit(); });
      dm.buttonMode = true;
      dm.on(EventType::Tap, "nExitFun", [&c](InputEvent&) { withAds(c, [](Ads& a) { a.nExitFun(); }); });
    });
  }
};

// Full screen from the menu, where the host can switch to it (none is shown
// where it cannot). Its label says what a tap does: frame 1 "Full screen",
// frame 2 back to the window; it follows the screen however that changed
// (F11, the browser's own keys).
class FullscreenButton : public Behaviour {
 public:
  explicit FullscreenButton(Clip& c) {
    clip = &c;
    c.buttonMode = true;
    c.setFrameAction(1, [&c] {
      c.stop();
      withAds(c, [&c](Ads& a) {
        platform::Lifecycle& life = a.services.lifecycle;
        c.visible = life.canFullscreen();
        if (!c.visible) return;
        c.on(EventType::Tap, "toggleFullscreen", [&life](InputEvent&) { life.toggleFullscreen(); });
        platform::Stage& stage = a.services.engine.stage;
        static std::uint64_t buttons = 0;
        const std::string key = "FullscreenButton#" + std::to_string(++buttons);
        std::weak_ptr<Clip> self = c.shared_from_this();
        stage.onFrame(key, [self, &stage, &life, key] {
          ClipPtr button = self.lock();
          if (!button || !button->onStage()) return stage.offFrame(key);  // gone with its panel
          const int want = life.fullscreen() ? 2 : 1;
          if (button->currentFrame() != want) button->gotoAndStop(want);
        });
      });
    });
  }
};

// Checks the network whenever the layout shows it.
class NetworkCheck : public Behaviour {
 public:
  explicit NetworkCheck(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      c.stop();
      withAds(c, [](Ads& a) { a.isConnectionOn(); });
    });
  }
};

// Tapped, closes the menu panel.
class MenuCloseButton : public Behaviour {
 public:
  explicit MenuCloseButton(Clip& c) {
    clip = &c;
    c.buttonMode = true;
    c.setFrameAction(1, [&c] {
      c.on(EventType::Tap, "menuTween", [&c](InputEvent&) { withAds(c, [](Ads& a) { a.menuTween(); }); });
    });
  }
};

}  // namespace

void installShell(PlatformServices& services, MyVar& record, const House& house) {
  auto& lib = services.engine.library;
  lib.registerBehaviour(
      "Ads", [&services, &record, &house](Clip& c) { return std::make_unique<Ads>(c, services, record, house); });
  lib.registerBehaviour("FadeCover", [](Clip& c) { return std::make_unique<FadeCover>(c, kViewCover); });
  lib.registerBehaviour("TitleFadeCover", [](Clip& c) { return std::make_unique<FadeCover>(c, kTitleCover); });
  lib.registerBehaviour("Splash", [](Clip& c) { return std::make_unique<Splash>(c); });
  lib.registerBehaviour("PausePanel", [](Clip& c) { return std::make_unique<TogglePanel>(c, true); });
  lib.registerBehaviour("SoundToggles", [](Clip& c) { return std::make_unique<TogglePanel>(c, false); });
  lib.registerBehaviour("ExitButton", [](Clip& c) { return std::make_unique<ExitButton>(c); });
  lib.registerBehaviour("FullscreenButton", [](Clip& c) { return std::make_unique<FullscreenButton>(c); });
  lib.registerBehaviour("NetworkCheck", [](Clip& c) { return std::make_unique<NetworkCheck>(c); });
  lib.registerBehaviour("MenuCloseButton", [](Clip& c) { return std::make_unique<MenuCloseButton>(c); });
}

}  // namespace velmoss
