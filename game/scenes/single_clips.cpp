/*
 * Two behaviours that work wholly through frame actions set in their constructors. A passage stops
 * on frame 1 and waits to be moved to frame 2, where a tap on its child sends the stage's root to
 * the place its row names. The other switches input back on when its frame 1 runs.
 */
#include "scenes/single_clips.hpp"

#include "context/context.hpp"
#include "scenes/symbol_check.hpp"

namespace velmoss {

using platform::Clip;
using platform::EventType;
using platform::InputEvent;

namespace {

constexpr const char* kPassageTap = "cc";

}  // namespace

PassageClip::PassageClip(Clip& c, const WayRow& row) {
  clip = &c;
  c.setFrameAction(1, [this] { clip->stop(); });
  c.setFrameAction(2, [this, &row] {
    clip->stop();
    Clip& cc = clip->at(kPassageTap);
    cc.buttonMode = true;
    cc.on(EventType::Tap, "passageFun", [this, &row](InputEvent&) {
      // The root is looked up at the moment of the tap; without a StageRoot in context the tap
      // does nothing.
      if (auto* stage = contextOf<StageRoot>(*clip)) stage->root().gotoAndStop(row.to);
    });
  });
}

InputOnClip::InputOnClip(Clip& c) {
  clip = &c;
  c.setFrameAction(1, [this] {
    clip->inputEnabled = true;
    clip->childrenInput = true;
  });
}

void installSingleClips(platform::Library& library, const House& house) {
  // The row is captured by reference here and again in the clip's handlers, so the house must
  // outlive both.
  for (const WayRow& r : house.ways())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<PassageClip>(c, r); });
  library.registerBehaviour("InputOnClip", [](Clip& c) { return std::make_unique<InputOnClip>(c); });
}

std::vector<std::string> checkSingleClips(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const WayRow& r : house.ways())
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const SymbolCheck check(library, *sym, "the passage", problems);
      check.frames(2);
      check.child(kPassageTap, 2, "takes the player through");
    }
  return problems;
}

}  // namespace velmoss
