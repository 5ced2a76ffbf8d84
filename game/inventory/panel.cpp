#include "inventory/panel.hpp"

#include <algorithm>
#include <memory>

#include "inventory/catalogue.hpp"
#include "shell/ads.hpp"

namespace velmoss {

using platform::Clip;

namespace {

constexpr const char* kPanelClass = "ExaminePanel";

// The examinable items and what their pages hold. The tap-order page of
// item 10 is a picture; showing it is what tells the game the player has
// seen the order.
constexpr PanelPage kPages[] = {
    {7, "Bottle1Prop"},   {12, "RoundProp"},     {19, "YellowProp"}, {21, "GreenProp"},
    {23, "CarProp"},      {24, "GumProp"},       {41, "PhoneViewClip"},
    {34, "Brush1Prop"},   {11, "NotesProp"},     {10, "", &MyVar::clue1},
};

int frameOf(const PanelPage& p) {
  const Item* i = item(p.item);
  return i ? i->panelFrame : 0;
}

// Stops on every frame; a page with a flag sets it on arrival.
class ExaminePanel : public platform::Behaviour {
 public:
  explicit ExaminePanel(Clip& c) {
    clip = &c;
    for (const PanelPage& p : kPages) {
      if (!p.shows) continue;
      bool MyVar::*flag = p.shows;
      c.setFrameAction(frameOf(p), [&c, flag] {
        c.stop();
        if (Ads* ads = Ads::of(c)) ads->myVar.*flag = true;
      });
    }
  }
};

}  // namespace

std::span<const PanelPage> panelPages() { return kPages; }

const PanelPage* panelPageAt(int frame) {
  for (const PanelPage& p : kPages)
    if (frameOf(p) == frame) return &p;
  return nullptr;
}

int panelFrames() {
  int last = kPanelClosedFrame;
  for (const PanelPage& p : kPages) last = std::max(last, frameOf(p));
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

bool panelOpen(const Clip& panel) { return panel.currentFrame() != kPanelClosedFrame; }

void installPanel(platform::Library& library) {
  library.registerBehaviour(kPanelClass, [](Clip& c) { return std::make_unique<ExaminePanel>(c); });
}

std::vector<std::string> checkPanel(const platform::Library& library) {
  std::vector<std::string> problems;
  const platform::Symbol* root = library.symbol(library.rootSymbol());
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
  if (s->frames < panelFrames())
    problems.push_back(where + "frames: the examine panel has " + std::to_string(panelFrames()) + ", the symbol " +
                       std::to_string(s->frames));
  // One close button for every frame, so that one handler serves them all.
  const bool oneButton = std::any_of(s->children.begin(), s->children.end(), [&](const platform::Placement& p) {
    return p.name == kPanelCloseButton && p.firstFrame == 1 && p.lastFrame >= s->frames;
  });
  if (!oneButton)
    problems.push_back(where + "children: no close button " + std::string(kPanelCloseButton) + " placed on frames 1 to " +
                       std::to_string(s->frames));
  for (const PanelPage& page : kPages) {
    const int frame = frameOf(page);
    const platform::Placement* content = nullptr;
    for (const auto& p : s->children)
      if (p.name == kPanelContent && p.onFrame(frame)) content = &p;
    const std::string of = " on frame " + std::to_string(frame) + " (item " + std::to_string(page.item) + ")";
    if (!content) {
      problems.push_back(where + "children: no content " + std::string(kPanelContent) + of);
      continue;
    }
    if (content->firstFrame != frame || content->lastFrame != frame)
      problems.push_back(where + "children: the content " + std::string(kPanelContent) + of +
                         " is placed on other frames too");
    if (page.content.empty()) continue;
    const platform::Symbol* cs = library.symbol(content->symbol);
    if (cs && cs->className != page.content)
      problems.push_back(where + "children: the content " + std::string(kPanelContent) + of + " is a \"" +
                         std::string(page.content) + "\"");
  }
  return problems;
}

}  // namespace velmoss
