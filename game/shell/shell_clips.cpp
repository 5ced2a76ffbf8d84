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
constexpr CoverFrame kTitleCover[] = {{1, CoverStep::Rest},
                                      {2, CoverStep::Lock},
                                      {5, CoverStep::Switch},
                                      {10, CoverStep::Unlock},
                                      {11, CoverStep::Stop}};

class FadeCover : public Behaviour {
 public:
  FadeCover(Clip& c, std::span<const CoverFrame> frames) {
    clip = &c;
    for (const auto& f : frames)
      c.setFrameAction(f.frame, [&c, step = f.step] { run(c, step); });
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
    c.setFrameAction(1, [&c, pausePanel] {
      withAds(c, [&c, pausePanel](Ads& a) { a.sound().setUpToggles(c, pausePanel); });
    });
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
      dm.on(EventType::Tap, "nExitFun", [&c](InputEvent&) {
        withAds(c, [](Ads& a) { a.nExitFun(); });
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
      c.on(EventType::Tap, "menuTween", [&c](InputEvent&) {
        withAds(c, [](Ads& a) { a.menuTween(); });
      });
    });
  }
};

}  // namespace

void installShell(PlatformServices& services, MyVar& record, const House& house) {
  auto& lib = services.engine.library;
  lib.registerBehaviour("Ads", [&services, &record, &house](Clip& c) {
    return std::make_unique<Ads>(c, services, record, house);
  });
  lib.registerBehaviour("FadeCover", [](Clip& c) {
    return std::make_unique<FadeCover>(c, kViewCover);
  });
  lib.registerBehaviour("TitleFadeCover", [](Clip& c) {
    return std::make_unique<FadeCover>(c, kTitleCover);
  });
  lib.registerBehaviour("Splash", [](Clip& c) { return std::make_unique<Splash>(c); });
  lib.registerBehaviour("PausePanel", [](Clip& c) { return std::make_unique<TogglePanel>(c, true); });
  lib.registerBehaviour("SoundToggles", [](Clip& c) { return std::make_unique<TogglePanel>(c, false); });
  lib.registerBehaviour("ExitButton", [](Clip& c) { return std::make_unique<ExitButton>(c); });
  lib.registerBehaviour("NetworkCheck", [](Clip& c) { return std::make_unique<NetworkCheck>(c); });
  lib.registerBehaviour("MenuCloseButton", [](Clip& c) { return std::make_unique<MenuCloseButton>(c); });
}

}  // namespace velmoss
