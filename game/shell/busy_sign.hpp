#pragma once
// While input is off (a flight, a fade, a slide of the strip) a touch on a
// spot that will take it once input is back is not lost in silence: a grey
// mark, `busyMark`, shows for a moment where the finger came down, so that
// the player knows to wait rather than thinking the spot is dead. A touch on
// plain scenery shows nothing, and the mark takes no touch itself.
#include <string>
#include "context/context.hpp"

#include "platform/core/clip.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/timers.hpp"

namespace velmoss {

inline constexpr const char* kBusyMark = "busyMark";

class BusySign {
 public:
  // What the sign works with: the root and its stage, the input lock, the
  // arrows that lead nowhere.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
    const InputLock& input;
    const Ways& ways;
  };
  explicit BusySign(const Context& context) : c_(context) {}
  ~BusySign();
  BusySign(const BusySign&) = delete;
  BusySign& operator=(const BusySign&) = delete;

  // From now on every press of the stage is looked at.
  void startUp();
  // A press at `p` (stage coordinates).
  void pressed(platform::Point p);

 private:
  bool takesTouch(const platform::Clip* target) const;
  Context c_;
  std::string key_;  // the stage's press listener; empty until started
  platform::TimerId hide_ = 0;
};

}  // namespace velmoss
