#pragma once
// How numbers are written wherever the game shows or compares them as text
// (the save store's messages, play scripts, the record's fields), and how
// text from outside is shown in a message.
#include <string>

namespace platform {

// The shortest text that reads back as the same number: "12", "1.5",
// "0" (also for -0), "inf", "-inf", "nan"; whole numbers below 1e15 in all
// their digits ("1000000").
std::string numberText(double d);

// Reads all of [begin, end) as a number written the way numberText writes
// it (also "1e3" or ".5"; no sign "+", no spaces, no hexadecimal). False when
// it is not one, or lies outside what a double holds.
bool readNumber(const char* begin, const char* end, double& out);

// A decimal number as a person writes one, the one way the game reads a
// number from text (settings, play scripts): an optional sign, digits with
// an optional fraction, an optional exponent ("30", "-2.5", "+1e3", ".5").
// Nothing else: no hex ("0x10", "0x1p4"), no "inf" or "nan", no spaces,
// and only what fits in a double. False for anything else.
bool readDecimal(const std::string& s, double& out);

// Text from outside (a settings line, a command-line word) made safe to show
// on a terminal: control characters, the C1 controls, bytes that are not
// UTF-8 and the backslash itself are written as escapes (\x1b, \xc2\x9b,
// \\, and \t, \n, \r); printable text, also beyond ASCII, stays as it is.
std::string printable(const std::string& s);

}  // namespace platform
