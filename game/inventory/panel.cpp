/*
 * Turns the house's item list into pages of the examine panel and checks the library's symbols
 * against the same list. When the panel clip is built, frame actions are hung on the pages that
 * have a `seen` flag, so arriving at one writes the progress record. Opening and closing change
 * the clip's place and its frame together. The check reads symbols rather than live clips and
 * gathers its findings as text.
 */
#include "inventory/panel.hpp"

#include <algorithm>
#include <memory>

#include "context/context.hpp"

namespace velmoss {

using platform::Clip;

namespace {

constexpr const char* kPanelClass = "ExaminePanel";

// Stops on every frame; a page with a flag sets it on arrival.
class ExaminePanel : public platform::Behaviour {
 public:
  ExaminePanel(Clip& c, const House& house) {
    clip = &c;
    for (const Item& it : house.items()) {
      if (!it.seen || !it.panelFrame) continue;
      bool MyVar::*flag = it.seen;
      // The record is looked up on arrival, not kept from construction; where the clip finds no
      // Progress, the page still stops but nothing is recorded.
      c.setFrameAction(it.panelFrame, [&c, flag] {
        c.stop();
        if (auto* progress = contextOf<Progress>(c)) progress->record().*flag = true;
      });
    }
  }
};

}  // namespace

const Item* examinedAt(const House& house, int frame) {
  if (frame == kPanelClosedFrame) return nullptr;
  for (const Item& it : house.items())
    if (it.kind == ItemKind::Examinable && it.panelFrame == frame) return &it;
  return nullptr;
}

// Starting from the closed frame gives 1 for a house without pages, and items whose panelFrame is
// 0 do not lower the result: 0, 2 and 5 give 5.
int panelFrames(const House& house) {
  int last = kPanelClosedFrame;
  for (const Item& it : house.items()) last = std::max(last, it.panelFrame);
  return last;
}

void showPanelAt(Clip& panel, int frame) {
  panel.x = kPanelOpen.x;
  panel.y = kPanelOpen.y;
  panel.gotoAndStop(frame);
}

void putPanelAway(Clip& panel) {
  panel.x = kPanelClosed.x;
  panel.y = kPanelClosed.y;
  panel.gotoAndStop(kPanelClosedFrame);
}

// Only the frame decides, so moving the panel off the stage without returning it to frame 1 would
// leave it counted as open.
bool panelOpen(const Clip& panel) { return panel.currentFrame() != kPanelClosedFrame; }

void installPanel(platform::Library& library, const House& house) {
  library.registerBehaviour(kPanelClass, [&house](Clip& c) { return std::make_unique<ExaminePanel>(c, house); });
}

std::vector<std::string> checkPanel(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  const platform::Symbol* root = library.symbol(library.rootSymbol());
  // A library whose root is of another class is not held to these expectations and yields an empty
  // list.
  if (!root || root->className != "Ads") return problems;
  const platform::Placement* placed = nullptr;
  for (const auto& p : root->children)
    if (p.name == kPanelName) placed = &p;
  const std::string rootWhere = root->file + ": symbol '" + root->name + "': children: ";
  if (!placed) {
    problems.push_back(rootWhere + "no examine panel " + std::string(kPanelName));
    return problems;
  }
  const platform::Symbol* s = library.symbol(placed->symbol);
  if (!s) return problems;  // the library reports unknown symbols
  const std::string where = s->file + ": symbol '" + s->name + "': ";
  if (s->className != kPanelClass) problems.push_back(where + "class: the examine panel is an \"" + kPanelClass + "\"");
  // Spare frames are accepted; only too few are reported, as when the last page is on frame 7 and
  // the symbol has 5.
  if (s->frames < panelFrames(house))
    problems.push_back(where + "frames: the examine panel has " + std::to_string(panelFrames(house)) + ", the symbol " +
                       std::to_string(s->frames));
  // One close button for every frame, so that one handler serves them all.
  const bool oneButton = std::any_of(s->children.begin(), s->children.end(), [&](const platform::Placement& p) {
    // One placement must span the whole symbol; two that cover it between them do not count.
    return p.name == kPanelCloseButton && p.firstFrame == 1 && p.lastFrame >= s->frames;
  });
  if (!oneButton)
    problems.push_back(where + "children: no close button " + std::string(kPanelCloseButton) +
                       " placed on frames 1 to " + std::to_string(s->frames));
  for (const Item& page : house.items()) {
    const int frame = page.panelFrame;
    if (page.kind != ItemKind::Examinable || !frame) continue;
    const platform::Placement* content = nullptr;
    for (const auto& p : s->children)
      if (p.name == kPanelContent && p.onFrame(frame)) content = &p;
    const std::string of = " on frame " + std::to_string(frame) + " (item " + std::to_string(page.id) + ")";
    if (!content) {
      problems.push_back(where + "children: no content " + std::string(kPanelContent) + of);
      continue;
    }
    // A content placed on frames 3 to 4 is reported for a page on 3, and again if 4 is a page too.
    if (content->firstFrame != frame || content->lastFrame != frame)
      problems.push_back(where + "children: the content " + std::string(kPanelContent) + of +
                         " is placed on other frames too");
  }
  return problems;
}

}  // namespace velmoss
