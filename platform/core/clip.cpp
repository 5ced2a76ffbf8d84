/*
 * Implements a tree of timeline clips, where parents own their children through shared pointers
 * and each child has a plain pointer back, cleared when it is unlinked. Playback and go-to calls
 * change frames through enterFrame, which swaps the placed children, poses them by their keys,
 * runs the frame's action and then the first actions of the new children. Removal tells the stage
 * first and marks the subtree as left, which silences its frame actions. Timers and tweens start
 * only while the clip's topmost parent has a stage.
 */
#include "platform/core/clip.hpp"

#include <algorithm>

#include <iostream>
#include <set>

#include "platform/core/library.hpp"
#include "platform/core/stage.hpp"

namespace platform {

namespace {
const std::string kEmpty;

// Empty parts are dropped, so "/a//b/" gives a and b, and "" gives no parts. The views point into
// `path` and must not outlive its text.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}
}  // namespace

Clip::Clip() = default;

Clip::Clip(const Symbol* symbol, Library* library) : symbol_(symbol), library_(library) {
  if (symbol_) {
    totalFrames_ = std::max(1, symbol_->frames);
    graphics = symbol_->graphics;
    // A clip with a single frame never plays, whatever its symbol says.
    playing_ = symbol_->autoplay && totalFrames_ > 1;
  }
}

ClipPtr Clip::make(std::string name, int frames) {
  auto c = std::make_shared<Clip>();
  c->name_ = std::move(name);
  c->totalFrames_ = std::max(1, frames);
  return c;
}

Clip::~Clip() {
  // A child may live on through a reference held elsewhere, and its plain parent pointer would
  // then dangle.
  for (auto& c : children_) c->parent_ = nullptr;
}

const std::string& Clip::className() const { return symbol_ ? symbol_->className : kEmpty; }

Clip& Clip::top() {
  Clip* c = this;
  while (c->parent_) c = c->parent_;
  return *c;
}

bool Clip::onStage() const { return stage() != nullptr; }

Stage* Clip::stage() const {
  const Clip* c = this;
  while (c->parent_) c = c->parent_;
  return c->stage_;
}

std::string Clip::path() const {
  std::vector<const Clip*> chain;
  // The topmost clip's name is left out, so the result is a path that find() can follow from the
  // top; for the top itself it is empty.
  for (const Clip* c = this; c->parent_; c = c->parent_) chain.push_back(c);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

ClipPtr Clip::child(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

ClipPtr Clip::find(std::string_view path) const {
  auto parts = splitPath(path);
  // A path with no parts means this clip. shared_from_this needs the clip to be owned by a shared
  // pointer already, as make() arranges.
  if (parts.empty()) return std::const_pointer_cast<Clip>(shared_from_this());
  ClipPtr cur = child(parts[0]);
  for (size_t i = 1; cur && i < parts.size(); ++i) cur = cur->child(parts[i]);
  return cur;
}

Clip& Clip::at(std::string_view path) const {
  if (ClipPtr c = find(path)) return *c;
  const std::string from = this->path();
  MissingPaths::instance().report(from.empty() ? std::string(path) : from + "/" + std::string(path));
  // One stand-in for every miss, never freed (so a reference to it never
  // dangles) and put back to its blank state on every miss.
  static const ClipPtr standIn = [] {
    auto c = Clip::make();
    c->standIn_ = true;
    return c;
  }();
  // Whatever a caller sets here is shared by all misses and lasts only until the next one, so the
  // reference is of no use for keeping state.
  Clip& s = *standIn;
  s.removeAllChildren();
  s.x = s.y = s.rotation = 0;
  s.scaleX = s.scaleY = s.alpha = 1;
  s.visible = true;
  s.graphics.clear();
  s.filters.clear();
  s.listeners_.clear();
  s.frameActions_.clear();
  s.behaviour_.reset();
  return s;
}

void Clip::addChild(ClipPtr c) { addChildAt(std::move(c), static_cast<int>(children_.size())); }

void Clip::addChildAt(ClipPtr c, int index) {
  if (!c || c.get() == this || c->standIn_ || standIn_) return;
  for (Clip* a = this; a; a = a->parent_)
    if (a == c.get()) return;  // would make a cycle
  // The old parent may be this clip, which shortens the list before the index is clamped. Calling
  // addChild on the first of three children passes index 3, which becomes 2, the new end.
  if (c->parent_) c->parent_->removeChild(c.get());
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  c->parent_ = this;
  // A placement of -1 marks a child added by code: frame changes neither remove it nor pose it.
  c->placement_ = -1;
  // Coming back on stage lets the whole subtree run frame actions again. Under a parent that is
  // off stage the flags stay as they are until that parent is itself added to a staged tree.
  if (onStage()) markLeft(*c, false);
  children_.insert(children_.begin() + index, std::move(c));
}

void Clip::markLeft(Clip& c, bool left) {
  c.leftStage_ = left;
  for (auto& k : c.children_) markLeft(*k, left);
}

// Call this while the clip is still linked: the stage hears of it first, then the subtree is
// marked. With no stage neither step happens.
void Clip::leaving(Clip& c) {
  Stage* s = stage();
  if (!s) return;
  s->subtreeLeaving(c);
  markLeft(c, true);
}

void Clip::removeChild(Clip* c) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const ClipPtr& p) { return p.get() == c; });
  if (it == children_.end()) return;
  ClipPtr keep = *it;  // the caller may hold the only other reference
  leaving(*keep);
  keep->parent_ = nullptr;
  children_.erase(it);
}

