#pragma once
// Ads: the main game object, the behaviour of the scene's root. It owns the
// main timeline (one frame a screen) and is the one place every scene clip
// reaches, as the root of the tree: Ads::of(clip). Its operations keep the
// names the whole game calls them by; the work itself lives in small parts
// with their own files and state:
//
//   screens         shell/screens.hpp          start-up, title, introduction,
//                                              first arrival, end screen, again
//   navigation      shell/navigation.hpp       the arrows, moves, arrival step
//   clock and score shell/game_clock.hpp
//   sound           shell/sound_panel.hpp      effects, background loop,
//                                              pause panel, menu panel
//   life cycle      shell/network_gate.hpp     background and back, network
//                                              gate, leaving
//   adverts         shell/advert_countdown.hpp countdown to the break, banner
//   rating          shell/rating.hpp           prompt and rating buttons
//   hint            services/hint.hpp          hint offer, video advert,
//                                              walkthrough pages
//   interstitial    services/interstitial.hpp  the advert break's interstitial
//   spots           services/spots.hpp         showing what can be tapped
//   save notice     shell/save_notice.hpp      a save that cannot be written
//   busy sign       shell/busy_sign.hpp        a touch while input is off
//   items           inventory/catalogue.hpp    what each item id is
//                   inventory/strip.hpp        the held list and the strip
//                   inventory/drag.hpp         dragging an item, using it
//                   inventory/rules.hpp        the item-use rules, as data
//                   inventory/counters.hpp     the counted collectibles
//
// The game-wide values (GameValues) are its public fields; the progress
// record is reached through `myVar`. The parts do not see this object: each
// is handed the narrow contexts it uses (context/context.hpp), which this
// object provides, and a clip's behaviour finds them on the root with
// contextOf<>().
#include <string>
#include <string_view>

#include "context/context.hpp"
#include "house/house.hpp"
#include "inventory/counters.hpp"
#include "inventory/drag.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"
#include "platform/core/clip.hpp"
#include "platform/host/game_host.hpp"
#include "services/hint.hpp"
#include "services/interstitial.hpp"
#include "services/service_parts.hpp"
#include "services/spots.hpp"
#include "shell/advert_countdown.hpp"
#include "shell/busy_sign.hpp"
#include "shell/game_clock.hpp"
#include "shell/navigation.hpp"
#include "shell/network_gate.hpp"
#include "shell/rating.hpp"
#include "shell/save_notice.hpp"
#include "shell/screens.hpp"
#include "shell/sound_panel.hpp"
#include "state/game_values.hpp"
#include "state/my_var.hpp"

