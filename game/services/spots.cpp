/*
 * Finds the clips a touch can reach now and outlines them. show() clears the old marks, walks the
 * clip tree from the stage's root, probes clips that have handlers with sample points, adds the
 * places from receivers() and draws the outlines in one clip on the root. A timer or a change of
 * the root's frame ends them through clear(), so one set exists at a time.
 */
#include "services/spots.hpp"

#include <algorithm>
#include <chrono>

#include "house/house.hpp"
#include "inventory/counters.hpp"
#include "inventory/panel.hpp"
#include "inventory/rules.hpp"
#include "state/game_values.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::ClipPtr;
using platform::EventType;

namespace {

// How long the outlines stay, and how long the pause panel takes to slide away.
constexpr auto kShownFor = 2000ms;
constexpr auto kPanelAway = 900ms;
// A clip is tried at a grid of this many points a side over its bounds.
constexpr int kSamples = 5;
const platform::Color kMarkStroke{255, 216, 74, 255};
const platform::Color kMarkFill{255, 216, 74, 48};

// Some point of `c` on the screen takes a touch that lands on `within` (or
// inside it).
bool reachable(const platform::Stage& stage, const Clip& c, const Clip& within) {
  // Only what is on the screen can be touched.
  const platform::Rect all = c.stageBounds();
  // Cut to the stage so that the samples fall on the part in sight: a clip 100 wide at x -50 is
  // probed from 0 to 50.
  const double left = std::max(all.x, 0.0), top = std::max(all.y, 0.0);
  const double right = std::min(all.x + all.w, double(stage.width()));
  const double bottom = std::min(all.y + all.h, double(stage.height()));
  const platform::Rect b{left, top, right - left, bottom - top};
  if (all.empty() || b.empty()) return false;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      // Centres of the grid's cells: a width of 100 from 0 is probed at 10, 30, 50, 70 and 90.
      const platform::Point p{b.x + b.w * (i + 0.5) / kSamples, b.y + b.h * (j + 0.5) / kSamples};
      const Clip* target = stage.targetAt(p);
      if (target && platform::isWithin(*target, within)) return true;
    }
  return false;
}

void collect(const platform::Stage& stage, const ClipPtr& c, std::vector<ClipPtr>& out) {
  if (!c->visible) return;
  if ((c->hasHandlers(EventType::Press) || c->hasHandlers(EventType::Tap)) && reachable(stage, *c, *c))
    out.push_back(c);
  for (const ClipPtr& k : c->children()) collect(stage, k, out);
}

bool shownAllTheWay(const Clip& c) {
  for (const Clip* p = &c; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

}  // namespace

std::vector<ClipPtr> tappableClips(const platform::Stage& stage) {
  std::vector<ClipPtr> out;
  if (!stage.root()) return out;
  for (const ClipPtr& k : stage.root()->children()) collect(stage, k, out);
  return out;
}

std::vector<ClipPtr> Spots::receivers() const {
  std::vector<ClipPtr> out;
  Clip& root = c_.root;
  platform::Stage* stage = root.stage();
  ClipPtr panel = root.find(kPanelName);
  if (!stage || !panel || !panelOpen(*panel)) return out;
  for (const Rule& r : c_.house.rules()) {
    if (!r.view.empty() || !holdsOne(r.item) || !placeHolds(r, root, c_.values.DragClip, c_.record)) continue;
    ClipPtr hit = root.find(r.target + "/hit");
    // The touch may land on anything inside the panel, so a hit clip that lies under other parts
    // of the panel still counts.
    if (!hit || !shownAllTheWay(*hit) || !reachable(*stage, *hit, *panel)) continue;
    // Rules can share a target, which is outlined once.
    if (std::find(out.begin(), out.end(), hit) == out.end()) out.push_back(hit);
  }
  return out;
}

bool Spots::holdsOne(int id) const {
  if (std::find(c_.values.array.begin(), c_.values.array.end(), id) == c_.values.array.end()) return false;
  const CountedKind* k = c_.house.countedKind(id);
  // A counted kind needs a count of at least 1 as well: its id in the array with a count of 0 is
  // not held.
  return !k || c_.record.*k->count >= 1;
}

void Spots::clear() {
  if (platform::Stage* stage = c_.root.stage()) stage->offFrame("spots");
  if (marks_ && marks_->parent()) marks_->parent()->removeChild(marks_.get());
  marks_.reset();
  shown_.clear();
  // Otherwise an earlier show() would cut a later one short: shown at 0 and again at 1500 ms, the
  // marks would go at 2000 instead of 3500.
  c_.root.cancelTimer(timer_);
  timer_ = 0;
}

void Spots::show() {
  clear();
  Clip& root = c_.root;
  platform::Stage* stage = root.stage();
  if (!stage) return;
  marks_ = Clip::make("spotMarks");
  // The marks lie over the clips they outline, so they must let touches through.
  marks_->inputEnabled = false;
  marks_->childrenInput = false;
  // Bounds come in stage coordinates, but the marks are a child of the root and need the root's
  // own.
  const platform::Transform toRoot = root.stageTransform().inverse();
  std::vector<ClipPtr> outlined;
  for (const ClipPtr& c : tappableClips(*stage))
    // An arrow that leads nowhere takes its press and does nothing with it.
    if (!c_.ways.leadsNowhere(*c)) outlined.push_back(c);
  for (const ClipPtr& c : receivers()) outlined.push_back(c);
  for (const ClipPtr& c : outlined) {
    platform::Rect r = toRoot.applyBounds(c->stageBounds());
    platform::Graphic g;
    g.kind = platform::ShapeKind::Rect;
    g.x = r.x - 4;
    g.y = r.y - 4;
    g.w = r.w + 8;
    g.h = r.h + 8;
    g.radius = 8;
    g.fill = kMarkFill;
    g.stroke = kMarkStroke;
    g.strokeWidth = 4;
    marks_->graphics.push_back(g);
    shown_.push_back(c->path());
  }
  std::sort(shown_.begin(), shown_.end());
  root.addChild(marks_);
  timer_ = root.after(kShownFor, [this] { clear(); });
  // They tell of this screen only: another screen takes them away.
  stage->onFrame("spots", [this, frame = root.currentFrame()] {
    if (c_.root.currentFrame() != frame) clear();
  });
}

void Spots::fromPausePanel() {
  if (!c_.values.mutStart) {
    show();
    return;
  }
  c_.sounds.clsFun();
  // Reach is tested when show() runs, so clips still covered by the sliding panel would be left
  // out.
  c_.root.after(kPanelAway, [this] { show(); });
}

}  // namespace velmoss
