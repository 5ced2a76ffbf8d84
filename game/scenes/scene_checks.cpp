// What the scene tables expect of the loaded scene files. Each problem names
// the file, the symbol and the place, as the library's own messages do.
#include <algorithm>

#include "inventory/panel.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/locks_and_spots.hpp"
#include "scenes/reveal_prop.hpp"
#include "scenes/scenes.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"

namespace velmoss {

std::vector<std::string> checkRevealProps(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const RevealMember& m : revealMembers())
    checkClass(library, m.name, std::string(m.name), problems, [&m](const SymbolCheck& c) {
      int highest = std::max({m.check, m.callFrame, m.hitFrame});
      for (int s = 0; s < m.stageCount(); ++s)
        highest = std::max({highest, m.stages[s].off, m.stages[s].on, m.stages[s].rest});
      c.frames(highest);
      auto label = [&](std::string_view l, int frame, const char* what) {
        if (!l.empty() && frame) c.label(l, frame, what);
      };
      auto child = [&](std::string_view name, int frame, const char* what) {
        if (!name.empty() && frame) c.child(name, frame, what);
      };
      for (int s = 0; s < m.stageCount(); ++s) {
        const RevealStage& st = m.stages[s];
        label(st.label, st.rest, "rests");
        label(st.offLabel, st.off, "starts its opening");
        if (st.opens == Opens::Tap) child(st.tapTarget(), m.beginOf(s), "waits for a tap");
        if (st.opens == Opens::Take) child(st.take.child, m.beginOf(s), "offers it");
      }
      const int rest = m.last().rest;
      for (const auto& item : m.items) child(item.child, rest, "offers it");
      for (const auto& piece : m.pieces) child(piece.child, rest, "offers it");
      child(m.alsoHides, rest, "hides it with the item");
      for (const auto& mk : m.markers) child(mk.child, m.beginOf(m.stageCount() - 1), "shows its progress");
      child(m.hitFrame ? "hit" : "", m.hitFrame, "takes a dropped item");
    });
  return problems;
}

void installScenes(platform::Library& library, const House&) {
  library.registerBehaviour("WallView", [](platform::Clip& c) { return std::make_unique<WallViewClip>(c); });
  library.registerBehaviour("ViewHolder", [](platform::Clip& c) { return std::make_unique<ViewHolder>(c); });
  installRevealProps(library);
  installPuzzles(library);
  installLocksAndSpots(library);
}

std::vector<std::string> checkScenes(const platform::Library& library, const House& house) {
  std::vector<std::string> problems = checkWallContent(library, house);
  for (auto& p : checkRevealProps(library)) problems.push_back(std::move(p));
  for (auto& p : checkPanel(library, house)) problems.push_back(std::move(p));
  for (auto& p : checkPuzzles(library)) problems.push_back(std::move(p));
  for (auto& p : checkLocksAndSpots(library)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss
