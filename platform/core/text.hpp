#pragma once
// How numbers are written wherever the game shows or compares them as text
// (the save store's messages, play scripts, the record's fields).
#include <string>

namespace platform {

// The shortest text that reads back as the same number: "12", "1.5",
// "0" (also for -0), "inf", "-inf", "nan".
std::string numberText(double d);

}  // namespace platform
