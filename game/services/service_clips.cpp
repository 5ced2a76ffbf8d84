// The clips of the hints, adverts and links, each a behaviour attached by its
// class name: the hint offer and the walkthrough button, the advert clip and
// its two break animations, the rating popup, the outside links and the
// pause panel's button that shows the tappable spots.
#include <chrono>
#include <vector>

#include "context/context.hpp"
#include "platform/core/library.hpp"
#include "platform/host/game_host.hpp"
#include "services/hint.hpp"
#include "services/interstitial.hpp"
#include "services/service_parts.hpp"
#include "services/services.hpp"
#include "services/spots.hpp"
#include "state/my_var.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Behaviour;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;
using platform::Prop;

namespace {

// Runs `fn` with the context `Need` of the game that `c` is part of.
template <class Need, class F>
void with(Clip& c, F&& fn) {
  if (Need* n = contextOf<Need>(c)) fn(*n);
}

// Arms `control` (on `type`) to run `fn` with the service parts of the game.
template <class F>
void armControl(Clip& holder, Clip& control, EventType type, const std::string& key, F fn) {
  control.buttonMode = true;
  control.on(type, key, [&holder, fn](InputEvent&) { with<ServiceParts>(holder, fn); });
}

// Frames of the advert break that the game acts on.
constexpr int kBreakInterstitialFrame = 122;
constexpr int kAltBreakEndFrame = 132;

// A panel of controls, each a child (or the clip itself) armed at frame 1
// to run one operation of the service parts on a tap.
struct PanelControl {
  const char* child;  // "" for the clip itself
  const char* key;
  void (*run)(ServiceParts&);
};
struct ControlPanelKind {
  const char* className;
  std::vector<PanelControl> controls;
};

const std::vector<ControlPanelKind>& controlPanels() {
  static const std::vector<ControlPanelKind> kinds = {
      // The hint offer: accept and decline.
      {"HintOfferPanel",
       {{"vid_Btn", "accept", [](ServiceParts& a) { a.hint().accept(); }},
        {"vidNo_Btn", "decline", [](ServiceParts& a) { a.hint().decline(); }}}},
      // The written walkthrough, from its child `walkbtn`.
      {"WalkthroughButton", {{"walkbtn", "walk", [](ServiceParts& a) { a.hint().walk(); }}}},
      // The hint's card: its next level and its close button.
      {"HintCard",
       {{"more", "more", [](ServiceParts& a) { a.hint().more(); }},
        {"close", "close", [](ServiceParts& a) { a.hint().closeCard(); }}}},
      // The written walkthrough's pages: back, on and away.
      {"WalkthroughPages",
       {{"prev", "prev", [](ServiceParts& a) { a.hint().turnPage(-1); }},
        {"next", "next", [](ServiceParts& a) { a.hint().turnPage(1); }},
        {"close", "close", [](ServiceParts& a) { a.hint().closeWalkthrough(); }}}},
      // The pause panel's button that shows what can be tapped.
      {"SpotsButton", {{"", "spots", [](ServiceParts& a) { a.spots().fromPausePanel(); }}}},
  };
  return kinds;
}

class ControlPanel : public Behaviour {
 public:
  ControlPanel(Clip& c, const ControlPanelKind& kind) {
    clip = &c;
    c.setFrameAction(1, [&c, &kind] {
      for (const PanelControl& k : kind.controls)
        armControl(c, *k.child ? c.at(k.child) : c, EventType::Tap, k.key, k.run);
    });
  }
};

// `nMc`: rests at frame 1, "adv" (the break runs) and "ends" (after it); it
// never takes a touch, so it never stands in the way of one.
class AdvertBreakClip : public Behaviour {
 public:
  explicit AdvertBreakClip(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      c.stop();
      c.inputEnabled = false;
      c.childrenInput = false;
    });
    c.setFrameAction("adv", [&c] { c.stop(); });
    c.setFrameAction("ends", [&c] { c.stop(); });
  }
};