void Clip::removeAllChildren() {
  for (auto& c : children_) leaving(*c);
  // The list is moved out first, so by the time the old children are let go this clip already
  // shows none.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) c->parent_ = nullptr;
}

int Clip::childIndex(const Clip* c) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == c) return static_cast<int>(i);
  return -1;
}

void Clip::setChildIndex(Clip* c, int index) {
  int from = childIndex(c);
  if (from < 0) return;
  ClipPtr keep = children_[from];
  children_.erase(children_.begin() + from);
  // The index counts places in the list without the moved clip: in a, b, c, moving a to 1 gives b,
  // a, c. The clip never leaves the stage here, so its timers and tweens are not touched.
  index = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + index, keep);
}

int Clip::index() const { return parent_ ? parent_->childIndex(this) : 0; }
void Clip::setIndex(int i) {
  if (parent_) parent_->setChildIndex(this, i);
}

// ---- look ----

std::vector<const Graphic*> Clip::graphicsNow() const {
  std::vector<const Graphic*> out;
  for (auto& g : graphics)
    if (g.onFrame(frame_)) out.push_back(&g);
  return out;
}

std::string Clip::text() const {
  for (auto& g : graphics)
    if (g.kind == ShapeKind::Text) return g.text;
  return {};
}

// Changes only the first text graphic, the same one text() reads; neither method looks at which
// frame the graphic belongs to.
void Clip::setText(std::string s) {
  bool first = true;
  for (auto& g : graphics)
    if (g.kind == ShapeKind::Text) {
      g.text = first ? s : g.text;
      first = false;
    }
  if (first) {  // no text field yet: make one
    Graphic g;
    g.kind = ShapeKind::Text;
    g.text = std::move(s);
    g.w = 200;
    g.h = 30;
    graphics.push_back(std::move(g));
  }
}

double& Clip::prop(Prop p) {
  switch (p) {
    case Prop::X: return x;
    case Prop::Y: return y;
    case Prop::ScaleX: return scaleX;
    case Prop::ScaleY: return scaleY;
    case Prop::Rotation: return rotation;
    case Prop::Alpha: return alpha;
  }
  return x;
}

