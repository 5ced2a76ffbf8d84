#include "services/spots.hpp"

#include <algorithm>
#include <chrono>

#include "shell/ads.hpp"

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

bool reachable(const platform::Stage& stage, const Clip& c) {
  // Only what is on the screen can be touched.
  const platform::Rect all = c.stageBounds();
  const double left = std::max(all.x, 0.0), top = std::max(all.y, 0.0);
  const double right = std::min(all.x + all.w, double(stage.width()));
  const double bottom = std::min(all.y + all.h, double(stage.height()));
  const platform::Rect b{left, top, right - left, bottom - top};
  if (all.empty() || b.empty()) return false;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      const platform::Point p{b.x + b.w * (i + 0.5) / kSamples, b.y + b.h * (j + 0.5) / kSamples};
      const Clip* target = stage.targetAt(p);
      if (target && platform::isWithin(*target, c)) return true;
    }
  return false;
}

void collect(const platform::Stage& stage, const ClipPtr& c, std::vector<ClipPtr>& out) {
  if (!c->visible) return;
  if ((c->hasHandlers(EventType::Press) || c->hasHandlers(EventType::Tap)) && reachable(stage, *c)) out.push_back(c);
  for (const ClipPtr& k : c->children()) collect(stage, k, out);
}

}  // namespace

std::vector<ClipPtr> tappableClips(const platform::Stage& stage) {
  std::vector<ClipPtr> out;
  if (!stage.root()) return out;
  for (const ClipPtr& k : stage.root()->children()) collect(stage, k, out);
  return out;
}

void Spots::clear() {
  if (platform::Stage* stage = ads_.root().stage()) stage->offFrame("spots");
  if (marks_ && marks_->parent()) marks_->parent()->removeChild(marks_.get());
  marks_.reset();
  shown_.clear();
  ads_.root().cancelTimer(timer_);
  timer_ = 0;
}

void Spots::show() {
  clear();
  Clip& root = ads_.root();
  platform::Stage* stage = root.stage();
  if (!stage) return;
  marks_ = Clip::make("spotMarks");
  marks_->inputEnabled = false;
  marks_->childrenInput = false;
  const platform::Transform toRoot = root.stageTransform().inverse();
  for (const ClipPtr& c : tappableClips(*stage)) {
    // An arrow that leads nowhere takes its press and does nothing with it.
    if (ads_.navigation().leadsNowhere(*c)) continue;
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
    if (ads_.root().currentFrame() != frame) clear();
  });
}

void Spots::fromPausePanel() {
  if (!ads_.mutStart) {
    show();
    return;
  }
  ads_.sound().clsFun();
  ads_.root().after(kPanelAway, [this] { show(); });
}

}  // namespace velmoss
