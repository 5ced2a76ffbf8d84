// The view a cover is about to show is foreseen on the stage while the cover
// comes, so that the window can make its pictures before it shows: a move
// between wall views, and a close-up opening and closing.
#include <gtest/gtest.h>

#include <string>

#include "shell/navigation.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace velmoss {
namespace {

// Whether the clip or a clip inside it draws the picture `file`.
bool draws(const platform::Clip& c, const std::string& file) {
  for (const platform::Graphic& g : c.graphics)
    if (g.kind == platform::ShapeKind::Image && g.image.find(file) != std::string::npos && g.onFrame(c.currentFrame()))
      return true;
  for (const platform::ClipPtr& child : c.children())
    if (child && draws(*child, file)) return true;
  return false;
}

TEST(Foresight, TheViewBehindTheCoverIsForeseenUntilItArrives) {
  testing_support::TempDir dir("velmoss-foresight");
  ASSERT_TRUE(dir.ok());
  testing_support::HeadlessGame game(dir.path());
  std::string error;
  ASSERT_TRUE(game.boot(&error)) << error;
  std::string out;
  ASSERT_EQ(game.play(testing_support::HeadlessGame::kNewGame, &out), 0) << out;
  platform::Stage& stage = game.engine().stage;
  EXPECT_TRUE(stage.foreseen().empty()) << "the first view has arrived";

  // A move: from the press until the view arrives, "f1" is foreseen.
  ASSERT_EQ(game.play("tap Right_btn\nwait 100\n", &out), 0) << out;
  ASSERT_EQ(stage.foreseen().count(kForeseenView), 1u);
  const platform::Clip& view = *stage.foreseen().at(kForeseenView).clip;
  EXPECT_NE(view.child("dor2"), nullptr);
  EXPECT_EQ(view.child("dor1"), nullptr);
  EXPECT_TRUE(draws(view, "walls/f1.svg"));
  EXPECT_EQ(game.root().currentLabel(), "main");
  ASSERT_EQ(game.play("until label . f1 within 1000\n", &out), 0) << out;
  EXPECT_TRUE(stage.foreseen().empty());

  // A close-up opens: its open picture is foreseen until it shows.
  ASSERT_EQ(game.play("wait 800\ntap dor2/dor/m1\nwait 100\n", &out), 0) << out;
  ASSERT_EQ(stage.foreseen().count(kForeseenView), 1u);
  EXPECT_TRUE(draws(*stage.foreseen().at(kForeseenView).clip, "f1-m1-open.svg"));
  ASSERT_EQ(game.play("wait 200\n", &out), 0) << out;
  EXPECT_TRUE(stage.foreseen().empty());

  // It closes: the wall it lies on is foreseen until it shows again.
  ASSERT_EQ(game.play("wait 800\ntap dor2/Down_btn\nwait 100\n", &out), 0) << out;
  ASSERT_EQ(stage.foreseen().count(kForeseenView), 1u);
  EXPECT_TRUE(draws(*stage.foreseen().at(kForeseenView).clip, "walls/f1.svg"));
  ASSERT_EQ(game.play("wait 200\n", &out), 0) << out;
  EXPECT_TRUE(stage.foreseen().empty());
}

}  // namespace
}  // namespace velmoss