Transform Clip::stageTransform() const {
  Transform t = localTransform();
  // Each parent's transform is multiplied on the left, so a point goes through the clip's own
  // transform first and the topmost one last.
  for (const Clip* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
  return t;
}

Rect Clip::ownBounds() const {
  Rect r;
  for (auto& g : graphics)
    if (g.onFrame(frame_)) r = r.united(g.bounds());
  return r;
}

// The result is in this clip's own coordinates, with each child's box mapped through that child's
// transform. Hidden children add nothing, but this clip's own `visible` is not asked.
Rect Clip::bounds() const {
  Rect r = ownBounds();
  for (auto& c : children_)
    if (c->visible) r = r.united(c->localTransform().applyBounds(c->bounds()));
  return r;
}

Rect Clip::stageBounds() const { return stageTransform().applyBounds(bounds()); }

bool Clip::hitTestObject(const Clip& other) const { return stageBounds().intersects(other.stageBounds()); }

bool Clip::hitTestPoint(Point stagePoint) const { return visible && contains(stageToLocal(stagePoint)); }

bool Clip::ownContains(Point local) const {
  for (auto& g : graphics)
    if (g.onFrame(frame_) && g.bounds().contains(local)) return true;
  return false;
}

bool Clip::contains(Point local) const {
  if (ownContains(local)) return true;
  // The point is carried into the child's coordinates by the inverse of the child's transform,
  // then tested the same way all the way down.
  for (auto& c : children_)
    if (c->visible && c->contains(c->localTransform().inverse().apply(local))) return true;
  return false;
}

// ---- timeline ----

std::string Clip::currentLabel() const {
  if (!symbol_) return {};
  int best = 0;
  std::string label;
  for (auto& [name, f] : symbol_->labels)
    if (f <= frame_ && f > best) {
      best = f;
      label = name;
    }
  return label;
}

int Clip::frameOfLabel(std::string_view label) const {
  if (!symbol_) return 0;
  auto it = symbol_->labels.find(std::string(label));
  // Zero stands for an unknown label, as frames start at 1. The label versions of the go-to calls
  // then do nothing, and leave playing or stopped as it was.
  return it == symbol_->labels.end() ? 0 : it->second;
}

void Clip::goTo(int frame, bool play) {
  frame = std::clamp(frame, 1, totalFrames_);
  playing_ = play && totalFrames_ > 1;
  // The playing state is already set, so gotoAndPlay on the shown frame starts the clip without
  // running its action again. A clip whose first action is still pending does go in, so that the
  // action runs now.
  if (frame == frame_ && !initPending_) return;  // already showing it
  enterFrame(frame);
}

void Clip::gotoAndStop(int frame) { goTo(frame, false); }
void Clip::gotoAndPlay(int frame) { goTo(frame, true); }
void Clip::gotoAndStop(std::string_view label) {
  if (int f = frameOfLabel(label)) goTo(f, false);
}
void Clip::gotoAndPlay(std::string_view label) {
  if (int f = frameOfLabel(label)) goTo(f, true);
}

void Clip::nextFrame() {
  playing_ = false;
  if (frame_ < totalFrames_) enterFrame(frame_ + 1);
}

void Clip::prevFrame() {
  playing_ = false;
  if (frame_ > 1) enterFrame(frame_ - 1);
}

void Clip::advance() {
  if (!playing_ || totalFrames_ <= 1) return;
  // After the last frame the timeline wraps to 1 through the same path as any other change, so
  // children and actions follow.
  enterFrame(frame_ < totalFrames_ ? frame_ + 1 : 1);
}

void Clip::setFrameAction(int frame, std::function<void()> fn) {
  if (fn)
    frameActions_[frame] = std::move(fn);
  else
    frameActions_.erase(frame);
}

void Clip::setFrameAction(std::string_view label, std::function<void()> fn) {
  if (int f = frameOfLabel(label)) setFrameAction(f, std::move(fn));
}

void Clip::insertPlaced(ClipPtr c, int placementIndex) {
  // Keep the display order of the symbol: before the first child that was
  // placed by a later placement; code-added children stay on top.
  size_t pos = 0;
  // With placements 0 and 2 shown and a code-added child above them, placement 1 goes in between:
  // 0, 1, 2, then the code-added child.
  for (; pos < children_.size(); ++pos) {
    int p = children_[pos]->placement_;
    if (p < 0 || p > placementIndex) break;
  }
  c->parent_ = this;
  c->placement_ = placementIndex;
  children_.insert(children_.begin() + pos, std::move(c));
}

// Returns the children just built without running their first actions; the caller must do that
// after the frame's own action. An old frame of 0 or less counts as nothing shown yet, so every
// placement covering the new frame is built.
std::vector<ClipPtr> Clip::syncChildren(int oldFrame, int newFrame) {
  std::vector<ClipPtr> built;
  if (!symbol_ || !library_) return built;
  const auto& placements = symbol_->children;
  // Leaving: children whose placement does not cover the new frame.
  if (oldFrame > 0) {
    // This list also keeps the clips alive past the erase, so that their parent pointers can still
    // be cleared.
    std::vector<ClipPtr> gone;
    for (const auto& c : children_)
      if (c->placement_ >= 0 && !placements[c->placement_].onFrame(newFrame)) gone.push_back(c);
    // Their delays and tweens end before they are unlinked.
    for (auto& c : gone) leaving(*c);
    std::erase_if(children_, [&](const ClipPtr& c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); });
    for (auto& c : gone) c->parent_ = nullptr;
  }
  // Arriving: placements that cover the new frame and did not cover the old.
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    if (!p.onFrame(newFrame)) continue;
    // Still placed: kept as it is (and if code removed it, it stays removed
    // while the placement lasts).
    if (oldFrame > 0 && p.onFrame(oldFrame)) continue;
    ClipPtr c = library_->instantiate(p, params_);
    if (!c) continue;
    insertPlaced(c, static_cast<int>(i));
    built.push_back(std::move(c));
  }
  // Runs after the arrivals so that new children are posed too, along with those that stayed.
  applyKeys(newFrame);
  return built;
}

