#pragma once
// Where the things of a house are. Every clip of the scenes that one of the
// house's rows drives (a prop, a lock, a swap puzzle, the dial, the keypad
// with its cover, the front door, the phone, the tap sequence, a way to
// another view) is found by walking the scene symbols from each wall view,
// each of its close-ups and each page of the examine panel, as the stage
// would build them, without building anything. The house's rows say what a
// thing does; the map adds where it stands, what holds it and on which of
// its holder's frames.
#include <string>
#include <vector>

#include "house/house.hpp"
#include "platform/core/scene_data.hpp"

namespace platform {
class Library;
}  // namespace platform

namespace velmoss {

// A place the player can stand: a wall view (its place in views.json) with
// one of its close-ups open or none, or a page of the examine panel (over
// whatever view is shown).
struct Place {
  int view = -1;    // -1 with a page: the page shows over any view
  int closeUp = 0;  // from 1; 0: the wall itself
  int page = 0;     // the examined item whose page the panel shows; 0: the panel is closed
  bool operator==(const Place&) const = default;
};

enum class ThingKind { Prop, Lock, Swap, Dial, Keypad, Door, Cover, Phone, Taps, Way };

struct Thing {
  ThingKind kind = ThingKind::Prop;
  std::string path;  // from the root, as a play script names it
  Place place;
  const platform::Symbol* symbol = nullptr;
  // The thing it lies in (-1: none), and the frames of that holder it is
  // placed on.
  int holder = -1;
  int firstFrame = 1, lastFrame = 1 << 30;
  // Its row, by its kind (one of these is set).
  const PropRow* prop = nullptr;
  const LockRow* lock = nullptr;
  const SwapRow* swap = nullptr;
  const DialRow* dial = nullptr;
  const KeypadRow* keypad = nullptr;
  const DoorRow* door = nullptr;
  const CoverRow* cover = nullptr;
  const PhoneRow* phone = nullptr;
  const TapsRow* taps = nullptr;
  const WayRow* way = nullptr;
  PropFrames frames;  // a prop's stages on its symbol's frames

  const std::string& className() const;
  // The frame of its symbol that carries a label; 0 for none.
  int label(const std::string& name) const;
  // The last instance name of its path.
  std::string name() const;
};

// A pick-up child lying in a wall picture: taken by a tap, nothing hides it.
struct Loose {
  std::string child;
  std::string path;
  Place place;
};

class HouseMap {
 public:
  // Walks the scenes of `library` (loaded and matched to `house`). Every
  // thing a row names that no wall, close-up or page holds is a problem
  // ("the lock OpenerLock is in no wall view, close-up or page"); so is a
  // class placed twice where the house has it once.
  HouseMap(const House& house, const platform::Library& library, std::vector<std::string>& problems);

  const House& house() const { return house_; }
  const std::vector<Thing>& things() const { return things_; }
  const std::vector<Loose>& loose() const { return loose_; }
  // The thing at a path (on the page of item `page`, for the panel's
  // content); -1 for none.
  int thingAt(const std::string& path, int page = 0) const;
  // The index of a view by its label; -1 for none.
  int viewIndex(const std::string& label) const;
  const View& view(int index) const { return house_.views()[index]; }
  // The path of the wall of a view and of one of its close-ups.
  std::string wallPath(int view) const;
  std::string closeUpPath(int view, int closeUp) const;

 private:
  void walk(const platform::Symbol& s, const platform::Params& params, const std::string& path, const Place& place,
            int holder, int first, int last, int depth, bool openOnly);
  int add(const platform::Symbol& s, const std::string& path, const Place& place, int holder, int first, int last);

  const House& house_;
  const platform::Library& library_;
  std::vector<Thing> things_;
  std::vector<Loose> loose_;
};

}  // namespace velmoss
