/*
 * Checks how settings take their values: from a list of definitions with defaults, from single
 * set() calls and from an ini file. Most tests build a fresh Settings from the small table in
 * defs(), change it and read it back through get(), number() or flag(), so a refused value shows
 * up as the old one still being there. The file tests write text into a temporary folder and
 * compare the problem list that loadFile() returns. The last tests hold the game's own definition
 * table to the same rules and pin its values. One test changes environment variables, which the
 * whole process shares, and puts them back at its end.
 */
#include "platform/os/settings.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "app/settings_defs.hpp"
#include "platform/os/browser.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;
using platform::SettingDef;
using platform::Settings;
using T = SettingDef::Type;

namespace {

// The fields are key, default, help text and type, then the lowest and highest number, then the
// permitted words. "look" passes 0, 0 merely to reach the word list behind the range.
std::vector<SettingDef> defs() {
  return {{"name", "velmoss", "a text", T::Text},
          {"fps", "30", "a number", T::Number, -1000, 240},
          {"fullscreen", "false", "a flag", T::Flag},
          {"url.home", "https://example.com/", "an address", T::Url},
          {"look", "plain", "one of some words", T::Text, 0, 0, {"plain", "fancy"}}};
}

// Gives a test its own folder and the path of an ini file in it. The file does not exist until
// put() is called, so a test that skips put() starts without one.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on a folder that
    // could not be made.
    ASSERT_TRUE(tmp.ok());
    path = dir + "/settings.ini";
  }
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before loadFile() opens it. A second call replaces the earlier text.
  void put(const std::string& text) { std::ofstream(path) << text; }
  // Must stay above dir: members are initialised in the order of their declaration, and dir is
  // read from tmp.
  testing_support::TempDir tmp{"velmoss-settings"};
  const std::string dir = tmp.path();
  std::string path;
};

TEST(Settings, StartsWithTheDefaults) {
  Settings s(defs());
  EXPECT_EQ(s.get("name"), "velmoss");
  EXPECT_EQ(s.number("fps"), 30);
  EXPECT_FALSE(s.flag("fullscreen"));
  EXPECT_EQ(s.get("url.home"), "https://example.com/");
  EXPECT_EQ(s.get("unknown"), "");
  EXPECT_EQ(s.number("unknown"), 0);
  EXPECT_FALSE(s.flag("unknown"));
}

// Runs a table of single assignments. Each row gets new settings, so the stored value after a
// refusal is the default from defs(), such as "30" for fps.
TEST(Settings, SetChecksTheValueAgainstItsType) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
    const char* stored;  // what get() gives afterwards
    // Accepted rows leave this empty, and an empty text is found in any string, so the check on
    // the reason then passes by itself.
    const char* why;     // part of the reason when refused
  };
  // Both ends of a range belong to it: 240 and -1000 pass, 240.5 does not. -1e300 still fits a
  // double and is reported as out of range, while 1e400 overflows one and counts as no number.
  // Numbers keep their spelling ("+12.5"), but flags are stored as "true" or "false", so "YES"
  // reads back as "true". Words of a list must match in case.
  const Case cases[] = {
      {"fps", "60", true, "60", ""},
      {"fps", "+12.5", true, "+12.5", ""},
      {"fps", "-1e3", true, "-1e3", ""},
      {"fps", "fast", false, "30", "not a number"},
      {"fps", "12abc", false, "30", "not a number"},
      {"fps", "", false, "30", "not a number"},
      {"fps", "inf", false, "30", "not a number"},
      {"fps", "240", true, "240", ""},
      {"fps", "-1000", true, "-1000", ""},
      {"fps", "240.5", false, "30", "'240.5' is outside -1000 to 240"},
      {"fps", "1e9", false, "30", "'1e9' is outside -1000 to 240"},
      {"fps", "-1e300", false, "30", "outside -1000 to 240"},
      {"fps", "1e400", false, "30", "not a number"},
      {"fps", "0x10", false, "30", "not a number"},
      {"fps", "0x1p4", false, "30", "not a number"},
      {"fps", " 5", false, "30", "not a number"},
      {"fps", ".5", true, ".5", ""},
      {"fullscreen", "true", true, "true", ""},
      {"fullscreen", "YES", true, "true", ""},
      {"fullscreen", "on", true, "true", ""},
      {"fullscreen", "0", true, "false", ""},
      {"fullscreen", "Off", true, "false", ""},
      {"fullscreen", "maybe", false, "false", "not a flag"},
      {"url.home", "https://games.example.com/a?b=1", true, "https://games.example.com/a?b=1", ""},
      {"url.home", "file:///etc/passwd", false, "https://example.com/", "http or https"},
      {"url.home", "https://example.com/;rm -rf", false, "https://example.com/", "http or https"},
      {"url.home", "", false, "https://example.com/", "http or https"},
      {"name", "anything at all, even = signs", true, "anything at all, even = signs", ""},
      {"name", "", true, "", ""},
      {"name", "bell\a", false, "velmoss", "control character"},
      {"look", "fancy", true, "fancy", ""},
      {"look", "Fancy", false, "plain", "not one of plain, fancy"},
      {"look", "", false, "plain", "not one of plain, fancy"},
      {"nope", "1", false, "", "no such setting"},
  };
  for (const auto& c : cases) {
    Settings s(defs());
    std::string why;
    EXPECT_EQ(s.set(c.key, c.value, &why), c.ok) << c.key << " = " << c.value;
    EXPECT_EQ(s.get(c.key), c.stored) << c.key << " = " << c.value;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(s.set("fps", "1"));  // a refused value leaves the setting usable
  }
}