void Clip::applyKeys(int f) {
  if (!symbol_) return;
  for (auto& c : children_) {
    if (c->placement_ < 0) continue;
    const Placement& p = symbol_->children[c->placement_];
    if (p.keys.empty()) continue;
    // Each property is worked out alone, from the nearest keys that set it, which relies on the
    // keys being in frame order. With x at 0 on frame 1 and 100 on frame 11, frame 6 gives t = 0.5
    // and x = 50. Outside the keys the nearest value holds, and a property no key sets is left
    // alone.
    auto value = [&](auto member, double& out) {
      const KeyPose* before = nullptr;
      const KeyPose* after = nullptr;
      for (auto& k : p.keys) {
        if (!(k.*member)) continue;
        if (k.frame <= f) before = &k;
        if (k.frame >= f && !after) after = &k;
      }
      if (!before && !after) return;
      if (!before) {
        out = *(after->*member);
        return;
      }
      // On a key's own frame both pointers meet on one key, and the division below would be by
      // zero.
      if (!after || after->frame == before->frame) {
        out = *(before->*member);
        return;
      }
      double t = double(f - before->frame) / double(after->frame - before->frame);
      out = *(before->*member) + (*(after->*member) - *(before->*member)) * t;
    };
    value(&KeyPose::x, c->x);
    value(&KeyPose::y, c->y);
    value(&KeyPose::scaleX, c->scaleX);
    value(&KeyPose::scaleY, c->scaleY);
    value(&KeyPose::rotation, c->rotation);
    value(&KeyPose::alpha, c->alpha);
  }
}

// Builds a detached copy showing frame `f` without moving this clip or running any frame action.
// It holds only the placed children that frame would newly bring; those already shown on the
// current frame are left out.
ClipPtr Clip::foreseeFrame(int f) const {
  auto ahead = std::make_shared<Clip>(symbol_, library_);
  ahead->name_ = name_;
  ahead->graphics = graphics;
  ahead->x = x;
  ahead->y = y;
  ahead->scaleX = scaleX;
  ahead->scaleY = scaleY;
  ahead->rotation = rotation;
  ahead->alpha = alpha;
  ahead->visible = visible;
  ahead->filters = filters;
  ahead->totalFrames_ = totalFrames_;
  ahead->frame_ = std::clamp(f, 1, totalFrames_);
  if (!symbol_ || !library_) return ahead;
  Library::Bare bare(*library_);
  const auto& placements = symbol_->children;
  for (size_t i = 0; i < placements.size(); ++i) {
    const Placement& p = placements[i];
    if (!p.onFrame(ahead->frame_) || p.onFrame(frame_)) continue;
    if (ClipPtr c = library_->instantiate(p, params_)) ahead->insertPlaced(std::move(c), static_cast<int>(i));
  }
  ahead->applyKeys(ahead->frame_);
  return ahead;
}

ClipPtr Clip::foreseeFrame(std::string_view label) const {
  const int f = frameOfLabel(label);
  return f > 0 ? foreseeFrame(f) : nullptr;
}

void Clip::enterFrame(int f) {
  int old = frame_;
  // Set before any action runs, so a go-to made inside an action starts from the new frame.
  frame_ = f;
  std::vector<ClipPtr> pending = syncChildren(old, f);
  if (initPending_) {
    // Sent elsewhere before its first action ran: the frame-1 children that
    // are still here get their first actions after this frame's action.
    initPending_ = false;
    std::vector<ClipPtr> carried = std::move(pendingKids_);
    pendingKids_.clear();
    carried.insert(carried.end(), pending.begin(), pending.end());
    pending = std::move(carried);
  }
  runAction(f);
  for (auto& c : pending)
    if (c->parent_ == this) c->runInitialActions();
}

