#include "scenes/keypad.hpp"

#include <algorithm>
#include <chrono>

#include "context/context.hpp"
#include "effects/sign.hpp"
#include "inventory/drag.hpp"
#include "inventory/inventory.hpp"
#include "inventory/strip.hpp"
#include "scenes/frame_steps.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;

namespace {

// The cover box: brushed open from frame 2; on the frame before its last
// input comes back on and the brush is decided, and on its last the
// close-up shows the keypad on its frame 3.
constexpr int kKeypadFrame = 3;

// The front door: opening from frame 2 (the brush spent on the frame its
// row names), input on again on the frame before its last, "a3", where the
// end screen comes.
constexpr const char* kDoor = "dd";
constexpr const char* kOpenLabel = "a3";

constexpr const char* kField = "txt";
constexpr auto kKeyUp = 100ms;
constexpr auto kSolvedPause = 300ms;
constexpr const char* kKeyTap = "num_fun";

std::string keyName(int digit) { return "c" + std::to_string(digit); }

void hideSideArrows(Clip& root) {
  root.at("Left_btn").visible = false;
  root.at("Right_btn").visible = false;
}

// The door ends item use and navigation for good; the side arrows go first.
void closeTheHouse(Clip& door, std::string_view consumes) {
  auto* stage = contextOf<StageRoot>(door);
  auto* items = contextOf<Inventory>(door);
  if (!stage || !items) return;
  hideSideArrows(stage->root());
  if (!consumes.empty()) items->strip().consume(consumes);
  items->drag().allremovedfuns();
}

class KeypadCover : public platform::Behaviour {
 public:
  KeypadCover(Clip& c, const CoverRow& row) {
    clip = &c;
    const int last = c.totalFrames();
    FrameSteps(c)
        .on(1, [this] { clip->stop(); })
        .inputOff(2)
        .inputOn(last - 1)
        .on(last - 1,
            [this, &row] {
              if (auto* items = contextOf<Inventory>(*clip)) items->drag().decide(row.decides);
            })
        .on(last,
            [this] {
              clip->stop();
              // The close-up's keypad frame holds no cover: this clip goes.
              platform::ClipPtr self = clip->shared_from_this();
              if (Clip* closeUp = clip->parent()) closeUp->gotoAndStop(kKeypadFrame);
            })
        .install();
  }
};

class ExitDoor : public platform::Behaviour {
 public:
  ExitDoor(Clip& c, const DoorRow& row) {
    clip = &c;
    const int open = std::max(3, c.frameOfLabel(kOpenLabel));
    FrameSteps(c)
        .on(1,
            [this, &row] {
              clip->stop();
              const MyVar* var = recordOf(*clip);
              if (var && row.opensWhen.holds(*var)) clip->gotoAndStop(kOpenLabel);
            })
        .on(2,
            [this] {
              if (auto* input = contextOf<InputLock>(*clip)) input->DisabledFunc();
              closeTheHouse(*clip, {});
            })
        .on(std::max(2, c.frameOfLabel(row.at)),
            [this, &row] {
              // Leaving the keypad brought the arrows back in the step that
              // started the door.
              closeTheHouse(*clip, row.consumes);
            })
        .inputOn(open - 1)
        .on(open,
            [this] {
              clip->stop();
              // Open: the game is over. Also where a game saved with the
              // code entered comes back to.
              if (auto* stage = contextOf<StageRoot>(*clip)) stage->root().gotoAndStop(kEndLabel);
            })
        .install();
  }
};

}  // namespace

KeypadCloseUp::KeypadCloseUp(Clip& c, const KeypadRow& row) : row_(row) {
  clip = &c;
  c.setFrameAction(kKeypadFrame, [this] { setUp(); });
}

void KeypadCloseUp::setUp() {
  clip->stop();
  clip->at(kField).setText("");
  for (int digit = 0; digit <= 9; ++digit) {
    Clip& key = clip->at(keyName(digit));
    if (auto* k = key.behaviourAs<KeypadKey>()) k->pid = digit;
    key.buttonMode = true;
    key.gotoAndStop(1);
    Clip* kp = &key;
    key.on(EventType::Tap, kKeyTap, [this, kp](InputEvent&) { num_fun(*kp); });
  }
}

