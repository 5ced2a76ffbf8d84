#include "scenes/keypad.hpp"

#include <chrono>

#include "effects/sign.hpp"
#include "scenes/frame_steps.hpp"
#include "scenes/symbol_check.hpp"
#include "scenes/wall_view.hpp"
#include "shell/ads.hpp"
#include "shell/navigation.hpp"

namespace velmoss {

using namespace std::chrono_literals;
using platform::Clip;
using platform::EventType;
using platform::InputEvent;

namespace {

// The cover box: brushed open from frame 2, input back on and the brush
// decided on 34, and on 35 the close-up shows the keypad.
constexpr int kCoverFrames = 35;
constexpr int kCoverInputOn = 34;
constexpr int kKeypadFrame = 3;

// The front door: opening from frame 2, the brush spent on 8, input on 39,
// and on its last frame the end screen.
constexpr int kDoorFrames = 40;
constexpr int kDoorSpends = 8;
constexpr int kDoorInputOn = 39;
constexpr const char* kDoor = "dd";
constexpr const char* kOpenLabel = "a3";

constexpr const char* kField = "txt";
constexpr auto kKeyUp = 100ms;
constexpr auto kSolvedPause = 300ms;
constexpr std::size_t kCodeLength = 4;
constexpr const char* kKeyTap = "num_fun";

std::string keyName(int digit) { return "c" + std::to_string(digit); }

void hideSideArrows(Ads& ads) {
  ads.root().at("Left_btn").visible = false;
  ads.root().at("Right_btn").visible = false;
}

class KeypadCover : public platform::Behaviour {
 public:
  explicit KeypadCover(Clip& c) {
    clip = &c;
    FrameSteps(c)
        .on(1, [this] { clip->stop(); })
        .inputOff(2)
        .inputOn(kCoverInputOn)
        .on(kCoverInputOn,
            [this] {
              if (Ads* ads = Ads::of(*clip)) ads->brushfun();
            })
        .on(kCoverFrames,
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
  explicit ExitDoor(Clip& c) {
    clip = &c;
    FrameSteps(c)
        .on(1,
            [this] {
              clip->stop();
              Ads* ads = Ads::of(*clip);
              if (ads && ads->myVar.numdone) clip->gotoAndStop(kOpenLabel);
            })
        .on(2,
            [this] {
              Ads* ads = Ads::of(*clip);
              if (!ads) return;
              ads->DisabledFunc();
              hideSideArrows(*ads);
              ads->allremovedfuns();
            })
        .on(kDoorSpends,
            [this] {
              Ads* ads = Ads::of(*clip);
              if (!ads) return;
              // Leaving the keypad brought the arrows back in the step that
              // started the door.
              hideSideArrows(*ads);
              ads->brushfun1();
              ads->allremovedfuns();
            })
        .inputOn(kDoorInputOn)
        .on(kDoorFrames,
            [this] {
              clip->stop();
              // Open: the game is over. Also where a game saved with the
              // code entered comes back to.
              if (Ads* ads = Ads::of(*clip)) ads->root().gotoAndStop(kEndLabel);
            })
        .install();
  }
};

}  // namespace

KeypadCloseUp::KeypadCloseUp(Clip& c) {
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
  Ads* ads = Ads::of(*clip);
  if (!ads) return;
  Clip& field = clip->at(kField);
  if (field.text() == kKeypadCode) {
    for (int digit = 0; digit <= 9; ++digit) {
      Clip& key = clip->at(keyName(digit));
      key.off(EventType::Tap, kKeyTap);
      key.buttonMode = false;
    }
    ads->DisabledFunc();
    ads->myVar.numdone = true;
    clip->after(kSolvedPause, [this] {
      WallViewClip* wall = WallViewClip::of(*clip);
      if (!wall) return;
      wall->clip->at(kDoor).gotoAndPlay(2);
      wall->endFun();
    });
  } else if (field.text().size() > kCodeLength) {
    // A fifth digit empties the field; it is not kept.
    field.setText("");
  } else if (field.text().size() == kCodeLength) {
    // Four digits that do not open it: they stay on display, and say so.
    missSign(*ads, field);
  }
}

void installKeypad(platform::Library& library) {
  library.registerBehaviour("KeypadCover", [](Clip& c) { return std::make_unique<KeypadCover>(c); });
  library.registerBehaviour("KeypadCloseUp", [](Clip& c) { return std::make_unique<KeypadCloseUp>(c); });
  library.registerBehaviour("KeypadKey", [](Clip& c) { return std::make_unique<KeypadKey>(c); });
  library.registerBehaviour("ExitDoor", [](Clip& c) { return std::make_unique<ExitDoor>(c); });
}

std::vector<std::string> checkKeypad(const platform::Library& library) {
  std::vector<std::string> problems;
  for (const platform::Symbol* sym : symbolsOfClass(library, "KeypadCover")) {
    const SymbolCheck check(library, *sym, "the keypad's cover", problems);
    check.frames(kCoverFrames);
    check.child("hit", 1, "takes the brush");
  }
  for (const platform::Symbol* sym : symbolsOfClass(library, "KeypadCloseUp")) {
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
  for (const auto& [name, wall] : library.symbols())
    for (const auto& p : wall.children) {
      const platform::Symbol* up = p.symbol.empty() ? nullptr : library.symbol(p.symbol);
      if (!up || up->className != "KeypadCloseUp") continue;
      const SymbolCheck check(library, wall, "the keypad's wall", problems);
      const platform::Symbol* door = check.childSymbol(kDoor, 1);
      if (!door || door->className != "ExitDoor")
        check.problem("children", std::string("no front door ") + kDoor + " (an \"ExitDoor\") for the keypad " + p.name +
                                      " to open");
    }
  for (const platform::Symbol* sym : symbolsOfClass(library, "ExitDoor")) {
    const SymbolCheck check(library, *sym, "the front door", problems);
    check.frames(kDoorFrames);
    // Open is the end: a game saved while it opened comes back to the end screen.
    check.label(kOpenLabel, kDoorFrames, "rests open");
  }
  return problems;
}

}  // namespace velmoss
