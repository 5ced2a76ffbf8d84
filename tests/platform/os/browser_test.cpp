/*
 * Checks which web addresses may be handed to the system's browser, and what happens when one is
 * refused. One table of addresses serves both the bare address check and the system browser, so a
 * new row tests the two together. The recording browser applies the same kind of refusal but keeps
 * a list of pages and a count of refusals, and starts nothing. The system browser is given a
 * substitute opener program where a test lets an address through.
 */
#include "platform/os/browser.hpp"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* url;
  bool safe;
};

// The accepted rows pin down the limits: the scheme may be in any case, and a port, user name or
// bracketed IPv6 host is allowed. A host must be present and a port must be a number up to 65535,
// so 99999 fails. Parentheses alone pass, while "$(id)" is refused for its dollar sign.
const AddressCase kAddresses[] = {
    {"https://games.example.com/walkthrough", true},
    {"http://example.com", true},
    {"HTTPS://Example.COM/Path?q=1&x=2", false},  // & is a shell character
    {"HTTPS://Example.COM/Path?q=1", true},
    {"hTtP://example.com/", true},
    {"https://example.com:8443/a/b#frag", true},
    {"https://user@example.com/", true},
    {"https://[2001:db8::1]:443/", true},
    {"https://192.0.2.7/x", true},
    {"https://example.com/%20encoded", true},
    {"https://example.com/a(b)", true},
    {"", false},
    {"example.com", false},
    {"https://", false},
    {"https:///path", false},
    {"https://:80/", false},
    {"https://example.com:/", false},
    {"https://example.com:99999/", false},
    {"https://example.com:8a/", false},
    {"https://[::1/", false},
    {"https://ex ample.com/", false},
    {"https://example.com/a b", false},
    {"https://example.com/\t", false},
    {"https://example.com/\n", false},
    {"https://example.com/\x7f", false},
    {"https://example.com/caf\xc3\xa9", false},
    {"https://example.com/'", false},
    {"https://example.com/\"", false},
    {"https://example.com/`id`", false},
    {"https://example.com/$(id)", false},
    {"https://example.com/;rm", false},
    {"https://example.com/|x", false},
    {"https://example.com/&x", false},
    {"https://example.com/<x>", false},
    {"https://example.com/\\x", false},
    {"https://exa$mple.com/", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.com/", false},
    {"mailto:a@example.com", false},
    {"httpx://example.com/", false},
    {"http:/example.com/", false},
    {" https://example.com/", false},
    {"-https://example.com/", false},
};

TEST(SafeWebAddress, AcceptsOnlyPlainWebAddresses) {
  for (const auto& c : kAddresses) EXPECT_EQ(platform::isSafeWebAddress(c.url), c.safe) << '"' << c.url << '"';
}

TEST(SafeWebAddress, RefusesAnEmbeddedNul) {
  // The length is given because a plain literal would end at the NUL: 20 characters up to the
  // slash, then "a", the NUL and "b" make 23.
  std::string url("https://example.com/a\0b", 23);
  EXPECT_FALSE(platform::isSafeWebAddress(url));
}

TEST(RecordingBrowser, RecordsPagesAndCountsRefusals) {
  platform::RecordingBrowser b;
  EXPECT_EQ(b.lastOpened(), "");
  EXPECT_TRUE(b.open("https://a.example.com/"));
  EXPECT_FALSE(b.open("file:///etc/passwd"));
  EXPECT_FALSE(b.open("https://b.example.com/;reboot"));
  EXPECT_TRUE(b.open("https://c.example.com/"));
  // The two refused addresses in between leave neither a page nor a gap in the record.
  EXPECT_EQ(b.lastOpened(), "https://c.example.com/");
  EXPECT_EQ(b.opened(), (std::vector<std::string>{"https://a.example.com/", "https://c.example.com/"}));
  EXPECT_EQ(b.refusals(), 2);
  // Forgetting clears the count of refusals along with the pages.
  b.forget();
  EXPECT_TRUE(b.opened().empty());
  EXPECT_EQ(b.refusals(), 0);
}

TEST(SystemBrowser, RefusesUnsafeAddressesBeforeTheSystemSeesThem) {
  platform::SystemBrowser b;
  for (const auto& c : kAddresses) {
    if (c.safe) continue;  // the system would open them
    EXPECT_FALSE(b.open(c.url)) << c.url;
  }
}

// A page is opened through a program started without a shell: one that
// cannot be started is said, and the page counts as not opened.
TEST(SystemBrowser, SaysWhenTheOpenerCannotBeStarted) {
  platform::SystemBrowser none("velmoss-no-such-opener");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(none.open("https://a.example.com/"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not open https://a.example.com/: cannot start velmoss-no-such-opener"), std::string::npos)
      << said;
  // The program "true" ignores its arguments and exits with success, so a started opener is tested
  // without opening a page.
  platform::SystemBrowser fine("true");
  EXPECT_TRUE(fine.open("https://a.example.com/"));
}

}  // namespace
