#include "hints/live.hpp"

namespace velmoss {

namespace {

constexpr const char* kPanel = "panel";

}  // namespace

void readStage(const Model& model, const platform::Clip& root, Situation& s) {
  const House& house = model.house();
  s.at.page = 0;
  if (auto panel = root.find(kPanel))
    for (const Item& it : house.items())
      if (it.kind == ItemKind::Examinable && it.panelFrame && it.panelFrame == panel->currentFrame()) s.at.page = it.id;
  s.opened.clear();
  const auto& things = model.map().things();
  Now now(model.facts(), s);
  for (std::size_t k = 0; k < things.size(); ++k) {
    const Thing& t = things[k];
    // Only what stands where the player is: a page that shows, the wall
    // and the close-up open.
    if (t.place.page ? t.place.page != s.at.page
                     : t.place.view != s.at.view || (t.place.closeUp && t.place.closeUp != s.at.closeUp))
      continue;
    const platform::Clip* c = root.find(t.path).get();
    bool open = false;
    switch (t.kind) {
      case ThingKind::Lock: open = c && !(s.var.*t.lock->solved) && c->currentFrame() >= 2; break;
      case ThingKind::Swap: open = c && !(s.var.*t.swap->solved) && c->currentFrame() >= 2; break;
      case ThingKind::Taps: open = c && !(s.var.*t.taps->solved) && c->currentFrame() >= 2; break;
      case ThingKind::Cover: {
        // Brushed off, the cover leaves the keypad, which shows its keys.
        const platform::Clip* keypad = t.holder >= 0 ? root.find(things[t.holder].path).get() : nullptr;
        open = keypad && keypad->currentFrame() >= 3;
        break;
      }
      case ThingKind::Prop: {
        // A spot that remembers nothing, tapped: the prop stands past it.
        if (!c) break;
        for (int st = 0; st < t.prop->stageCount(); ++st) {
          const PropStage& stage = t.prop->stages[st];
          if (stage.opens == Opens::Tap && !stage.flag && c->currentFrame() >= t.frames.stages[st].rest) open = true;
        }
        break;
      }
      default: break;
    }
    if (open) s.opened.push_back(static_cast<int>(k));
  }
}

}  // namespace velmoss
