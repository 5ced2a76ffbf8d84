// The fade cover holds input off from its frame 2 to its frame 9 whatever a
// view or a close-up sets up behind it: opening every close-up of the house,
// leaving it again and arriving in every view by an arrow, in a new game's
// state, with everything done, with everything done but the items still
// lying there, and with each single fact of progress on its own. A set-up
// that sends a clip to a rest frame whose action switches input on (an
// animation's end) would let a tap through in the middle of the fade. (The
// arrival in the first view "main" switches input on at once, by design.)
#include <functional>
#include <string>
#include <vector>

#include "scenes/wall_view.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;

constexpr int kCoverLock = 2, kCoverUnlock = 9;

// The saved facts of progress: every saved field but the current view, the
// counts of pieces held now and the keypad solved (which ends the game as
// soon as its view is shown).
bool isProgress(const Field<MyVar>& f) {
  if (!f.saved) return false;
  for (std::string_view not_ : {"lastFrame", "TopCount", "HitClip", "StickCount", "BlueCount", "YellowCount",
                                "GreenCount", "BatteryCount", "numdone"})
    if (f.name == not_) return false;
  return true;
}

bool isTaken(const Field<MyVar>& f) {
  return f.name.ends_with("_taken") || std::holds_alternative<int MyVar::*>(f.member);
}

class CoverLock : public HouseGame {
 protected:
  void setFact(const Field<MyVar>& f) {
    if (auto* b = std::get_if<bool MyVar::*>(&f.member)) var().*(*b) = true;
    if (auto* i = std::get_if<int MyVar::*>(&f.member)) var().*(*i) = 1;
  }

  // The states the house is tried in, each named for the messages.
  struct State {
    std::string name;
    std::function<void()> make;
  };
  std::vector<State> states() {
    std::vector<State> out;
    out.push_back({"a new game", [this] { fresh(); }});
    out.push_back({"everything done", [this] {
                     fresh();
                     for (const auto& f : MyVar::fields())
                       if (isProgress(f)) setFact(f);
                   }});
    out.push_back({"everything done, nothing taken", [this] {
                     fresh();
                     for (const auto& f : MyVar::fields())
                       if (isProgress(f) && !isTaken(f)) setFact(f);
                   }});
    for (const auto& f : MyVar::fields()) {
      if (!isProgress(f)) continue;
      const Field<MyVar>* field = &f;
      out.push_back({"only " + std::string(f.name), [this, field] {
                       fresh();
                       setFact(*field);
                     }});
    }
    return out;
  }

  Clip& cover() { return at("BlackTween"); }

  // Runs `start` (a move or a close-up change), then the clock until the
  // cover has shown its frame 9: input must stay off from the cover's frame
  // 2 up to then. Every failure names `what`.
  void expectHeld(const std::string& what, const std::function<void()>& start) {
    start();
    auto& e = game_->engine();
    // The change itself comes 200 ms later and starts the cover at frame 2.
    for (int n = 0; n < 30 && !(cover().currentFrame() == kCoverLock && cover().isPlaying()); ++n) e.advance(10);
    ASSERT_EQ(cover().currentFrame(), kCoverLock) << what;
    while (cover().currentFrame() < kCoverUnlock) {
      if (!ads().inputLocked()) {
        ADD_FAILURE() << what << ": input on at the cover's frame " << cover().currentFrame();
        break;
      }
      e.frames(1);
    }
    e.frames(2);
    EXPECT_FALSE(ads().inputLocked()) << what << ": input still off after the fade";
  }
};

TEST_F(CoverLock, EveryCloseUpOpeningAndLeaving) {
  for (const State& s : states()) {
    for (const WallRow& row : ads().house().views()) {
      const WallView* view = &row;
      for (int k = 1; k <= static_cast<int>(row.closeUps.size()); ++k) {
        s.make();
        show(std::string(view->label));
        game_->engine().frames(12);  // the cover of the arrival is done
        WallViewClip* w = wall(std::string(row.holder));
        ASSERT_NE(w, nullptr) << row.holder;
        const std::string name = std::string(row.holder) + "/dor/" + row.closeUp(k)->name + " in " + s.name;
        expectHeld("opening " + name, [w, k] { w->openFun(k); });
        if (HasFailure()) return;
        Clip& holder = at(std::string(row.holder));
        expectHeld("leaving " + name, [&holder] { holder.behaviourAs<ViewHolder>()->dfun(); });
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(CoverLock, EveryArrivalByAnArrow) {
  for (const State& s : states()) {
    for (const auto& from : ads().house().views()) {
      for (Arrow a : {Arrow::Right, Arrow::Left, Arrow::Up}) {
        const std::string_view to = from.toward(a);
        // The first view's arrival switches input on at once, by its design.
        if (to.empty() || to == ads().house().firstView()->label) continue;
        s.make();
        show(std::string(from.label));
        game_->engine().frames(12);
        const std::string what = "from \"" + std::string(from.label) + "\" to \"" + std::string(to) + "\" in " + s.name;
        expectHeld(what, [this, a] { ads().navigation().move(a); });
        if (HasFailure()) return;
        ASSERT_EQ(root().currentLabel(), to) << what;
      }
    }
  }
}

}  // namespace
}  // namespace velmoss
