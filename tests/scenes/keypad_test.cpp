// The way out, on the real game: the brush opens the keypad's cover, the
// keypad takes the code digit by digit, the front door opens and the game
// ends on the end screen; a game saved on the way continues to it.
#include <algorithm>
#include <string>

#include "scenes/keypad.hpp"
#include "tests/inventory/items_game.hpp"

namespace velmoss {
namespace {

using platform::Clip;
using platform::EventType;

constexpr const char* kCloseUp = "dor2/dor/m2";
constexpr const char* kDoor = "dor2/dor/dd";

class Keypad : public ItemsGame {
 protected:
  bool held(int id) { return std::find(ads().array.begin(), ads().array.end(), id) != ads().array.end(); }
  std::string field() { return root().at(std::string(kCloseUp) + "/txt").text(); }
  void keys(const std::string& digits) {
    std::string lines;
    for (char d : digits) lines += std::string("tap ") + kCloseUp + "/c" + d + "\n";
    play(lines);
  }
  // A new run and a new game in "f1" with the keypad's close-up open, item 42 held, and
  // the cover brushed away.
  void toKeypad() {
    boot();
    newGame();
    give({42});
    ads().myVar.TopCount = 2;
    root().gotoAndStop("f1");
    ASSERT_EQ(root().at(kCloseUp).currentFrame(), 2);
    EXPECT_EQ(root().at(std::string(kCloseUp) + "/box").currentFrame(), 1);
    play(std::string("use 42 ") + kCloseUp + "/box\n");
    EXPECT_TRUE(ads().myVar.brush_hit);
    EXPECT_TRUE(ads().inputLocked());
    play(std::string("until frame ") + kCloseUp + " 3 within 3000\nuntil input on within 1000\n");
    // The brush is not spent on the cover: it flies back to the strip.
    EXPECT_TRUE(held(42));
    EXPECT_EQ(field(), "");
  }
};

TEST_F(Keypad, TheCoverOpensOnTheKeypadAndTheBrushStays) {
  toKeypad();
  for (int d = 0; d <= 9; ++d) {
    Clip& key = root().at(std::string(kCloseUp) + "/c" + std::to_string(d));
    EXPECT_TRUE(key.hasHandler(EventType::Tap, "num_fun"));
    EXPECT_TRUE(key.buttonMode);
    ASSERT_NE(key.behaviourAs<KeypadKey>(), nullptr);
    EXPECT_EQ(key.behaviourAs<KeypadKey>()->pid, d);
  }
  // A key shows itself pressed for 100 ms.
  keys("7");
  Clip& seven = root().at(std::string(kCloseUp) + "/c7");
  EXPECT_EQ(seven.currentFrame(), 2);
  play("wait 110\n");
  EXPECT_EQ(seven.currentFrame(), 1);
  EXPECT_EQ(field(), "7");
}

TEST_F(Keypad, AWrongEntryStaysUntilAFifthDigitEmptiesTheField) {
  struct Case {
    const char* digits;
    const char* shows;
  };
  const Case cases[] = {
      {"1234", "1234"},  // four wrong digits stay on display
      {"12342", ""},     // the fifth empties the field; it is not kept
      {"92450", ""},     // the code after a wrong digit is five characters: emptied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    toKeypad();
    keys(c.digits);
    EXPECT_EQ(field(), c.shows);
    EXPECT_FALSE(ads().myVar.numdone);
    EXPECT_FALSE(ads().inputLocked());
  }
  // After an emptied field the code is taken from its first digit.
  keys("2450");
  EXPECT_TRUE(ads().myVar.numdone);
}

TEST_F(Keypad, TheCodeOpensTheFrontDoorAndEndsTheGameOnTheEndScreen) {
  toKeypad();
  keys("245");
  EXPECT_FALSE(ads().myVar.numdone);
  keys("0");
  EXPECT_TRUE(ads().myVar.numdone);
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_EQ(field(), "2450");
  for (int d = 0; d <= 9; ++d)
    EXPECT_FALSE(root().at(std::string(kCloseUp) + "/c" + std::to_string(d)).hasHandler(EventType::Tap, "num_fun"));
  play("wait 290\n");
  EXPECT_EQ(root().at(kDoor).currentFrame(), 1);
  play("wait 20\n");
  // The close-up closed at once, no cover; the door opening with input off.
  Clip& door = root().at(kDoor);
  EXPECT_GE(door.currentFrame(), 2);
  EXPECT_EQ(root().at(kCloseUp).currentFrame(), 1);
  EXPECT_EQ(ads().myVar.TopCount, 0);
  EXPECT_FALSE(root().at("BlackTween").visible);
  EXPECT_TRUE(ads().inputLocked());
  EXPECT_TRUE(root().at("Up_btn").visible);
  // Play is over: the clock stands, nothing of the strip or the arrows reacts.
  const int score = ads().score;
  EXPECT_FALSE(root().at("Up_btn").hasHandler(EventType::Press, "Up_btnFun"));
  EXPECT_FALSE(root().at("Right_btn").hasHandler(EventType::Press, "Right_btnFun"));
  EXPECT_FALSE(root().at("pannals/content/md42").hasHandler(EventType::Press, "pannalscontentclicks"));
  EXPECT_TRUE(held(42));
  play("until frame dor2/dor/dd 8 within 1000\n");
  EXPECT_FALSE(held(42));
  // Leaving the keypad showed the side arrows again; the door hides them.
  EXPECT_FALSE(root().at("Left_btn").visible);
  EXPECT_FALSE(root().at("Right_btn").visible);
  // Neither close-up of the keypad's wall is offered any more.
  play("until frame dor2/dor/dd 39 within 3000\n");
  EXPECT_FALSE(ads().inputLocked());
  EXPECT_FALSE(root().at("dor2/dor/m1").hasHandler(EventType::Tap, "m1_fun1"));
  EXPECT_FALSE(root().at("dor2/dor/m2").hasHandler(EventType::Tap, "m2_fun1"));
  // The up arrow is still shown here, but a press on it starts no move that
  // would land after the end screen.
  play("tap Up_btn\nuntil label . finalpages within 1000\nwait 1000\n");
  EXPECT_EQ(root().currentLabel(), "finalpages");
  EXPECT_EQ(ads().score, score);
  EXPECT_EQ(root().at("total_txt").text(), std::to_string(score));
}

TEST_F(Keypad, AtTheEndOfPlayNoArrowLeadsAnywhere) {
  newGame();
  play("tap Right_btn\nwait 1000\nexpect label . f1\n");
  // All three arrows of "f1" lead somewhere while the game is played.
  for (const char* arrow : {"Right_btn", "Left_btn", "Up_btn"}) {
    EXPECT_TRUE(root().at(arrow).visible) << arrow;
    EXPECT_TRUE(root().at(arrow).hasHandler(EventType::Press, std::string(arrow) + "Fun")) << arrow;
  }
  ads().allremovedfuns();
  play("tap Up_btn\nwait 1000\ntap Right_btn\nwait 1000\ntap Left_btn\nwait 1000\nexpect label . f1\n");
}

TEST_F(Keypad, LeavingBeforeTheCodeShowsTheCoverClosedAgain) {
  toKeypad();
  keys("24");
  play("tap dor2/Down_btn\nwait 1000\ntap dor2/dor/m2\nwait 1000\n");
  EXPECT_EQ(root().at(kCloseUp).currentFrame(), 2);
  EXPECT_EQ(root().at(std::string(kCloseUp) + "/box").currentFrame(), 1);
  EXPECT_FALSE(root().find(std::string(kCloseUp) + "/txt"));
}

TEST_F(Keypad, AGameSavedWithTheCodeEnteredContinuesToTheEndScreen) {
  // Saved at three moments: just after the code (the close-up still open),
  // while the door opens, and on the end screen itself.
  for (const char* wait : {"wait 100\n", "wait 600\n", "until label . finalpages within 5000\n"}) {
    SCOPED_TRACE(wait);
    toKeypad();
    keys("2450");
    play(wait);
    const int score = ads().score;
    app().lifecycle().deactivate();
    killAndContinue();
    play("until label . finalpages within 1000\n");
    EXPECT_EQ(root().currentLabel(), "finalpages");
    EXPECT_EQ(root().at("total_txt").text(), std::to_string(score));
    // And it stays there: the clock does not run on.
    play("wait 3000\n");
    EXPECT_EQ(root().currentLabel(), "finalpages");
    EXPECT_EQ(ads().score, score);
    // Playing again starts a new game from the title.
    play("tap again_btn\nuntil label . playpage within 1000\n");
    EXPECT_FALSE(ads().myVar.numdone);
  }
}

}  // namespace
}  // namespace velmoss
