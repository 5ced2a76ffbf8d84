/*
 * Turns the text of a slideshow list into entries in document order, all or nothing: the first
 * problem clears what was gathered and leaves just an error with file and line. Number attributes
 * stay as text, to be read by slideNumber later.
 */
#include "effects/slide_list.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmoss {

namespace {

// The line of a byte offset into the text, counted from 1.
int lineAt(const std::string& text, std::ptrdiff_t offset) {
  // Keeps the count inside the text whatever offset is passed.
  offset = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

}  // namespace

bool slideNumber(const std::string& text, double* value) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t\r\n");
  const std::string t = text.substr(first, last - first + 1);
  // Decimal only: no hex, no "inf" or "nan".
  if (t.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod must use up the whole text, which turns away "1-2"; a value too large, such as "1e999",
  // comes back infinite and is refused too.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

SlideList readSlideList(const std::string& text, const std::string& file) {
  SlideList out;
  auto fail = [&](std::ptrdiff_t offset, const std::string& why) {
    out.entries.clear();
    out.error = file + ":" + std::to_string(lineAt(text, offset)) + ": " + why;
    return out;
  };
  pugi::xml_document doc;
  // The reader knows no DTD: a DOCTYPE is skipped and nothing is fetched or expanded.
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!parsed) return fail(parsed.offset, std::string("not a well-formed XML list: ") + parsed.description());
  const pugi::xml_node root = doc.document_element();
  if (!root) return fail(0, "no list element");
  for (const pugi::xml_node& e : root.children()) {
    // Loose text between the entries is passed over.
    if (e.type() != pugi::node_element) continue;
    const std::ptrdiff_t at = e.offset_debug();
    const pugi::xml_attribute url = e.attribute("url");
    if (!url || std::string(url.value()).empty()) return fail(at, "entry <" + std::string(e.name()) + "> has no url");
    // A missing attribute comes out as an empty text, which slideNumber refuses later, so leaving
    // one out is no error here.
    out.entries.push_back(
        {url.value(), e.attribute("duration").value(), e.attribute("wind").value(), e.attribute("gravity").value()});
  }
  if (out.entries.empty())
    return fail(root.offset_debug(), "the list <" + std::string(root.name()) + "> holds no entry");
  return out;
}

}  // namespace velmoss