TEST_F(SettingsFile, ReadsKeyValueLinesAndReportsBadOnes) {
  // A '#' opens a comment only at the start of a line, after optional blanks; the one in
  // "page#part" belongs to the value. Quotes keep the blanks inside them, and the last line ends
  // in CR LF to show that the CR does not reach the value.
  put("# velmoss settings\n"
      "\n"
      "fps = 60\n"
      "   fullscreen=yes   \n"
      "  # an indented comment\n"
      "url.home = https://example.com/page#part\n"
      "name = \"  spaced  \"\n"
      "colour = red\n"
      "fps = quick\n"
      "just words\n"
      "= 3\n"
      "url.home = javascript:alert(1)\r\n");
  Settings s(defs());
  auto problems = s.loadFile(path);
  // Blank lines and comments count in the line numbers: "colour" is the eighth line of the text.
  // One bad line does not stop the reading, so five problems come back in file order.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          path + ":8: key 'colour': no such setting",
                          path + ":9: key 'fps': 'quick' is not a number",
                          path + ":10: expected 'key = value', found 'just words'",
                          path + ":11: expected 'key = value', the key is missing",
                          path + ":12: key 'url.home': 'javascript:alert(1)' is not a plain http or https address",
                      }));
  EXPECT_EQ(s.number("fps"), 60);  // the bad line left the good value
  EXPECT_TRUE(s.flag("fullscreen"));
  EXPECT_EQ(s.get("url.home"), "https://example.com/page#part");
  EXPECT_EQ(s.get("name"), "  spaced  ");
}

TEST_F(SettingsFile, WhatAMessageRepeatsOfALineIsEscaped) {
  // A terminal would obey these: colour, a window title, the bell, NUL, a C1 CSI.
  static const char text[] =
      "\x1b[31mred = 1\n"
      "fps = \x1b]0;owned\x07\n"
      "name\0x = 3\n"
      "just \xc2\x9b"
      "2J words\n"
      "fps = caf\xc3\xa9 \\ \xff\n";
  // The length is passed because the text holds a NUL, at which a plain C string would end; the 1
  // taken off is the literal's own terminator.
  put(std::string(text, sizeof text - 1));
  Settings s(defs());
  auto problems = s.loadFile(path);
  // Well-formed UTF-8 such as the two bytes of é passes unchanged, while a lone \xff and the C1
  // character \xc2\x9b are written as hex. A backslash is doubled, so text that already looks like
  // an escape can be told from a real one. For fps, a control character is reported ahead of the
  // failed number.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          path + ":1: key '\\x1b[31mred': no such setting",
                          path + ":2: key 'fps': '\\x1b]0;owned\\x07' holds a control character",
                          path + ":3: key 'name\\x00x': no such setting",
                          path + ":4: expected 'key = value', found 'just \\xc2\\x9b2J words'",
                          path + ":5: key 'fps': 'caf\xc3\xa9 \\\\ \\xff' is not a number",
                      }));
  // Read as unsigned, since with a signed char the bytes of é would be negative and fail the
  // comparison with 0x20.
  for (const auto& p : problems)
    for (unsigned char c : p) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << p;
  std::string why;
  EXPECT_FALSE(s.set("\x1b[2Jfps", "1", &why));
  // The literal is split because a hex escape takes in all hex digits that follow: "\x9b31m" would
  // be read as one oversized character.
  EXPECT_FALSE(s.set("fps",
                     "\x9b"
                     "31m",
                     &why));
  // The comparison is exact, so a refusal has to replace the text left in why by the call before
  // it, not add to it.
  EXPECT_EQ(why, "'\\x9b31m' is not a number");
  // A "one of" setting repeats a wrong word escaped too.
  EXPECT_FALSE(s.set("look",
                     "\xc2\x9b"
                     "2J\xff",
                     &why));
  EXPECT_EQ(why, "'\\xc2\\x9b2J\\xff' is not one of plain, fancy");
}

TEST_F(SettingsFile, AMissingFileIsNoError) {
  Settings s(defs());
  EXPECT_TRUE(s.loadFile(dir + "/none.ini").empty());
  EXPECT_EQ(s.number("fps"), 30);
}

TEST_F(SettingsFile, AnUnreadableFileIsReported) {
  Settings s(defs());
  auto problems = s.loadFile(dir);  // a folder, not a file
  ASSERT_EQ(problems.size(), 1u);
  // rfind() with start 0 can match only at the beginning, so this asks whether the message starts
  // with the path.
  EXPECT_EQ(problems[0].rfind(dir + ":", 0), 0u) << problems[0];
}

