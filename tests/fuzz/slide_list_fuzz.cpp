// Fuzz target: the snow's slideshow list reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/slide_list.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  velmoss::SlideList list = velmoss::readSlideList(text, "fuzz.xml");
  // A list is either entries with a url each, or an error.
  if (list.ok() == list.entries.empty()) __builtin_trap();
  for (const auto& e : list.entries)
    if (e.url.empty()) __builtin_trap();
  double v;
  for (const auto& e : list.entries) velmoss::slideNumber(e.duration, &v);
  return 0;
}
