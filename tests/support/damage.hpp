#pragma once
// Damages a text the way a slip of the hand or a bad merge would: a few bytes
// dropped, one changed to a character that means something in JSON, or a
// piece doubled. Repeatable from the generator's seed.
#include <random>
#include <string>

namespace testing_support {

inline std::string damaged(std::string text, std::mt19937& rng) {
  if (text.empty()) return text;
  size_t at = rng() % text.size();
  const char swaps[] = "{}[]\",:0-9.e tfn$";
  switch (rng() % 3) {
    case 0: text.erase(at, 1 + rng() % 8); break;
    case 1: text[at] = swaps[rng() % (sizeof swaps - 1)]; break;
    default: text.insert(at, text.substr(at, 1 + rng() % 40)); break;
  }
  return text;
}

}  // namespace testing_support
