// Numbers and outside text as messages and play scripts write them.
#include "platform/core/text.hpp"

#include <cmath>

#include <gtest/gtest.h>

using platform::numberText;
using platform::printable;

// Tables of inputs and exact outputs pin down how numberText writes numbers and how printable
// escapes outside text. Whole numbers keep all their digits up to 999999999999999, and 1e15 is the
// first to turn to an exponent; minus zero loses its sign.
TEST(NumberText, ShortestExactFormWholeNumbersInAllTheirDigits) {
  const std::pair<double, const char*> cases[] = {
      {12, "12"},
      {1.5, "1.5"},
      {-0.0, "0"},
      {1e6, "1000000"},
      {-86400000, "-86400000"},
      {1e300, "1e+300"},
      {0.1, "0.1"},
      {999999999999999, "999999999999999"},
      {1e15, "1e+15"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {NAN, "nan"},
  };
  for (const auto& [d, text] : cases) EXPECT_EQ(numberText(d), text) << d;
}

// Bytes that do not form valid UTF-8 are escaped one by one: ed a0 80 would be the surrogate
// U+D800, and f4 90 80 80 would be U+110000, one past the last code point. A backslash is doubled
// so that real text cannot pass for an escape.
TEST(Printable, EscapesWhatATerminalWouldObey) {
  const std::pair<std::string, const char*> cases[] = {
      {"plain text 123", "plain text 123"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xbf", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xbf"},  // UTF-8 stays
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tline\nback\r", "tab\\tline\\nback\\r"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\xc2\\x9b2J"},                  // a C1 control in UTF-8
      {"nbsp \xc2\xa0.", "nbsp \xc2\xa0."},  // the first character past them
      {"lone \x9b byte", "lone \\x9b byte"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
      {"no lead \xf5\x88\x96 \xff\x80", "no lead \\xf5\\x88\\x96 \\xff\\x80"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out) << out;
}
