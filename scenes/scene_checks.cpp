// What the scene tables expect of the loaded scene files. Each problem names
// the file, the symbol and the place, as the library's own messages do.
#include <algorithm>

#include "inventory/panel.hpp"
#include "scenes/puzzles.hpp"
#include "scenes/locks_and_spots.hpp"
#include "scenes/reveal_prop.hpp"
#include "scenes/scenes.hpp"
#include "scenes/wall_view.hpp"

namespace velmoss {

// A name may be placed several times; one placement that covers the frame is enough.
bool placedOn(const platform::Symbol& s, std::string_view child, int frame) {
  return std::any_of(s.children.begin(), s.children.end(),
                     [&](const platform::Placement& p) { return p.name == child && p.onFrame(frame); });
}

int labelFrame(const platform::Symbol& s, std::string_view label) {
  auto it = s.labels.find(std::string(label));
  return it == s.labels.end() ? 0 : it->second;
}

void SymbolCheck::frames(int needed, const std::string& why) {
  if (sym_.frames < needed) problem("frames", why + ", the symbol has " + std::to_string(sym_.frames));
}

void SymbolCheck::label(std::string_view l, int frame, const std::string& why) {
  // A missing label reads as frame 0 here, so it gives the same message as a label on the wrong
  // frame.
  if (labelFrame(sym_, l) != frame)
    problem("labels", "\"" + std::string(l) + "\" belongs on frame " + std::to_string(frame) + ", " + why);
}

const platform::Symbol* SymbolCheck::child(std::string_view name, int frame, const std::string& why) {
  // Placements of this name on other frames are passed over. An inline child, with an empty symbol
  // name, counts as found: it returns null without a problem, so callers must test the pointer.
  for (const auto& p : sym_.children)
    if (p.name == name && p.onFrame(frame)) return p.symbol.empty() ? nullptr : library_.symbol(p.symbol);
  problem("children", "no " + std::string(name) + " on frame " + std::to_string(frame) + (why.empty() ? "" : ", " + why));
  return nullptr;
}

// When no symbol has the class, `check` never runs and nothing is reported. The SymbolCheck lives
// for one call, so `check` must not keep a reference to it.
void checkClass(const platform::Library& library, std::string_view cls, std::vector<std::string>& problems,
                const std::function<void(SymbolCheck&)>& check) {
  for (const auto& [name, sym] : library.symbols()) {
    if (sym.className != cls) continue;
    SymbolCheck c(library, sym, problems);
    check(c);
  }
}

std::vector<std::string> checkRevealProps(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const auto& [name, sym] : library.symbols()) {
    const RevealMember* m = revealMember(sym.className);
    if (!m) continue;
    const std::string where = sym.file + ": symbol '" + sym.name + "': ";
    const std::string who(m->name);
    // One message covers the frame count by naming the largest frame used. With check 3, hitFrame
    // 5 and a stage resting on 12, highest is 12, so a symbol of 10 frames is reported once. A
    // frame left at 0 does not raise the maximum.
    int highest = std::max({m->check, m->callFrame, m->hitFrame});
    for (int s = 0; s < m->stageCount(); ++s)
      highest = std::max({highest, m->stages[s].off, m->stages[s].on, m->stages[s].rest});
    if (sym.frames < highest)
      problems.push_back(where + "frames: " + who + " uses frame " + std::to_string(highest) + ", the symbol has " +
                         std::to_string(sym.frames));
    auto label = [&](std::string_view l, int frame, const char* what) {
      // An empty name or a frame of 0 leaves nothing to check. Otherwise a missing label and a
      // misplaced one get different messages.
      if (l.empty() || !frame) return;
      auto it = sym.labels.find(std::string(l));
      if (it == sym.labels.end())
        problems.push_back(where + "labels: no \"" + std::string(l) + "\" on frame " + std::to_string(frame) + ", where " +
                           who + " " + what);
      else if (it->second != frame)
        problems.push_back(where + "labels: \"" + std::string(l) + "\" is on frame " + std::to_string(it->second) +
                           ", " + who + " " + what + " on frame " + std::to_string(frame));
    };
    auto child = [&](std::string_view c, int frame, const char* what) {
      if (c.empty() || !frame) return;
      if (!placedOn(sym, c, frame))
        problems.push_back(where + "children: no " + std::string(c) + " on frame " + std::to_string(frame) + ", where " +
                           who + " " + what);
    };
    for (int s = 0; s < m->stageCount(); ++s) {
      const RevealStage& st = m->stages[s];
      label(st.label, st.rest, "rests");
      label(st.offLabel, st.off, "starts its opening");
      // The way a stage opens decides which child must be there: the tap target or the item on
      // offer, on the frame beginOf gives. Other ways of opening ask for no child here.
      if (st.opens == Opens::Tap) child(st.tapTarget(), m->beginOf(s), "waits for a tap");
      if (st.opens == Opens::Take) child(st.take.child, m->beginOf(s), "offers it");
    }
    const int rest = m->last().rest;
    // Items and pieces are offered once the last stage is open, so they must stand on its rest
    // frame; the markers below are looked for where that stage begins.
    for (const auto& item : m->items) child(item.child, rest, "offers it");
    for (const auto& piece : m->pieces) child(piece.child, rest, "offers it");
    child(m->alsoHides, rest, "hides it with the item");
    for (const auto& mk : m->markers) child(mk.child, m->beginOf(m->stageCount() - 1), "shows its progress");
    child(m->hitFrame ? "hit" : "", m->hitFrame, "takes a dropped item");
  }
  return problems;
}

void installScenes(platform::Library& library) {
  // The names must equal the class names in the scene files, or the behaviour is not attached.
  library.registerBehaviour("WallView", [](platform::Clip& c) { return std::make_unique<WallViewClip>(c); });
  library.registerBehaviour("ViewHolder", [](platform::Clip& c) { return std::make_unique<ViewHolder>(c); });
  installRevealProps(library);
  installPuzzles(library);
  installLocksAndSpots(library);
}

std::vector<std::string> checkScenes(const platform::Library& library) {
  // Each group runs even when an earlier one found problems, so one call gathers them all.
  std::vector<std::string> problems = checkWallContent(library);
  for (auto& p : checkRevealProps(library)) problems.push_back(std::move(p));
  for (auto& p : checkPanel(library)) problems.push_back(std::move(p));
  for (auto& p : checkPuzzles(library)) problems.push_back(std::move(p));
  for (auto& p : checkLocksAndSpots(library)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace velmoss
