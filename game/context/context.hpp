#pragma once
// The narrow contexts the game's parts and behaviours work through. Each is
// one small capability of the game as a whole (the input lock, the sounds,
// the progress record, the root clip and its screens, the house's data,
// navigation, the clocks of play, the rating button, the platform's
// services); a part is handed the few it uses, and a clip's behaviour finds
// the one it needs on the root of its tree with contextOf<>(). The main game
// object (shell/ads.hpp) provides every one of them.
//
// This header knows the rest of the game only by name, so that changing a
// part recompiles only what uses that part.
#include <string>
#include <string_view>

namespace platform {
class Clip;
}

namespace velmoss {

class MyVar;
struct GameValues;
class House;
struct PlatformServices;

// Screens of the main timeline. Only the start-up frame has no label; the
// wall views stand on the frames the house's labels mark, the first of them
// where a new game arrives.
inline constexpr int kStartUpFrame = 1;
inline constexpr std::string_view kTitleLabel = "playpage";
inline constexpr std::string_view kIntroLabel = "instrcutionpage";
inline constexpr std::string_view kEndLabel = "finalpages";
// The key under which the stage foresees the view a cover is about to
// show (a wall view, a close-up opening or closing), so that its pictures
// are made ready while the cover comes.
inline constexpr const char* kForeseenView = "view";

// The input lock: one on/off state for the whole stage, the last call wins.
class InputLock {
 public:
  virtual void DisabledFunc() = 0;
  virtual void EnabledFunc() = 0;
  virtual bool inputLocked() const = 0;

 protected:
  ~InputLock() = default;
};

// The game's sounds: effects by name (nothing while effects are muted), and
// the background loop started again where the game allows it.
class Sounds {
 public:
  virtual void playSound(const std::string& name) = 0;
  virtual void soundFun_new() = 0;
  // Closes the pause panel (its close button's work).
  virtual void clsFun() = 0;

 protected:
  ~Sounds() = default;
};

// The progress record of the game being played and the game-wide values,
// and writing the whole record out (every pick-up does).
class Progress {
 public:
  virtual MyVar& record() = 0;
  virtual GameValues& values() = 0;
  // The whole progress record into the store, flushed. An item on the
  // finger counts as held.
  virtual void writeProgress() = 0;

 protected:
  ~Progress() = default;
};

// The root clip: the main timeline with one frame a screen.
class StageRoot {
 public:
  virtual platform::Clip& root() const = 0;

 protected:
  ~StageRoot() = default;
};

// The house being played: its items, rules, views and props as data.
class HouseData {
 public:
  virtual const House& house() const = 0;

 protected:
  ~HouseData() = default;
};

// The arrows between the wall views.
class Ways {
 public:
  // True for an arrow button of the root whose press does nothing now.
  virtual bool leadsNowhere(const platform::Clip& c) const = 0;
  // Draws the arrows that lead nowhere faded, the others as they are.
  virtual void markArrows() = 0;

 protected:
  ~Ways() = default;
};

// The clocks of play: the game clock and the countdown to the advert break.
class PlayClocks {
 public:
  // Both stop for good (the exit door opens).
  virtual void stopPlayClocks() = 0;
  // The countdown to the next break starts again from its full length.
  virtual void restartAdvertCountdown() = 0;

 protected:
  ~PlayClocks() = default;
};

// The rating prompt behind every rating button.
class RatingButtons {
 public:
  // Arms a rating button: its tap opens the prompt.
  virtual void armRateButton(platform::Clip& button) = 0;

 protected:
  ~RatingButtons() = default;
};

// The platform's services (window, sound, store, network, adverts, ...).
class Services {
 public:
  virtual PlatformServices& platform() const = 0;

 protected:
  ~Services() = default;
};

// The context `Need` of the game that clip `c` is part of, found on the root
// of its tree; null off the stage or in a tree with no game. (The clip's type
// is a parameter so that this header needs only the name platform::Clip; the
// caller has the whole clip.)
template <class Need, class ClipType>
Need* contextOf(ClipType& c) {
  return dynamic_cast<Need*>(c.top().behaviour());
}

// The progress record of the game clip `c` is part of; null off the stage.
template <class ClipType>
MyVar* recordOf(ClipType& c) {
  Progress* p = contextOf<Progress>(c);
  return p ? &p->record() : nullptr;
}

}  // namespace velmoss
