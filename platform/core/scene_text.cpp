#include "platform/core/scene_text.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/core/text.hpp"

namespace platform {

using nlohmann::json;

namespace {

std::string lineOf(const std::string& text, std::size_t byte) {
  std::size_t line = 1, col = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// What an object is, by where it stands in the file: it decides the order of
// its fields and how the values below it are laid out.
// A Row is an object in a list of a data file that holds no symbols (the
// house's rows and the rows inside them).
enum class Kind { Document, Symbol, Placement, Graphic, Filter, Key, Labels, Row, Plain };

struct Layout {
  std::vector<std::string> order;  // known fields first, in this order; the rest by name
  std::vector<std::string> lists;  // lists of objects written one item a line
  std::vector<std::string> own;    // fields on a line of their own in a block
};

const Layout& layoutOf(Kind k) {
  static const Layout document{{"root", "symbols"}, {"symbols"}, {}};
  static const Layout symbol{
      {"name", "class", "frames", "autoplay", "labels", "graphics", "children"}, {"graphics", "children"}, {"labels"}};
  static const Layout placement{{"include", "name", "symbol", "frames", "x", "y", "scale", "scaleX", "scaleY",
                                 "rotation", "alpha", "visible", "filters", "params", "graphics", "keys"},
                                {"graphics", "keys"},
                                {"params"}};
  static const Layout graphic{
      {"rect", "ellipse", "line", "polygon", "text", "image", "box", "frames", "hitArea", "radius", "fill", "stroke",
       "strokeWidth", "size", "color", "align", "bold", "smoothing"},
      {},
      {}};
  static const Layout filter{{"glow", "blur", "strength", "inner"}, {}, {}};
  static const Layout key{{"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha"}, {}, {}};
  // What names a row comes first; every list of objects in it is written
  // one item a line.
  static const Layout row{{"id",     "name",    "class",   "kind", "item",   "view",  "holder",  "right", "left",
                           "up",     "upArrow", "closeUp", "page", "target", "child", "tap",     "take",  "flag",
                           "code",   "clue",    "open",    "when", "gone",   "rest",  "decides", "at",    "sets",
                           "stages", "offers",  "marks",   "for",  "where",  "need",  "do"},
                          {},
                          {}};
  static const Layout plain{};
  switch (k) {
    case Kind::Document: return document;
    case Kind::Symbol: return symbol;
    case Kind::Placement: return placement;
    case Kind::Graphic: return graphic;
    case Kind::Filter: return filter;
    case Kind::Key: return key;
    case Kind::Row: return row;
    default: return plain;
  }
}

// The kind of the value under `field` of an object of kind `k` (for a list,
// the kind of its items).
Kind fieldKind(Kind k, const std::string& field) {
  switch (k) {
    case Kind::Document: return field == "symbols" ? Kind::Symbol : Kind::Row;
    case Kind::Row: return Kind::Row;
    case Kind::Symbol:
      if (field == "labels") return Kind::Labels;
      if (field == "graphics") return Kind::Graphic;
      if (field == "children") return Kind::Placement;
      return Kind::Plain;
    case Kind::Placement:
      if (field == "filters") return Kind::Filter;
      if (field == "graphics") return Kind::Graphic;
      if (field == "keys") return Kind::Key;
      return Kind::Plain;
    default: return Kind::Plain;
  }
}

bool among(const std::vector<std::string>& names, const std::string& n) {
  return std::find(names.begin(), names.end(), n) != names.end();
}

bool listOfObjects(const json& v) {
  return v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_object(); });
}

// A field whose list is written one item a line in a block of kind `k`.
bool listField(Kind k, const std::string& key, const json& v) {
  if (k == Kind::Document || k == Kind::Row) return listOfObjects(v);
  return among(layoutOf(k).lists, key) && v.is_array() && !v.empty();
}

// A row is a block when it holds a list of several objects.
bool rowBlock(const json& v) {
  return v.is_object() &&
         std::any_of(v.begin(), v.end(), [](const json& e) { return listOfObjects(e) && e.size() > 1; });
}

// The fields of an object in their written order.
std::vector<std::string> orderedKeys(const json& obj, Kind k) {
  std::vector<std::string> keys;
  if (k == Kind::Labels) {
    for (auto& [key, v] : obj.items()) keys.push_back(key);
    auto frame = [&](const std::string& key) {
      const json& v = obj[key];
      return v.is_number_integer() ? v.get<long long>() : LLONG_MAX;
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const std::string& a, const std::string& b) { return frame(a) < frame(b); });
    return keys;  // by frame, then by name (items() comes sorted by name)
  }
  const Layout& l = layoutOf(k);
  for (auto& f : l.order)
    if (obj.contains(f)) keys.push_back(f);
  for (auto& [key, v] : obj.items())
    if (!among(l.order, key)) keys.push_back(key);
  return keys;
}