void Clip::runAction(int f) {
  // A clip that has left the stage (its holder was removed by a go-to while
  // its children were still being set up, say) touches nothing any more.
  if (leftStage_) return;
  auto action = frameActions_.find(f);
  if (action == frameActions_.end()) return;
  auto fn = action->second;  // the action may replace itself
  fn();
}

void Clip::runInitialActions() {
  if (!initPending_) return;
  // Cleared before the action, and the waiting children are taken out too, so a go-to inside the
  // action does not set them up a second time.
  initPending_ = false;
  std::vector<ClipPtr> kids = std::move(pendingKids_);
  pendingKids_.clear();
  runAction(frame_);
  for (auto& c : kids)
    if (c->parent_ == this && !leftStage_) c->runInitialActions();
}

// ---- delayed work ----

TimerId Clip::after(Millis delay, std::function<void()> fn) {
  // Off stage, or on a stage without timers, nothing is scheduled: the id is 0 and `fn` is
  // dropped. The repeating timer and both tween calls follow the same rule, so a completion
  // call-back must not be counted on there.
  Stage* s = stage();
  return s && s->timers() ? s->timers()->after(delay, std::move(fn), shared_from_this()) : 0;
}

TimerId Clip::every(Millis interval, std::function<void()> fn) {
  Stage* s = stage();
  return s && s->timers() ? s->timers()->every(interval, std::move(fn), shared_from_this()) : 0;
}

void Clip::cancelTimer(TimerId id) {
  if (Stage* s = stage(); s && s->timers()) s->timers()->cancel(id);
}

TweenId Clip::tweenTo(std::vector<PropTarget> targets, Seconds duration, std::function<void()> onComplete, Ease ease) {
  Stage* s = stage();
  return s && s->tweens()
             ? s->tweens()->to(shared_from_this(), std::move(targets), duration, std::move(onComplete), ease)
             : 0;
}

TweenId Clip::tweenPath(Point through, Point end, Seconds duration, std::function<void()> onComplete, Ease ease) {
  Stage* s = stage();
  return s && s->tweens() ? s->tweens()->path(shared_from_this(), through, end, duration, std::move(onComplete), ease)
                          : 0;
}

void Clip::stopTweens() {
  if (Stage* s = stage(); s && s->tweens()) s->tweens()->stopUnder(*this);
}

// ---- missing paths ----

MissingPaths& MissingPaths::instance() {
  static MissingPaths paths;
  return paths;
}

void MissingPaths::report(const std::string& path) {
  if (std::find(reported_.begin(), reported_.end(), path) != reported_.end()) return;
  // Kept even when quiet, so each path is noted once and printed at most once.
  reported_.push_back(path);
  if (!quiet_) std::cerr << "velmoss: no clip at \"" << path << "\"\n";
}

void Clip::setBehaviour(std::unique_ptr<Behaviour> b) {
  behaviour_ = std::move(b);
  // The behaviour gets a plain pointer back to its clip. Passing null just removes the old
  // behaviour.
  if (behaviour_) behaviour_->clip = this;
}

// ---- input ----

void Clip::on(EventType type, const std::string& key, Handler fn) {
  // The first handler for a type and key wins; to replace it, call off() before adding the new
  // one.
  if (hasHandler(type, key) || !fn) return;
  listeners_.push_back({type, key, std::make_shared<Handler>(std::move(fn))});
}

void Clip::off(EventType type, const std::string& key) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Clip::hasHandler(EventType type, const std::string& key) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool Clip::hasHandlers(EventType type) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

void Clip::dispatch(InputEvent& ev) {
  // Handlers added during the event wait for the next one, and the shared pointers keep a handler
  // alive while it detaches itself.
  std::vector<std::pair<std::string, std::shared_ptr<Handler>>> snapshot;
  for (auto& l : listeners_)
    if (l.type == ev.type) snapshot.emplace_back(l.key, l.fn);
  ClipPtr self = shared_from_this();  // a handler may remove this clip
  for (auto& [key, fn] : snapshot) {
    if (!hasHandler(ev.type, key)) continue;  // detached by an earlier handler
    ev.current = this;
    (*fn)(ev);
  }
}

}  // namespace platform
