#include "shell/navigation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "state/game_values.hpp"

namespace velmoss {
namespace {

TEST(Navigation, EveryArrowOfEveryView) {
  struct Case {
    const char* from;
    const char* right;
    const char* left;
    const char* up;
  };
  const Case plan[] = {
      {"main", "f1", "", ""},  {"f1", "f2", "main", "f3"}, {"f2", "f3", "f1", ""},
      {"f3", "f4", "f2", "f4"}, {"f4", "f5", "f3", ""},    {"f5", "", "f4", ""},
      {"f6", "", "f1", ""},
  };
  for (const auto& c : plan) {
    EXPECT_EQ(arrowTarget(c.from, Arrow::Right), c.right) << c.from;
    EXPECT_EQ(arrowTarget(c.from, Arrow::Left), c.left) << c.from;
    EXPECT_EQ(arrowTarget(c.from, Arrow::Up), c.up) << c.from;
  }
  // Screens that are not wall views lead nowhere.
  for (const char* other : {"playpage", "instrcutionpage", "finalpages", ""})
    EXPECT_EQ(arrowTarget(other, Arrow::Right), "") << other;
}

TEST(Navigation, FiveRightsFromMainReachF5) {
  std::string at = "main";
  for (int i = 0; i < 5; ++i) at = std::string(arrowTarget(at, Arrow::Right));
  EXPECT_EQ(at, "f5");
  EXPECT_EQ(arrowTarget(at, Arrow::Right), "");
}

TEST(Navigation, ViewsOnTheirFramesWithTheirHolders) {
  ASSERT_EQ(wallViews().size(), 7u);
  int frame = kFirstViewFrame;
  for (const auto& v : wallViews()) {
    EXPECT_EQ(v.frame, frame);
    EXPECT_EQ(v.holder, "dor" + std::to_string(frame - kFirstViewFrame + 1));
    EXPECT_EQ(wallViewByFrame(frame), &v);
    EXPECT_EQ(wallViewByLabel(v.label), &v);
    EXPECT_EQ(v.upArrow, frame <= 6) << v.label;
    ++frame;
  }
  EXPECT_EQ(frame - 1, kLastViewFrame);
  EXPECT_EQ(wallViewByFrame(kEndFrame), nullptr);
}

TEST(Clock, PartsAreAtLeastTwoDigits) {
  const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {59, "59"}, {60, "60"}, {100, "100"}};
  for (auto [value, text] : cases) EXPECT_EQ(clockPart(value), text) << value;
}

}  // namespace
}  // namespace velmoss
