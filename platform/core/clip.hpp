#pragma once
// Clip: a timeline scene element. Frames count from 1; children are placed on
// frame ranges of their parent and built afresh whenever the parent enters a
// frame where they are placed from one where they are not. Holding a ClipPtr
// is always safe, also after the clip has left the stage.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/scene_data.hpp"
#include "platform/core/timers.hpp"
#include "platform/core/tween.hpp"

namespace platform {

class Clip;
class Library;
class Stage;
using ClipPtr = std::shared_ptr<Clip>;

enum class EventType { Press, Tap, Release };

struct InputEvent {
  EventType type = EventType::Press;
  Point stage;              // stage coordinates of the touch
  Clip* target = nullptr;   // the clip the touch landed on
  Clip* current = nullptr;  // the clip whose handler runs now
};
using Handler = std::function<void(InputEvent&)>;

// Code attached to a clip by its symbol's class name. Owned by the clip.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Clip* clip = nullptr;
};

class Clip : public std::enable_shared_from_this<Clip> {
 public:
  // An empty clip of `frames` frames with no symbol (built from code).
  static ClipPtr make(std::string name = {}, int frames = 1);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // --- identity and tree ---
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const Symbol* symbol() const { return symbol_; }
  const std::string& className() const;
  Clip* parent() const { return parent_; }
  Clip& top();           // outermost ancestor (the root when on stage)
  bool onStage() const;  // attached under the stage's root
  Stage* stage() const;  // the stage it is on; null off the stage
  // Names from below the root down to this clip, joined by '/' ("" for a root).
  std::string path() const;

  // Direct child by instance name; null when there is none.
  ClipPtr child(std::string_view name) const;
  // Descendant by a path of instance names joined by '/'; null when missing.
  ClipPtr find(std::string_view path) const;
  // The same, but never null: a missing clip answers with a detached stand-in
  // on which every operation does nothing harmful, and the miss is reported
  // (see MissingPaths). Use find() where a clip may rightly be absent.
  Clip& at(std::string_view path) const;
  bool isStandIn() const { return standIn_; }

  const std::vector<ClipPtr>& children() const { return children_; }
  void addChild(ClipPtr c);  // on top
  void addChildAt(ClipPtr c, int index);
  void removeChild(Clip* c);
  void removeAllChildren();
  int childIndex(const Clip* c) const;  // -1 when not a child
  void setChildIndex(Clip* c, int index);
  int index() const;  // display order among siblings
  void setIndex(int i);

  // --- look ---
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;
  std::vector<Filter> filters;
  // Drawn content of this clip on all its frames; only those on the current
  // frame are shown (see graphicsNow()).
  std::vector<Graphic> graphics;
  std::vector<const Graphic*> graphicsNow() const;
  // Text of the first text graphic (a text field); empty when there is none.
  std::string text() const;
  void setText(std::string s);  // sets the text field, on every frame
  double& prop(Prop p);

  Transform localTransform() const { return Transform::of(x, y, scaleX, scaleY, rotation); }
  Transform stageTransform() const;  // local to stage coordinates
  Point localToStage(Point p) const { return stageTransform().apply(p); }
  Point stageToLocal(Point p) const { return stageTransform().inverse().apply(p); }
  Rect ownBounds() const;                       // own graphics, own coordinates
  Rect bounds() const;                          // own graphics and visible children, own coordinates
  Rect stageBounds() const;                     // bounds() in stage coordinates
  bool hitTestObject(const Clip& other) const;  // stage bounding boxes overlap
  // True when the point (stage coordinates) lies on drawn or hit-area content
  // of this clip or a visible descendant.
  bool hitTestPoint(Point stagePoint) const;
  // The same for a point in this clip's own coordinates, whatever its own
  // visibility; ownContains() looks at its own graphics only.
  bool contains(Point local) const;
  bool ownContains(Point local) const;

  // --- timeline ---
  int currentFrame() const { return frame_; }
  int totalFrames() const { return totalFrames_; }
  // Label of the nearest labelled frame at or before the playhead ("" if none).
  std::string currentLabel() const;
  int frameOfLabel(std::string_view label) const;  // 0 when unknown
  bool isPlaying() const { return playing_; }
  void play() { playing_ = totalFrames_ > 1; }
  void stop() { playing_ = false; }
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  // This clip as it would look on `frame` (clamped to its frames), built
  // ahead, off the stage, for drawing code to make ready what it will draw:
  // its own graphics and transform as they are now, and the children that
  // going to that frame would place (those placed on the frame it is on
  // now are left out: they stay as they are), as the scene data builds
  // them, with no behaviour and no frame action run. What code does to
  // them once they are placed (frame actions, set-ups) is not foreseen.
  ClipPtr foreseeFrame(int frame) const;
  ClipPtr foreseeFrame(std::string_view label) const;
  void nextFrame();  // stops; does nothing on the last frame
  void prevFrame();  // stops; does nothing on frame 1
  // One stage frame of a playing clip: the next frame, or frame 1 after the last.
  void advance();