std::string jsonString(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

std::string inlineValue(const json& v, Kind k);

std::string member(const std::string& key, const json& v, Kind parent) {
  return jsonString(key) + ": " + inlineValue(v, fieldKind(parent, key));
}

std::string inlineValue(const json& v, Kind k) {
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string out = "{";
    bool first = true;
    for (auto& key : orderedKeys(v, k)) {
      if (!first) out += ", ";
      first = false;
      out += member(key, v[key], k);
    }
    return out + "}";
  }
  if (v.is_array()) {
    if (v.empty()) return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) out += ", ";
      out += inlineValue(v[i], k);
    }
    return out + "]";
  }
  if (v.is_number_float()) {
    // The shortest text that reads back exactly; a fraction stays a fraction,
    // so that a whole-number field reads the same after formatting.
    std::string s = numberText(v.get<double>());
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
  }
  if (v.is_string()) return jsonString(v.get<std::string>());
  return v.dump();
}

void block(std::string& out, const json& obj, Kind k, const std::string& indent);

// An item of a list written one item a line.
void item(std::string& out, const json& v, Kind k, const std::string& indent) {
  bool asBlock = (v.is_object() && k == Kind::Symbol) || (k == Kind::Row && rowBlock(v));
  if (v.is_object() && k == Kind::Placement)
    for (auto& f : layoutOf(Kind::Placement).lists)
      asBlock = asBlock || (v.contains(f) && v[f].is_array() && !v[f].empty());
  if (asBlock)
    block(out, v, k, indent);
  else
    out += indent + inlineValue(v, k);
}

// An object over several lines: one line with its simple fields, a line for
// each field that is a small object of its own, and its lists one item a line.
void block(std::string& out, const json& obj, Kind k, const std::string& indent) {
  const Layout& l = layoutOf(k);
  std::string in = indent + "  ";
  std::vector<std::string> head, own, lists;
  for (auto& key : orderedKeys(obj, k)) {
    const json& v = obj[key];
    if (listField(k, key, v))
      lists.push_back(key);
    else if (among(l.own, key))
      own.push_back(key);
    else
      head.push_back(key);
  }
  std::vector<std::string> parts;
  if (!head.empty()) {
    std::string line = in;
    for (std::size_t i = 0; i < head.size(); ++i) line += (i ? ", " : "") + member(head[i], obj[head[i]], k);
    parts.push_back(line);
  }
  for (auto& key : own) parts.push_back(in + member(key, obj[key], k));
  for (auto& key : lists) {
    const json& list = obj[key];
    Kind itemKind = fieldKind(k, key);
    std::string text = in + jsonString(key) + ": [\n";
    // A blank line between symbols, and around a row that is a block.
    auto apart = [&](std::size_t i) {
      if (k != Kind::Document) return false;
      return itemKind == Kind::Symbol || (itemKind == Kind::Row && (rowBlock(list[i]) || rowBlock(list[i + 1])));
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
      item(text, list[i], itemKind, in + "  ");
      if (i + 1 < list.size()) text += apart(i) ? ",\n\n" : ",\n";
    }
    parts.push_back(text + "\n" + in + "]");
  }
  out += indent + "{\n";
  for (std::size_t i = 0; i < parts.size(); ++i) out += parts[i] + (i + 1 < parts.size() ? ",\n" : "\n");
  out += indent + "}";
}

}  // namespace

std::optional<json> parseJson(const std::string& file, const std::string& text, std::string* error) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    if (error)
      *error = file + ":" + lineOf(text, e.byte > 0 ? e.byte - 1 : 0) + ": not valid JSON: " + std::string(e.what());
  } catch (const json::exception& e) {  // a number too large, say
    if (error) *error = file + ": not valid JSON: " + std::string(e.what());
  }
  return std::nullopt;
}

std::string formatScene(const json& doc) {
  std::string out;
  if (doc.is_object())
    block(out, doc, Kind::Document, "");
  else
    out = inlineValue(doc, Kind::Plain);
  return out + "\n";
}

}  // namespace platform