TEST(Settings, HelpTextHasALineForEachSettingWithItsDefault) {
  Settings s(defs());
  std::string help = s.helpText();
  // One newline for each definition: five definitions give a count of 5, with no heading or
  // closing line.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), static_cast<long>(defs().size()));
  EXPECT_NE(help.find("fps"), std::string::npos);
  EXPECT_NE(help.find("a number (number from -1000 to 240, default: 30)"), std::string::npos) << help;
  EXPECT_NE(help.find("url.home"), std::string::npos);
  EXPECT_NE(help.find("one of some words (one of plain, fancy; default: plain)"), std::string::npos) << help;
}

TEST(DefaultSettingsPath, FollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied before the first setenv(), which may invalidate what getenv() returned. Afterwards the
  // old pointers only tell whether a variable was set at all, so one that was unset is unset again
  // and not left empty.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(platform::defaultSettingsPath("velmoss"), "/cfg/velmoss/settings.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(platform::defaultSettingsPath("velmoss"), "/home/player/.config/velmoss/settings.ini");
  if (oldXdg)
    ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(GameSettings, EveryDefaultIsValidAndEveryKeyUnique) {
  auto all = velmoss::gameSettings();
  Settings s(all);
  std::set<std::string> keys;
  for (const auto& d : all) {
    EXPECT_TRUE(keys.insert(d.key).second) << d.key << " defined twice";
    std::string why;
    // Setting a key to its own default sends the default through the same checks as a user's
    // value.
    EXPECT_TRUE(s.set(d.key, d.defaultValue, &why)) << d.key << ": " << why;
    EXPECT_FALSE(d.help.empty()) << d.key;
    if (d.type == T::Number) {
      // Strictly less, so a number whose limits are both left at 0 fails too.
      EXPECT_LT(d.min, d.max) << d.key << " states no range";
    }
    if (d.type != T::Url) continue;
    // An address that may be left empty names no page when it is.
    if (d.mayBeEmpty && d.defaultValue.empty()) continue;
    EXPECT_TRUE(platform::isSafeWebAddress(d.defaultValue)) << d.key;
  }
}

TEST(GameSettings, OnlyTheHintsPagesMayBeEmpty) {
  Settings s(velmoss::gameSettings());
  for (const auto& d : velmoss::gameSettings()) {
    if (d.type != T::Url) continue;
    std::string why;
    // This is the expected result of set() with an empty value: accepted for these two keys,
    // refused for the other addresses.
    const bool hints = d.key == "url.walkthroughVideo" || d.key == "url.walkthrough";
    EXPECT_EQ(s.set(d.key, "", &why), hints) << d.key << ": " << why;
  }
  // Empty or not, what is set is checked as before.
  EXPECT_FALSE(s.set("url.walkthrough", "javascript:alert(1)"));
  EXPECT_TRUE(s.set("url.walkthrough", "https://games.example.com/walkthrough"));
  EXPECT_EQ(s.get("url.walkthrough"), "https://games.example.com/walkthrough");
}

TEST(GameSettings, HoldTheGamesFixedValues) {
  Settings s(velmoss::gameSettings());
  EXPECT_EQ(s.number("fps"), 30);
  EXPECT_EQ(s.number("window.width"), 960);
  EXPECT_EQ(s.number("window.height"), 640);
  EXPECT_FALSE(s.flag("fullscreen"));
  EXPECT_EQ(s.get("data.dir"), "");
  EXPECT_EQ(s.get("rating.appId"), "123456");
  EXPECT_EQ(s.get("rating.title"), "Rate This App");
  EXPECT_EQ(s.get("rating.message"), "If you like this app, please rate it!");
  EXPECT_EQ(s.get("rating.accept"), "Rate Now");
  EXPECT_EQ(s.get("rating.later"), "Ask Me Later");
  EXPECT_EQ(s.get("rating.refuse"), "Don't ask again");
  EXPECT_EQ(s.number("rating.count1"), 0);
  EXPECT_EQ(s.number("rating.count2"), 3);
  EXPECT_EQ(s.number("rating.count3"), 0);
  for (const char* f : {"adverts.banner", "adverts.interstitial", "adverts.video", "adverts.rating", "adverts.fill"}) {
    EXPECT_TRUE(s.flag(f)) << f;
  }
  // The identifiers have the shapes their networks issue.
  const std::string& unit = s.get("adverts.interstitialUnit");
  EXPECT_NE(unit.find('/'), std::string::npos);
  // Wants the prefix followed by exactly 18 lower-case hex digits, so an "app" identifier is 3 +
  // 18 = 21 characters long and a "vz" one 20.
  auto hexId = [](const std::string& id, const std::string& prefix) {
    if (id.rfind(prefix, 0) != 0 || id.size() != prefix.size() + 18) return false;
    return id.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
  };
  EXPECT_TRUE(hexId(s.get("adverts.videoAppId"), "app"));
  EXPECT_TRUE(hexId(s.get("adverts.videoZone"), "vz"));
}

}  // namespace