  // A frame action runs each time the frame is shown, by playing or by a go-to.
  void setFrameAction(int frame, std::function<void()> fn);
  void setFrameAction(std::string_view label, std::function<void()> fn);

  // --- input ---
  bool inputEnabled = true;   // this clip itself can be the target of a touch
  bool childrenInput = true;  // clips below it can be; when off, touches on them go to this clip
  bool buttonMode = false;    // show the hand pointer over it
  // Adds `fn` under `key` unless a handler with that key is already attached.
  void on(EventType type, const std::string& key, Handler fn);
  void off(EventType type, const std::string& key);
  bool hasHandler(EventType type, const std::string& key) const;
  bool hasHandlers(EventType type) const;
  // Runs the handlers for `ev.type` attached to this clip (a snapshot, so a
  // handler may detach others).
  void dispatch(InputEvent& ev);

  // --- delayed work of its own ---
  // A delay, a repeating timer or a tween that belongs to this clip: it is
  // cancelled when the clip leaves the stage (with its parent, say, when a
  // close-up closes), so it never lands on a clip that is no longer shown.
  // Off the stage nothing is set up and 0 comes back.
  TimerId after(Millis delay, std::function<void()> fn);
  TimerId every(Millis interval, std::function<void()> fn);
  void cancelTimer(TimerId id);
  TweenId tweenTo(std::vector<PropTarget> targets, Seconds duration, std::function<void()> onComplete = {},
                  Ease ease = Ease::QuadOut);
  TweenId tweenPath(Point through, Point end, Seconds duration, std::function<void()> onComplete = {},
                    Ease ease = Ease::QuadOut);
  // Stops the tweens of this clip and of everything inside it; no completion runs.
  void stopTweens();

  // --- behaviour ---
  Behaviour* behaviour() const { return behaviour_.get(); }
  template <class T>
  T* behaviourAs() const {
    return dynamic_cast<T*>(behaviour_.get());
  }
  void setBehaviour(std::unique_ptr<Behaviour> b);

  // Built from a symbol of the library (Library::create).
  Clip(const Symbol* symbol, Library* library);
  Clip();

  // --- component parameters ---
  // What the placement that built this clip gave in its "params": a text, a
  // number or a flag each. param<T> answers nothing when the param is not
  // given or is of another kind (T is std::string, double or bool).
  const Params& params() const { return params_; }
  template <class T>
  std::optional<T> param(std::string_view key) const {
    auto it = params_.find(key);
    if (it == params_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
  }
  // --- end of component parameters ---

 private:
  friend class Library;
  friend class Stage;
  void enterFrame(int f);
  void runAction(int f);
  // Before `c` (a child) is unlinked: if it was on the stage, its subtree
  // leaves it.
  void leaving(Clip& c);
  static void markLeft(Clip& c, bool left);
  void runInitialActions();
  std::vector<ClipPtr> syncChildren(int oldFrame, int newFrame);
  void applyKeys(int f);
  void goTo(int frame, bool play);
  void insertPlaced(ClipPtr c, int placementIndex);

  std::string name_;
  const Symbol* symbol_ = nullptr;
  Library* library_ = nullptr;
  Clip* parent_ = nullptr;
  Stage* stage_ = nullptr;  // set on the stage's root only
  bool leftStage_ = false;  // was on the stage and left it: runs no frame action
  bool standIn_ = false;
  int frame_ = 1;
  int totalFrames_ = 1;
  bool playing_ = false;
  int placement_ = -1;                // index of the parent's placement that made it
  bool initPending_ = false;          // frame-1 action not run yet
  std::vector<ClipPtr> pendingKids_;  // built with it, actions not run yet
  std::vector<ClipPtr> children_;
  std::map<int, std::function<void()>> frameActions_;
  struct Listener {
    EventType type;
    std::string key;
    std::shared_ptr<Handler> fn;
  };
  std::vector<Listener> listeners_;
  std::unique_ptr<Behaviour> behaviour_;

  // Component parameters, given by the Library when it builds the clip.
  Params params_;
};

// The paths that code asked for with Clip::at() and that named no clip. Each
// is reported once, on stderr, naming the full path; the headless runner
// fails a play script that made one it did not expect.
class MissingPaths {
 public:
  static MissingPaths& instance();
  void report(const std::string& path);
  const std::vector<std::string>& reported() const { return reported_; }
  void setQuiet(bool quiet) { quiet_ = quiet; }  // for tests that miss on purpose

 private:
  std::vector<std::string> reported_;
  bool quiet_ = false;
};

}  // namespace platform