namespace velmoss {

class Ads : public platform::Behaviour,
            public GameValues,
            public InputLock,
            public Sounds,
            public Progress,
            public StageRoot,
            public HouseData,
            public Ways,
            public PlayClocks,
            public RatingButtons,
            public Services,
            public Inventory,
            public ServiceParts {
 public:
  Ads(platform::Clip& root, PlatformServices& services, MyVar& record, const House& house);
  Ads(const Ads&) = delete;
  Ads& operator=(const Ads&) = delete;

  // The main game object of the tree a clip is in; null off the stage.
  static Ads* of(platform::Clip& c);

  PlatformServices& services;
  MyVar& myVar;
  const House& house() const override { return house_; }
  platform::Clip& root() const override { return *clip; }
  PlatformServices& platform() const override { return services; }
  MyVar& record() override { return myVar; }
  GameValues& values() override { return *this; }

  // --- screens ---
  void coomonfunscalls() { screens_.coomonfunscalls(); }

  // --- input lock: one on/off state, the last call wins ---
  void DisabledFunc() override;
  void Disables() { DisabledFunc(); }
  void EnabledFunc() override;
  void Enables() { EnabledFunc(); }
  bool inputLocked() const override;

  // --- navigation ---
  void Right_btnFun() { navigation_.move(Arrow::Right); }
  void Left_btnFun() { navigation_.move(Arrow::Left); }
  void Up_btnFun() { navigation_.move(Arrow::Up); }
  void Down_btnFun() {}
  bool leadsNowhere(const platform::Clip& c) const override { return navigation_.leadsNowhere(c); }
  void markArrows() override { navigation_.markArrows(); }

  // --- clock and score ---
  void gametimer() { clock_.gametimer(); }
  void stopPlayClocks() override;
  void restartAdvertCountdown() override { countdown_.restart(); }

  // --- sound, pause panel and menu ---
  void playSound(const std::string& name) override { sound_.playSound(name); }
  void soundFun_new() override { sound_.soundFun_new(); }
  void clsFun() override { sound_.clsFun(); }
  void mutefun() { sound_.mutefun(); }
  void menuTween() { sound_.menuTween(); }

  // --- life cycle and network gate ---
  void isConnectionOn() { gate_.isConnectionOn(); }
  void nExitFun() { gate_.nExitFun(); }

  // --- saved game ---
  void saveFun();
  void loadFun();
  void resetvaribl() { GameValues::resetvaribl(); }

  // --- adverts and rating ---
  void initAds() { countdown_.initAds(); }
  void showSmartBanner() { countdown_.showSmartBanner(); }
  void destroyAd() { countdown_.destroyAd(); }
  void armRateButton(platform::Clip& button) override { rating_.arm(button); }

  // --- items: the strip and the pick-up ---
  void subtakeInv(int id) { strip_.subtakeInv(id); }
  void inventrys() { strip_.inventrys(); }
  // The whole progress record into the store, flushed: every pick-up and
  // every full save. An item on the finger counts as held.
  void writeProgress() override;

  // --- consumer operations: each takes the one item the catalogue names
  // for it out of the strip; consume() is the same by name ---
  bool consume(std::string_view op) { return strip_.consume(op); }
#define VELMOSS_CONSUMER(op) \
  void op() { strip_.consume(#op); }
  VELMOSS_CONSUMER(bottlefun)
  VELMOSS_CONSUMER(paperfun)
  VELMOSS_CONSUMER(bookfun)
  VELMOSS_CONSUMER(animalfun)
  VELMOSS_CONSUMER(photofun)
  VELMOSS_CONSUMER(pasifun)
  VELMOSS_CONSUMER(carfun)
  VELMOSS_CONSUMER(tapefun)
  VELMOSS_CONSUMER(boxfun)
  VELMOSS_CONSUMER(phonefun)
  VELMOSS_CONSUMER(obj27TakeFun)
  VELMOSS_CONSUMER(obj33TakeFun)
  VELMOSS_CONSUMER(obj42TakeFun)
  VELMOSS_CONSUMER(brushfun1)
#undef VELMOSS_CONSUMER

  // --- items: dragging and using them ---
  void brushfun() { drag_.brushfun(); }
  void spannerfun() { drag_.spannerfun(); }
  void sissorfun() { drag_.sissorfun(); }
  void allremovedfuns() { drag_.allremovedfuns(); }
  void btncloserfuns() { drag_.btncloserfuns(); }
  // The completion checks of the counted pieces.
  void Ball_Fun() { drag_.complete("Ball_Fun"); }
  void Battery_Fun() { drag_.complete("Battery_Fun"); }

  // --- counted collectibles, one family of operations per kind ---
  // (each does nothing in a house without that kind)
#define VELMOSS_COUNTED_OP(Kind, Op, part)                            \
  void Kind##Op() {                                                   \
    if (auto* k = house_.countedKindNamed(#Kind)) counters_.part(*k); \
  }
#define VELMOSS_COUNTED_OPS(Kind)                \
  VELMOSS_COUNTED_OP(Kind, textFun, textFun)     \
  VELMOSS_COUNTED_OP(Kind, CountFun1, countFun1) \
  VELMOSS_COUNTED_OP(Kind, CountFun2, countFun2) \
  VELMOSS_COUNTED_OP(Kind, StartFun1, startFun1) \
  VELMOSS_COUNTED_OP(Kind, TakeFun, takeFun)
  VELMOSS_COUNTED_OPS(Stick)
  VELMOSS_COUNTED_OPS(Blue)
  VELMOSS_COUNTED_OPS(Battery)
  VELMOSS_COUNTED_OPS(Yellow)
  VELMOSS_COUNTED_OPS(Green)
#undef VELMOSS_COUNTED_OPS
#undef VELMOSS_COUNTED_OP

  // --- the parts ---
  Screens& screens() { return screens_; }
  Navigation& navigation() { return navigation_; }
  GameClock& clock() { return clock_; }
  SoundPanel& sound() { return sound_; }
  NetworkGate& gate() { return gate_; }
  AdvertCountdown& countdown() { return countdown_; }
  Rating& rating() { return rating_; }
  SaveNotice& saveNotice() { return saveNotice_; }
  Strip& strip() override { return strip_; }
  Drag& drag() override { return drag_; }
  Counters& counters() override { return counters_; }
  Hint& hint() override { return hint_; }
  Interstitial& interstitial() override { return interstitial_; }
  Spots& spots() override { return spots_; }
  BusySign& busySign() { return busySign_; }

 private:
  const House& house_;
  platform::Clip& root_;
  Screens screens_{*this};
  Navigation navigation_{{root_, services, myVar, house_, *this, screens_, hint_}};
  GameClock clock_{{root_, *this}};
  SoundPanel sound_{{root_, services, myVar, *this, *this, *this}};
  NetworkGate gate_{{root_, services, myVar, *this, *this, *this, countdown_, spots_}};
  AdvertCountdown countdown_{{root_, services, myVar, *this}};
  Rating rating_{services};
  SaveNotice saveNotice_{{root_, services}};
  Strip strip_{{root_, services, *this, house_, *this, *this, *this, drag_}};
  Drag drag_{{root_, services, myVar, *this, house_, *this, *this, *this, *this, strip_, counters_}};
  Counters counters_{{root_, services, myVar, house_, *this, strip_}};
  Hint hint_{{root_, services, myVar, *this, *this, house_}};
  Interstitial interstitial_{services};
  Spots spots_{{root_, myVar, *this, house_, *this, *this}};
  BusySign busySign_{{root_, services, *this, *this}};
};

// Registers the behaviours of the game shell's clips on the library.
void installShell(PlatformServices& services, MyVar& record, const House& house);

}  // namespace velmoss
