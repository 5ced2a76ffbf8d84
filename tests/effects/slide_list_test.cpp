// The slideshow list: what it reads, and what it refuses with the file and line.
#include <gtest/gtest.h>

#include <random>

#include "effects/slide_list.hpp"
#include "tests/support/damage.hpp"

namespace velmoss {
namespace {

// Feeds XML text straight to readSlideList and checks the entries or the error that come back,
// with the file name passed in only to be named in messages. Attributes stay text in an entry, and
// slideNumber turns such text into a number separately, so a bad number does not make the list
// itself fail.
TEST(SlideList, ReadsTheEntriesInOrder) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<slides>\n"
      "  <!-- dusk first -->\n"
      "  <slide url=\"images/a.svg\" duration=\"8\" wind=\"0.5\" gravity=\"0.6\"/>\n"
      "  <picture url=\"https://pictures.example.com/b.png\"/>\n"
      "</slides>\n";
  SlideList list = readSlideList(text, "title.xml");
  ASSERT_TRUE(list.ok()) << list.error;
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0], (SlideEntry{"images/a.svg", "8", "0.5", "0.6"}));
  // Any element name will do for an entry, and attributes left out read as empty strings.
  EXPECT_EQ(list.entries[1], (SlideEntry{"https://pictures.example.com/b.png", "", "", ""}));
}

TEST(SlideList, ABadListIsAClearError) {
  struct Row {
    const char* text;
    const char* error;
  };
  for (Row r : {Row{"", "title.xml:1: not a well-formed XML list"},
                Row{"<slides>\n<slide url=\"a.png\">\n</slides>", "title.xml:3: not a well-formed XML list"},
                Row{"<slides>\n</slides>", "title.xml:1: the list <slides> holds no entry"},
                Row{"<slides>\n  <slide url=\"a.png\"/>\n  <slide duration=\"4\"/>\n</slides>",
                    "title.xml:3: entry <slide> has no url"},
                Row{"<slides><slide url=\"\"/></slides>", "title.xml:1: entry <slide> has no url"},
                Row{"just text", "title.xml:1: "}}) {
    SlideList list = readSlideList(r.text, "title.xml");
    EXPECT_FALSE(list.ok()) << r.text;
    // One bad entry refuses the whole list: in the fourth row the good a.png before it is dropped
    // too.
    EXPECT_TRUE(list.entries.empty());
    // Only the start is compared, so the last row fixes the file and line but leaves the wording
    // open.
    EXPECT_EQ(list.error.rfind(r.error, 0), 0u) << list.error;
  }
}

TEST(SlideList, ADamagedListNeverCrashes) {
  const std::string good =
      "<slides><slide url=\"images/a.svg\" duration=\"8\" wind=\"0.5\"/><slide url=\"b.png\"/></slides>";
  // A fixed seed gives the same 500 damaged lists on every run.
  std::mt19937 rng(11);
  for (int i = 0; i < 500; ++i) {
    SlideList list = readSlideList(testing_support::damaged(good, rng), "title.xml");
    EXPECT_EQ(list.ok(), list.error.empty());
    // Damage may still leave a readable list, but then its entries must have a url.
    for (const auto& e : list.entries) EXPECT_FALSE(e.url.empty());
  }
}

TEST(SlideList, NumbersAreDecimal) {
  struct Row {
    const char* text;
    bool ok;
    double value;
  };
  // Spaces around a number are allowed, but not a second number after it; hexadecimal, nan and
  // values too large for a double are refused.
  for (Row r :
       {Row{"2", true, 2}, Row{" -0.5 ", true, -0.5}, Row{"1e1", true, 10}, Row{"", false, 0}, Row{"abc", false, 0},
        Row{"0x10", false, 0}, Row{"nan", false, 0}, Row{"1e999", false, 0}, Row{"3 4", false, 0}}) {
    // No row expects -1, so a success that failed to store its value would show.
    double v = -1;
    EXPECT_EQ(slideNumber(r.text, &v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_DOUBLE_EQ(v, r.value) << r.text;
    }
  }
}

}  // namespace
}  // namespace velmoss
