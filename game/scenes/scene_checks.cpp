// What the scene tables expect of the loaded scene files. Each problem names
// the file, the symbol and the place, as the library's own messages do.
#include <algorithm>

#include "house/house.hpp"
#include "inventory/panel.hpp"
#include "scenes/locks_and_spots.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/reveal_prop.hpp"
#include "scenes/scenes.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"

namespace velmoss {

std::vector<std::string> checkRevealProps(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const PropRow& m : house.props())
    checkClass(library, m.name, m.name, problems, [&m](const SymbolCheck& c) {
      // The same propFrames that RevealProp runs on a live clip, here fed from the symbol's
      // labels, so the frames checked are those the behaviour will use.
      const PropFrames f = propFrames(m, [&c](std::string_view l) { return labelFrame(c.symbol(), l); });
      int highest = f.lastRest();
      // A call's frame counts as well as the last rest: with a rest on 9 and a call on 12, the
      // symbol needs 12 frames. A stage without a call holds 0 and changes nothing.
      for (int call : f.calls) highest = std::max(highest, call);
      c.frames(highest);
      auto child = [&](std::string_view name, int frame, const char* what) {
        if (!name.empty() && frame) c.child(name, frame, what);
      };
      for (int s = 0; s < m.stageCount(); ++s) {
        const PropStage& st = m.stages[s];
        const StageFrames& sf = f.stages[s];
        if (!st.rest.empty()) {
          // 0 stands for a missing label. One that exists must lie after the frame the stage waits
          // on: for a wait on frame 4, a label on 4 is a problem and one on 5 passes.
          const int at = labelFrame(c.symbol(), st.rest);
          if (!at)
            c.problem("labels",
                      "no \"" + st.rest + "\", where " + m.name + " rests after frame " + std::to_string(sf.begin));
          else if (at <= sf.begin)
            c.problem("labels", "\"" + st.rest + "\" is on frame " + std::to_string(at) + ", " + m.name +
                                    " waits for it on frame " + std::to_string(sf.begin) + " and rests after");
        }
        if (!st.at.empty() && !labelFrame(c.symbol(), st.at))
          c.problem("labels", "no \"" + st.at + "\", where " + m.name + " calls " + st.decides);
        if (st.opens == Opens::Tap) child(st.tap, sf.begin, "waits for a tap");
        if (st.opens == Opens::Take) child(st.take, sf.begin, "offers it");
      }
      for (const auto& item : m.offers) child(item, f.lastRest(), "offers it");
      child(m.alsoHides, f.lastRest(), "hides it with the item");
      // begin() sets the markers only for the last stage, so they must be present on the frame
      // where that stage waits.
      for (const auto& mk : m.markers) child(mk.child, f.lastBegin(), "shows its progress");
      // rest() sends this child to frame 2; its frames are counted only if the child itself was
      // found.
      if (m.atRest == AtRest::OpensChild && c.child(m.child, f.lastRest(), "opens it")) {
        const platform::Symbol* opened = c.childSymbol(m.child, f.lastRest());
        if (!opened || opened->frames < 2) c.problem("children", m.child + " needs a frame 2 to be opened to");
      }
    });
  return problems;
}

void installScenes(platform::Library& library, const House& house) {
  library.registerBehaviour("WallView", [](platform::Clip& c) { return std::make_unique<WallViewClip>(c); });
  library.registerBehaviour("ViewHolder", [](platform::Clip& c) { return std::make_unique<ViewHolder>(c); });
  // Each prop's behaviour keeps a reference to its row in the house, so the house must outlive the
  // library's use of it.
  installRevealProps(library, house);
  installPuzzles(library, house);
  installLocksAndSpots(library, house);
}

// Runs all five checks even when an early one finds problems, so one load reports everything
// together.
std::vector<std::string> checkScenes(const platform::Library& library, const House& house) {
  std::vector<std::string> problems = checkWallContent(library, house);
  for (auto& p : checkRevealProps(library, house)) problems.push_back(std::move(p));
  for (auto& p : checkPanel(library, house)) problems.push_back(std::move(p));
  for (auto& p : checkPuzzles(library, house)) problems.push_back(std::move(p));
  for (auto& p : checkLocksAndSpots(library, house)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss
