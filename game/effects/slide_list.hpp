#pragma once
// The snow's slideshow list: an XML file whose root element holds one
// element per picture, in the order they are shown:
//
//   <slides>
//     <slide url="images/title/house-dusk.svg" duration="8" wind="0.5" gravity="0.6"/>
//     <slide url="https://pictures.example.com/house.png"/>
//   </slides>
//
// `url` is required (a path under the assets folder or an http(s) address);
// `duration` (seconds), `wind` and `gravity` are optional and kept as they
// are written: the effect reads them as numbers when the picture comes up
// and leaves out what is not one.
#include <string>
#include <vector>

namespace velmoss {

struct SlideEntry {
  std::string url, duration, wind, gravity;
  bool operator==(const SlideEntry&) const = default;
};

struct SlideList {
  std::vector<SlideEntry> entries;
  std::string error;  // "FILE:LINE: what is wrong"; empty when the list is good
  bool ok() const { return error.empty(); }
};

// Reads a list from its text; `file` names it in the error. A list that is
// not well-formed XML, has no entries, or an entry without a url is an error.
SlideList readSlideList(const std::string& text, const std::string& file);

// An attribute read as a number: the whole text (spaces around allowed) is a
// finite decimal number. False otherwise, `value` untouched.
bool slideNumber(const std::string& text, double* value);

}  // namespace velmoss
