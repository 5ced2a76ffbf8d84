#pragma once
// The stage: a fixed design size, the root clip, single-touch input, dragging
// and the per-frame callbacks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/library.hpp"
#include "platform/core/timers.hpp"
#include "platform/core/tween.hpp"

namespace platform {

class Stage {
 public:
  Stage(int width, int height, double fps) : width_(width), height_(height), fps_(fps) {}

  int width() const { return width_; }
  int height() const { return height_; }
  double fps() const { return fps_; }
  void setFps(double f) { fps_ = f > 0 ? f : 30; }

  // The scene's root. Setting it runs its pending frame actions; the old
  // root leaves the stage, its delays and tweens with it.
  void setRoot(ClipPtr root);
  const ClipPtr& root() const { return root_; }

  // The clock's timers and tweens that clips on this stage use for their own
  // delayed work (Clip::after, Clip::tweenTo); the engine sets them.
  void useClock(Timers& timers, Tweens& tweens) {
    timers_ = &timers;
    tweens_ = &tweens;
  }
  Timers* timers() const { return timers_; }
  Tweens* tweens() const { return tweens_; }
  // A clip and everything inside it leave the stage: their timers are
  // cancelled, their tweens stopped, a drag of one of them ends.
  void subtreeLeaving(Clip& subtree);

  // Single touch point, in stage coordinates.
  void press(Point p);
  void move(Point p);
  void release(Point p);
  bool touching() const { return touching_; }
  Point pointer() const { return pointer_; }

  // The topmost visible clip that takes input under the point (null: none).
  Clip* targetAt(Point p) const;
  // The same as if the root's own input switches were on: what a touch would
  // reach once a lock of the whole scene (the root taking no input) ends.
  Clip* targetUnlocked(Point p) const;
  // The root takes no input now: every touch of the scene is refused.
  bool sceneLocked() const;

  // Heard on every press and every release, also while the scene's input is
  // switched off, after the scene's own handlers.
  void onPress(const std::string& key, std::function<void(Point)> fn);
  void offPress(const std::string& key);
  void onRelease(const std::string& key, std::function<void(Point)> fn);
  void offRelease(const std::string& key);

  // Dragging: the clip's origin follows the pointer until stopDrag().
  void startDrag(ClipPtr clip);
  void stopDrag();
  const ClipPtr& dragged() const { return dragged_; }

  // The system pointer.
  void setPointerVisible(bool v) { pointerVisible_ = v; }
  bool pointerVisible() const { return pointerVisible_; }
  bool handCursor() const;  // a buttonMode clip is under the pointer
  // What the pointer looks like: the hand over a button that takes a touch,
  // a waiting hand over one that will once the scene's lock ends, the arrow
  // elsewhere.
  enum class PointerLook { Arrow, Hand, WaitingHand };
  PointerLook pointerLook() const;

  // What the stage is about to show behind a cover (a view the game will
  // switch to): clips built ahead (Clip::foreseeFrame), or clips on the
  // stage that will come back into view, each under a key, with the
  // transform from its parent's coordinates to the stage's. The stage does
  // nothing with them; drawing code makes ready what they draw, so that the
  // change costs no frame. `version` changes with every change of them.
  struct Foreseen {
    ClipPtr clip;
    Transform parentToStage;
  };
  void foresee(const std::string& key, ClipPtr clip, const Transform& parentToStage);
  void forget(const std::string& key);
  const std::map<std::string, Foreseen>& foreseen() const { return foreseen_; }
  std::uint64_t foresightVersion() const { return foresightVersion_; }

  // Called once per stage frame, after the playheads have moved.
  void onFrame(const std::string& key, std::function<void()> fn);
  void offFrame(const std::string& key);

  // One stage frame: playing clips advance, then the frame callbacks run.
  void frame();
  std::uint64_t frameCount() const { return frames_; }

 private:
  void followDrag();
  int width_, height_;
  double fps_;
  ClipPtr root_;
  Timers* timers_ = nullptr;
  Tweens* tweens_ = nullptr;
  bool touching_ = false;
  Point pointer_;
  std::vector<std::weak_ptr<Clip>> pressChain_;
  using PointListeners = std::vector<std::pair<std::string, std::function<void(Point)>>>;
  static void addListener(PointListeners& to, const std::string& key, std::function<void(Point)> fn);
  static void tell(const PointListeners& listeners, Point p);
  PointListeners pressListeners_;
  PointListeners releaseListeners_;
  std::vector<std::pair<std::string, std::function<void()>>> frameListeners_;
  ClipPtr dragged_;
  bool pointerVisible_ = true;
  std::uint64_t frames_ = 0;
  std::map<std::string, Foreseen> foreseen_;
  std::uint64_t foresightVersion_ = 0;
};

}  // namespace platform
