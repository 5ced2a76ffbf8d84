#include "platform/core/stage.hpp"

#include <algorithm>

namespace platform {

namespace {

// The clip that takes a touch at `p` (in the coordinates of c's parent) in
// the subtree of `c`, or null when the touch passes through it to whatever
// lies below.
Clip* findTarget(Clip& c, Point p, bool unlocked = false) {
  if (!c.visible) return nullptr;
  Point local = c.localTransform().inverse().apply(p);
  // `unlocked`: this clip's own input switches count as on (the root's, for
  // what a touch will reach once the scene's lock ends).
  const bool inputEnabled = unlocked || c.inputEnabled;
  if (unlocked || c.childrenInput) {
    const auto& kids = c.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (Clip* t = findTarget(**it, local)) return t;
  } else {
    // Touches anywhere in the subtree belong to this clip, if it takes any.
    return inputEnabled && c.contains(local) ? &c : nullptr;
  }
  return inputEnabled && c.ownContains(local) ? &c : nullptr;
}

std::vector<ClipPtr> chainOf(Clip* target) {
  std::vector<ClipPtr> chain;
  for (Clip* c = target; c; c = c->parent()) chain.push_back(c->shared_from_this());
  return chain;
}

void bubble(const std::vector<ClipPtr>& chain, EventType type, Point p, Clip* target) {
  InputEvent ev;
  ev.type = type;
  ev.stage = p;
  ev.target = target;
  for (auto& c : chain) c->dispatch(ev);
}

}  // namespace

void Stage::setRoot(ClipPtr root) {
  if (root_) {
    subtreeLeaving(*root_);
    Clip::markLeft(*root_, true);
    root_->stage_ = nullptr;
  }
  root_ = std::move(root);
  if (!root_) return;
  if (root_->parent()) root_->parent()->removeChild(root_.get());
  Clip::markLeft(*root_, false);
  root_->stage_ = this;
  Library::runFrameActions(*root_);
}

void Stage::subtreeLeaving(Clip& subtree) {
  if (timers_) timers_->cancelUnder(subtree);
  if (tweens_) tweens_->stopUnder(subtree);
  if (dragged_ && isWithin(*dragged_, subtree)) dragged_.reset();
}

Clip* Stage::targetAt(Point p) const { return root_ ? findTarget(*root_, p) : nullptr; }

Clip* Stage::targetUnlocked(Point p) const { return root_ ? findTarget(*root_, p, true) : nullptr; }

bool Stage::sceneLocked() const { return root_ && !root_->inputEnabled && !root_->childrenInput; }

void Stage::press(Point p) {
  pointer_ = p;
  touching_ = true;
  followDrag();
  Clip* target = targetAt(p);
  pressChain_.clear();
  if (target) {
    auto chain = chainOf(target);
    for (auto& c : chain) pressChain_.push_back(c);
    bubble(chain, EventType::Press, p, target);
  }
  tell(pressListeners_, p);
}

void Stage::move(Point p) {
  pointer_ = p;
  followDrag();
}

void Stage::release(Point p) {
  pointer_ = p;
  bool wasTouching = touching_;
  touching_ = false;
  followDrag();
  Clip* target = targetAt(p);
  std::vector<ClipPtr> chain = chainOf(target);
  if (target) bubble(chain, EventType::Release, p, target);

  // Heard whatever the input lock says (a drag ends here).
  tell(releaseListeners_, p);

  // A tap goes to the innermost clip that both the press and the release
  // landed in, and bubbles from there. It needs the input that is on now.
  if (wasTouching && target) {
    target = targetAt(p);  // the release listeners may have changed the scene
    chain = chainOf(target);
    std::vector<ClipPtr> common;
    for (auto& c : chain) {
      bool pressed = std::any_of(pressChain_.begin(), pressChain_.end(),
                                 [&](const std::weak_ptr<Clip>& w) { return w.lock() == c; });
      if (pressed) common.push_back(c);
    }
    // Keep only the unbroken run up to the root, from the innermost common clip.
    if (!common.empty()) {
      auto first = std::find(chain.begin(), chain.end(), common.front());
      std::vector<ClipPtr> tapChain(first, chain.end());
      bubble(tapChain, EventType::Tap, p, tapChain.front().get());
    }
  }
  pressChain_.clear();
}

void Stage::addListener(PointListeners& to, const std::string& key, std::function<void(Point)> fn) {
  for (auto& l : to)
    if (l.first == key) return;
  to.emplace_back(key, std::move(fn));
}

void Stage::tell(const PointListeners& listeners, Point p) {
  // A listener may take itself or another away: each runs only while it is
  // still there.
  auto snapshot = listeners;
  for (auto& listener : snapshot) {
    const std::string& key = listener.first;
    bool still = std::any_of(listeners.begin(), listeners.end(), [&](const auto& l) { return l.first == key; });
    if (still && listener.second) listener.second(p);
  }
}

void Stage::onPress(const std::string& key, std::function<void(Point)> fn) {
  addListener(pressListeners_, key, std::move(fn));
}

void Stage::offPress(const std::string& key) {
  std::erase_if(pressListeners_, [&](const auto& l) { return l.first == key; });
}

void Stage::onRelease(const std::string& key, std::function<void(Point)> fn) {
  addListener(releaseListeners_, key, std::move(fn));
}

void Stage::offRelease(const std::string& key) {
  std::erase_if(releaseListeners_, [&](const auto& l) { return l.first == key; });
}

void Stage::startDrag(ClipPtr clip) {
  dragged_ = std::move(clip);
  followDrag();
}

void Stage::stopDrag() { dragged_.reset(); }

void Stage::followDrag() {
  if (!dragged_) return;
  Point local = dragged_->parent() ? dragged_->parent()->stageToLocal(pointer_) : pointer_;
  dragged_->x = local.x;
  dragged_->y = local.y;
}

namespace {

bool underButton(const Clip* target) {
  for (const Clip* c = target; c; c = c->parent())
    if (c->buttonMode) return true;
  return false;
}

}  // namespace

bool Stage::handCursor() const { return underButton(targetAt(pointer_)); }

Stage::PointerLook Stage::pointerLook() const {
  if (handCursor()) return PointerLook::Hand;
  if (sceneLocked() && underButton(targetUnlocked(pointer_))) return PointerLook::WaitingHand;
  return PointerLook::Arrow;
}

void Stage::foresee(const std::string& key, ClipPtr clip, const Transform& parentToStage) {
  if (!clip) return forget(key);
  foreseen_[key] = {std::move(clip), parentToStage};
  ++foresightVersion_;
}

void Stage::forget(const std::string& key) {
  if (foreseen_.erase(key)) ++foresightVersion_;
}

void Stage::onFrame(const std::string& key, std::function<void()> fn) {
  for (auto& l : frameListeners_)
    if (l.first == key) return;
  frameListeners_.emplace_back(key, std::move(fn));
}

void Stage::offFrame(const std::string& key) {
  std::erase_if(frameListeners_, [&](const auto& l) { return l.first == key; });
}

void Stage::frame() {
  ++frames_;
  if (root_) {
    // Every clip on stage that plays moves on one frame. Clips built during
    // this frame wait for the next one.
    std::vector<ClipPtr> playing;
    std::vector<Clip*> stack{root_.get()};
    while (!stack.empty()) {
      Clip* c = stack.back();
      stack.pop_back();
      if (c->isPlaying()) playing.push_back(c->shared_from_this());
      const auto& kids = c->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& c : playing)
      if (c->isPlaying() && c->onStage()) c->advance();
  }
  auto listeners = frameListeners_;
  for (auto& listener : listeners) {
    const std::string& key = listener.first;
    bool still =
        std::any_of(frameListeners_.begin(), frameListeners_.end(), [&](const auto& l) { return l.first == key; });
    if (still && listener.second) listener.second();
  }
}

}  // namespace platform
