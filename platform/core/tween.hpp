#pragma once
// Property tweens on clips, run on the virtual clock at every stage frame.
// A new tween on a property that is already being tweened takes the property
// over; a tween left with no property is dropped without its completion.
// Durations are in seconds (Seconds: write 0.3s with std::chrono_literals).
// The tweens of a clip that leaves the stage end with it, unfinished.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/geometry.hpp"
#include "platform/core/timers.hpp"

namespace platform {

class Clip;

// Wiggle goes to and fro three times about the start, dying away, and ends
// exactly on the start: a tween to start + amplitude shakes by that much.
enum class Ease { QuadOut, SineIn, BackOut, Linear, Wiggle };

double applyEase(Ease e, double t);

struct PropTarget {
  Prop prop;
  double value;
};

using TweenId = std::uint64_t;
using Seconds = std::chrono::duration<double>;

class Tweens {
 public:
  explicit Tweens(const Micros& now) : now_(now) {}

  // Tweens the named properties of `clip` to their targets over `seconds`.
  TweenId to(std::shared_ptr<Clip> clip, std::vector<PropTarget> targets, Seconds duration,
             std::function<void()> onComplete = {}, Ease ease = Ease::QuadOut);
  // Moves `clip` along a quadratic curve through `through` to `end`.
  TweenId path(std::shared_ptr<Clip> clip, Point through, Point end, Seconds duration,
               std::function<void()> onComplete = {}, Ease ease = Ease::QuadOut);

  void kill(TweenId id);
  void killOf(const Clip* clip);
  void stopAll();  // stops every running tween; no completion runs
  // Stops the tweens of `subtree` and of every clip inside it; no completion runs.
  void stopUnder(const Clip& subtree);
  std::size_t running() const { return tweens_.size(); }
  bool isTweening(const Clip* clip) const;
  bool isTweening(const Clip* clip, Prop prop) const;

  // Brings every tween to the current time; completions run here.
  void update();

 private:
  struct Track {
    Prop prop;
    double from, to;
  };
  struct Tween {
    TweenId id;
    std::shared_ptr<Clip> clip;  // kept alive until the tween ends
    std::vector<Track> tracks;
    bool isPath = false;
    Point p0, p1, p2;
    Micros start, duration;
    Ease ease;
    std::function<void()> onComplete;
  };
  void takeOver(const Clip* clip, Prop prop);
  TweenId add(Tween tw, std::shared_ptr<Clip> clip, Seconds duration, std::function<void()> onComplete, Ease ease);

  const Micros& now_;
  TweenId nextId_ = 1;
  std::vector<Tween> tweens_;
};

}  // namespace platform