// The break itself, `ins` of `nMc` at "adv": at its end the interstitial is
// asked for and the countdown starts again.
class AdvertBreakAnimation : public Behaviour {
 public:
  explicit AdvertBreakAnimation(Clip& c) {
    clip = &c;
    c.setFrameAction(kBreakInterstitialFrame, [&c] {
      auto* parts = contextOf<ServiceParts>(c);
      auto* clocks = contextOf<PlayClocks>(c);
      auto* stage = contextOf<StageRoot>(c);
      if (!parts || !clocks || !stage) return;
      parts->interstitial().showInterstitialAd();
      clocks->restartAdvertCountdown();
      stage->root().at("nMc").gotoAndStop("ends");
    });
  }
};

// A second break animation two levels below `nMc`: it shows an interstitial
// loaded earlier, if one is ready, and ends the break ten frames later.
class AdvertBreakAltAnimation : public Behaviour {
 public:
  explicit AdvertBreakAltAnimation(Clip& c) {
    clip = &c;
    c.setFrameAction(kBreakInterstitialFrame, [&c] {
      const MyVar* var = recordOf(c);
      with<ServiceParts>(c, [var](ServiceParts& a) {
        if (var && !var->monVal) a.interstitial().showPendingInterstitial();
      });
    });
    c.setFrameAction(kAltBreakEndFrame, [&c] {
      Clip* holder = c.parent();
      Clip* nMc = holder ? holder->parent() : nullptr;
      if (nMc) nMc->gotoAndStop("ends");
    });
  }
};

// A press on one of the popup's buttons shrinks it by 0.3 and lets it spring
// back to its resting scale, taken once when the popup is shown, so that a
// press during a bounce starts again from the same place.
class RatingPopup : public Behaviour {
 public:
  explicit RatingPopup(Clip& c) {
    clip = &c;
    c.setFrameAction(1, [&c] {
      with<RatingButtons>(c, [&c](RatingButtons& r) { r.armRateButton(c.at("rateBtn")); });
      for (const char* name : {"yes", "rateBtn", "no"}) {
        Clip& b = c.at(name);
        b.buttonMode = true;
        const double restX = b.scaleX, restY = b.scaleY;
        b.on(EventType::Press, "bounce", [&b, restX, restY](InputEvent&) {
          b.scaleX = restX - 0.3;
          b.scaleY = restY - 0.3;
          b.tweenTo({{Prop::ScaleX, restX}, {Prop::ScaleY, restY}}, 0.2s, {}, platform::Ease::BackOut);
        });
      }
    });
  }
};

// A link clip opens its outside page when its control is pressed.
class LinkClip : public Behaviour {
 public:
  LinkClip(Clip& c, const OutsideLink& link) {
    clip = &c;
    c.setFrameAction(1, [&c, &link] {
      Clip& control = *link.control ? c.at(link.control) : c;
      control.buttonMode = true;
      control.on(EventType::Press, "openPage", [&c, &link](InputEvent&) {
        with<Services>(
            c, [&link](Services& s) { s.platform().browser.open(s.platform().settings.get(link.pageSetting)); });
      });
    });
  }
};

template <class B>
void add(platform::Library& lib, const char* name) {
  lib.registerBehaviour(name, [](Clip& c) { return std::make_unique<B>(c); });
}

}  // namespace

const std::vector<OutsideLink>& outsideLinks() {
  static const std::vector<OutsideLink> links = {
      {"MoreGamesLink", "more_btn", "url.escapeGames"},
      {"GamesSiteLink", "more_btn", "url.gamesHome"},
      {"StoreLink", "store", "url.store"},
      {"DeveloperLink", "", "url.developer"},
      {"SoundCreditLink", "", "url.soundCredit"},
  };
  return links;
}

void installServices(PlatformServices& services) {
  auto& lib = services.engine.library;
  for (const ControlPanelKind& kind : controlPanels())
    lib.registerBehaviour(kind.className, [&kind](Clip& c) { return std::make_unique<ControlPanel>(c, kind); });
  add<AdvertBreakClip>(lib, "AdvertBreakClip");
  add<AdvertBreakAnimation>(lib, "AdvertBreakAnimation");
  add<AdvertBreakAltAnimation>(lib, "AdvertBreakAltAnimation");
  add<RatingPopup>(lib, "RatingPopup");
  for (const OutsideLink& link : outsideLinks())
    lib.registerBehaviour(link.className, [&link](Clip& c) { return std::make_unique<LinkClip>(c, link); });
}

}  // namespace velmoss