void KeypadCloseUp::num_fun(Clip& key) {
  key.gotoAndStop(2);
  Clip* kp = &key;
  key.after(kKeyUp, [kp] { kp->gotoAndStop(1); });
  const auto* k = key.behaviourAs<KeypadKey>();
  Clip& field = clip->at(kField);
  field.setText(field.text() + std::to_string(k ? k->pid : 0));
  checktxt_fun();
}

void KeypadCloseUp::checktxt_fun() {
  MyVar* var = recordOf(*clip);
  InputLock* input = contextOf<InputLock>(*clip);
  Sounds* sounds = contextOf<Sounds>(*clip);
  if (!var || !input || !sounds) return;
  Clip& field = clip->at(kField);
  if (field.text() == row_.code) {
    for (int digit = 0; digit <= 9; ++digit) {
      Clip& key = clip->at(keyName(digit));
      key.off(EventType::Tap, kKeyTap);
      key.buttonMode = false;
    }
    input->DisabledFunc();
    var->*row_.solved = true;
    clip->after(kSolvedPause, [this] {
      WallViewClip* wall = WallViewClip::of(*clip);
      if (!wall) return;
      wall->clip->at(kDoor).gotoAndPlay(2);
      wall->endFun();
    });
  } else if (field.text().size() > row_.code.size()) {
    // A digit past the code's length empties the field; it is not kept.
    field.setText("");
  } else if (field.text().size() == row_.code.size()) {
    // As many digits as the code without opening it: they stay on display, and say so.
    missSign(*sounds, field);
  }
}

void installKeypad(platform::Library& library, const House& house) {
  for (const CoverRow& r : house.covers())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<KeypadCover>(c, r); });
  for (const KeypadRow& r : house.keypads())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<KeypadCloseUp>(c, r); });
  library.registerBehaviour("KeypadKey", [](Clip& c) { return std::make_unique<KeypadKey>(c); });
  for (const DoorRow& r : house.doors())
    library.registerBehaviour(r.name, [&r](Clip& c) { return std::make_unique<ExitDoor>(c, r); });
}

std::vector<std::string> checkKeypad(const platform::Library& library, const House& house) {
  std::vector<std::string> problems;
  for (const CoverRow& r : house.covers())
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const SymbolCheck check(library, *sym, "the keypad's cover", problems);
      check.frames(4, "the keypad's cover needs its closed frame 1, an opening from 2 and its last frame");
      check.child("hit", 1, "takes the brush");
    }
  for (const KeypadRow& r : house.keypads())
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const SymbolCheck check(library, *sym, "the keypad", problems);
      check.frames(kKeypadFrame);
      check.child("box", 2, "holds its cover");
      check.child(kField, kKeypadFrame, "shows the digits entered");
      for (int digit = 0; digit <= 9; ++digit)
        if (check.child(keyName(digit), kKeypadFrame, "offers a key")) {
          const platform::Symbol* key = check.childSymbol(keyName(digit), kKeypadFrame);
          if (!key || key->className != "KeypadKey" || key->frames < 2)
            check.problem("children", keyName(digit) + ": a key is a \"KeypadKey\" of two frames, at rest and pressed");
        }
    }
  // The code opens the door that stands in the keypad's own wall.
  auto isA = [](const platform::Symbol* s, auto rows) {
    return s && std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r.name == s->className; });
  };
  for (const auto& [name, wall] : library.symbols())
    for (const auto& p : wall.children) {
      const platform::Symbol* up = p.symbol.empty() ? nullptr : library.symbol(p.symbol);
      if (!isA(up, house.keypads())) continue;
      const SymbolCheck check(library, wall, "the keypad's wall", problems);
      const platform::Symbol* door = check.childSymbol(kDoor, 1);
      if (!isA(door, house.doors()))
        check.problem("children", std::string("no front door ") + kDoor + " (" +
                                      (house.doors().empty() ? std::string("a door of the house's puzzles")
                                                             : "an \"" + house.doors()[0].name + "\"") +
                                      ") for the keypad " + p.name + " to open");
    }
  for (const DoorRow& r : house.doors())
    for (const platform::Symbol* sym : symbolsOfClass(library, r.name)) {
      const SymbolCheck check(library, *sym, "the front door", problems);
      // Open is the end: a game saved while it opened comes back to the end screen.
      check.label(kOpenLabel, sym->frames, "rests open");
      if (!r.at.empty() && !labelFrame(*sym, r.at))
        check.problem("labels", "no \"" + r.at + "\", where the front door spends the brush");
    }
  return problems;
}

}  // namespace velmoss
