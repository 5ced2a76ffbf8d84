/*
 * Moves clip properties from their values at the start of a tween to their targets as the shared
 * clock advances. Starting a tween first takes its properties away from older tweens of the same
 * clip, so that two tweens don't write the same one. Each update computes positions from the start
 * time, not from the previous step, so uneven frames don't add up to an error. Finished tweens are
 * removed before their completions run.
 */
#include "platform/core/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/clip.hpp"

namespace platform {

double applyEase(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::QuadOut: return 1 - (1 - t) * (1 - t);
    case Ease::SineIn: return 1 - std::cos(t * M_PI / 2);
    case Ease::BackOut: {
      const double s = 1.70158;
      double u = t - 1;
      // Overshoots and comes back: t = 0.5 already gives about 1.088, and t = 1 gives exactly 1.
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::Linear: return t;
    case Ease::Wiggle: return std::sin(6 * M_PI * t) * (1 - t);
  }
  return t;
}

void Tweens::takeOver(const Clip* clip, Prop prop) {
  for (auto& tw : tweens_) {
    if (tw.clip.get() != clip) continue;
    // A path can't give up one axis alone, so taking either x or y ends the whole path and its
    // completion.
    if (tw.isPath && (prop == Prop::X || prop == Prop::Y)) {
      tw.isPath = false;  // the path owned x and y together
      tw.onComplete = nullptr;
      tw.tracks.clear();
      continue;
    }
    std::erase_if(tw.tracks, [&](const Track& t) { return t.prop == prop; });
  }
  // A tween with nothing left to move is gone, its completion with it.
  std::erase_if(tweens_, [&](const Tween& t) { return t.clip.get() == clip && !t.isPath && t.tracks.empty(); });
}

TweenId Tweens::add(Tween tw, std::shared_ptr<Clip> clip, Seconds duration, std::function<void()> onComplete,
                    Ease ease) {
  tw.id = nextId_++;
  tw.clip = std::move(clip);
  tw.start = now_;
  const double seconds = duration.count();
  tw.duration = seconds > 0 ? fromMs(seconds * 1000.0) : 0;  // NaN too
  tw.ease = ease;
  tw.onComplete = std::move(onComplete);
  tweens_.push_back(std::move(tw));
  return tweens_.back().id;
}

TweenId Tweens::to(std::shared_ptr<Clip> clip, std::vector<PropTarget> targets, Seconds seconds,
                   std::function<void()> onComplete, Ease ease) {
  if (!clip) return 0;
  Tween tw;
  for (auto& t : targets) {
    // The new tween is not in tweens_ yet, so this takes tracks from older ones only. The start
    // value read next is wherever those left the clip.
    takeOver(clip.get(), t.prop);
    tw.tracks.push_back({t.prop, clip->prop(t.prop), t.value});
  }
  return add(std::move(tw), std::move(clip), seconds, std::move(onComplete), ease);
}

TweenId Tweens::path(std::shared_ptr<Clip> clip, Point through, Point end, Seconds seconds,
                     std::function<void()> onComplete, Ease ease) {
  if (!clip) return 0;
  takeOver(clip.get(), Prop::X);
  takeOver(clip.get(), Prop::Y);
  Tween tw;
  tw.isPath = true;
  // The control point for a start x of 0, an end of 100 and a middle of 80 is 2 * 80 - 50 = 110;
  // halfway, 0.5 * 110 + 0.25 * 100 gives 80 again.
  tw.p0 = {clip->x, clip->y};
  // The curve passes through `through` at its middle: solve for the control point.
  tw.p1 = {2 * through.x - (tw.p0.x + end.x) / 2, 2 * through.y - (tw.p0.y + end.y) / 2};
  tw.p2 = end;
  return add(std::move(tw), std::move(clip), seconds, std::move(onComplete), ease);
}

void Tweens::kill(TweenId id) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.id == id; });
}

void Tweens::killOf(const Clip* clip) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.clip.get() == clip; });
}

void Tweens::stopAll() { tweens_.clear(); }

void Tweens::stopUnder(const Clip& subtree) {
  std::erase_if(tweens_, [&](const Tween& t) { return isWithin(*t.clip, subtree); });
}

bool Tweens::isTweening(const Clip* clip) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.clip.get() == clip; });
}

bool Tweens::isTweening(const Clip* clip, Prop prop) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
    if (t.clip.get() != clip) return false;
    if (t.isPath && (prop == Prop::X || prop == Prop::Y)) return true;
    return std::any_of(t.tracks.begin(), t.tracks.end(), [&](const Track& tr) { return tr.prop == prop; });
  });
}

void Tweens::update() {
  // Completions may start or kill tweens; collect them and run them after
  // every tween has been brought to the current time.
  std::vector<std::pair<TweenId, std::function<void()>>> done;
  std::vector<std::shared_ptr<Clip>> keep;  // clips stay alive through their completions
  for (auto& tw : tweens_) {
    // A zero duration counts as finished, which avoids dividing by zero; such a tween reaches its
    // end at the next update.
    double t = tw.duration <= 0 ? 1.0 : double(now_ - tw.start) / double(tw.duration);
    double e = applyEase(tw.ease, t);
    Clip& c = *tw.clip;
    if (tw.isPath) {
      double u = e, v = 1 - e;
      c.x = v * v * tw.p0.x + 2 * v * u * tw.p1.x + u * u * tw.p2.x;
      c.y = v * v * tw.p0.y + 2 * v * u * tw.p1.y + u * u * tw.p2.y;
    }
    for (auto& tr : tw.tracks) c.prop(tr.prop) = tr.from + (tr.to - tr.from) * e;
    if (t >= 1.0) {
      done.emplace_back(tw.id, std::move(tw.onComplete));
      // Removing the tween below drops its hold on the clip, so this copy keeps the clip alive.
      keep.push_back(tw.clip);
    }
  }
  if (done.empty()) return;
  // Removed by id, and before any completion runs, so a completion that starts a new tween on the
  // same clip doesn't meet the finished one.
  for (auto& [id, fn] : done) kill(id);
  for (auto& [id, fn] : done)
    if (fn) fn();
}

}  // namespace platform
