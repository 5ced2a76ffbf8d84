// The main game object: its construction, the input lock and the saved game.
#include "shell/ads.hpp"

#include <iostream>

#include "inventory/restored_check.hpp"
#include "platform/os/store.hpp"
#include "state/save_game.hpp"

namespace velmoss {

using platform::Clip;

Ads::Ads(Clip& rootClip, PlatformServices& s, MyVar& record, const House& house)
    : services(s), myVar(record), house_(house), root_(rootClip) {
  clip = &rootClip;
  screens_.attach(rootClip);
  navigation_.attach(rootClip);
  rating_.setUp();
  hint_.setUp();
}

Ads* Ads::of(Clip& c) { return c.top().behaviourAs<Ads>(); }

void Ads::DisabledFunc() {
  root().inputEnabled = false;
  root().childrenInput = false;
}

void Ads::EnabledFunc() {
  root().inputEnabled = true;
  root().childrenInput = true;
}

void Ads::stopPlayClocks() {
  clock_.stop();
  countdown_.stop();
}

bool Ads::inputLocked() const { return !root().inputEnabled || !root().childrenInput; }

void Ads::saveFun() {
  if (!once) return;
  writeProgress();
}

void Ads::writeProgress() {
  MyVar record = myVar;
  drag_.asHeld(record);
  writeSavedGame(record, *this, services.store);
}

void Ads::loadFun() {
  readSavedGame(myVar, *this, services.store, house_.savedShape());
  // Keys read one by one may not add up; what does not is mended and said.
  for (const std::string& m : mendRestoredGame(house(), myVar, *this))
    std::cerr << "velmoss: the saved game in " << services.store.path() << " did not add up: " << m << "\n";
  once = false;
}

}  // namespace velmoss
