// Arrows that lead nowhere from the view shown look inert: faded, without
// the hand pointer, left out of what can be tapped, and their press still
// does nothing at all (no cover, no input lock). Which arrows they are comes
// from the navigation table and the handlers attached, nowhere else.
#include <algorithm>
#include <string>

#include "shell/navigation.hpp"
#include "tests/scenes/house_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::EventType;

class DeadArrows : public HouseGame {
 protected:
  // The arrow is drawn as leading somewhere, or as leading nowhere.
  void expectLook(const ArrowButton& b, bool dead, const std::string& where) {
    Clip& arrow = at(std::string(b.clip));
    EXPECT_EQ(arrow.alpha, dead ? kDeadArrowAlpha : 1.0) << where << " " << b.clip;
    EXPECT_EQ(arrow.buttonMode, !dead) << where << " " << b.clip;
    EXPECT_EQ(ads().navigation().leadsNowhere(arrow), dead) << where << " " << b.clip;
  }
};

TEST_F(DeadArrows, EachViewFadesExactlyTheArrowsWithNoWayAndTheirPressDoesNothing) {
  int dead = 0;
  for (const WallView& v : ads().house().views()) {
    const std::string label(v.label);
    fresh();
    // With close-up m1 open and closed again all three arrows are shown.
    show(label, 1);
    play("tap " + std::string(v.holder) + "/Down_btn\nwait 1000\n");
    ads().spots().show();
    for (const ArrowButton& b : arrowButtons()) {
      Clip& arrow = at(std::string(b.clip));
      ASSERT_TRUE(arrow.visible) << label << " " << b.clip;
      const bool none = v.toward(b.arrow).empty();
      expectLook(b, none, label);
      const auto& outlined = ads().spots().shown();
      EXPECT_EQ(std::count(outlined.begin(), outlined.end(), std::string(b.clip)), none ? 0 : 1)
          << label << " " << b.clip;
      if (!none) continue;
      ++dead;
      play("tap " + std::string(b.clip) + "\nexpect input on\nwait 400\nexpect label . " + label + "\n");
      EXPECT_FALSE(at("BlackTween").isPlaying()) << label << " " << b.clip;
    }
  }
  // main: left and up; f2, f4: up; f5, f6: right and up.
  EXPECT_EQ(dead, 8);
}

TEST_F(DeadArrows, AnUpArrowWithItsHandlerNotYetAttachedIsFadedUntilItIs) {
  fresh();
  // A game continued straight into "f3": no arrival in "main", "f1" or "f2"
  // has attached the up arrow's handler since.
  at("Up_btn").off(EventType::Press, "Up_btnFun");
  show("f3", 1);
  play("tap dor4/Down_btn\nwait 1000\n");
  const ArrowButton& up = arrowButtons()[2];
  ASSERT_EQ(up.arrow, Arrow::Up);
  expectLook(up, true, "f3 continued");
  play("tap Up_btn\nwait 400\nexpect label . f3\n");
  // Through "f2", which attaches it, and back: now it leads to "f4".
  play("tap Left_btn\nwait 1000\nexpect label . f2\ntap Right_btn\nwait 1000\nexpect label . f3\n");
  show("f3", 1);
  play("tap dor4/Down_btn\nwait 1000\n");
  expectLook(up, false, "f3 after f2");
}

TEST_F(DeadArrows, TheEndOfItemUseFadesEveryArrow) {
  fresh();
  show("f1");
  ads().allremovedfuns();
  for (const ArrowButton& b : arrowButtons()) expectLook(b, true, "after the door");
}

}  // namespace
}  // namespace velmoss
