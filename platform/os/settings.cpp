// The settings file: one "key = value" a line. Lines whose first non-blank
// character is # are comments; blank lines are skipped. A value may be put in
// double quotes to keep spaces at its ends. There are no comments after a
// value: a # inside one (an address's #fragment) is part of it.
#include "platform/os/settings.hpp"
#include "platform/os/paths.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "platform/core/file_text.hpp"
#include "platform/core/text.hpp"
#include "platform/os/browser.hpp"

namespace platform {

namespace {

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(ws);
  // For "  ab " the ends are 2 and 3, which gives a length of 3 - 2 + 1 = 2.
  return s.substr(b, e - b + 1);
}

// Changes A to Z only, so the result does not depend on the locale and bytes of UTF-8 text stay as
// they are.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "true"/"false" for the spellings a flag accepts, "" otherwise.
std::string flagWord(const std::string& v) {
  // "On", "YES" and "1" all come out as "true", so a stored flag can be compared with one word.
  std::string l = lower(v);
  if (l == "true" || l == "yes" || l == "on" || l == "1") return "true";
  if (l == "false" || l == "no" || l == "off" || l == "0") return "false";
  return "";
}

bool parseNumber(const std::string& v, double& out) { return readDecimal(v, out); }

const char* typeName(SettingDef::Type t) {
  switch (t) {
    case SettingDef::Type::Text: return "text";
    case SettingDef::Type::Number: return "number";
    case SettingDef::Type::Flag: return "flag";
    case SettingDef::Type::Url: return "web address";
  }
  return "";
}

// "1 to 240": the range a number setting takes.
std::string rangeText(const SettingDef& d) { return numberText(d.min) + " to " + numberText(d.max); }

// Points into `defs` and holds only while that vector is unchanged; null for an unknown key.
const SettingDef* find(const std::vector<SettingDef>& defs, const std::string& key) {
  auto it = std::find_if(defs.begin(), defs.end(), [&](const SettingDef& d) { return d.key == key; });
  return it == defs.end() ? nullptr : &*it;
}

}  // namespace

Settings::Settings(std::vector<SettingDef> defs) : defs_(std::move(defs)) {
  for (const auto& d : defs_) {
    // Defaults are not checked by valid(). A flag's default is brought to "true" or "false"; one
    // in no accepted spelling is kept as written and reads as false.
    std::string f = d.type == SettingDef::Type::Flag ? flagWord(d.defaultValue) : "";
    // With a repeated key the first default stays, in step with find(), which also returns the
    // first definition.
    values_.emplace(d.key, f.empty() ? d.defaultValue : f);
  }
}

bool Settings::valid(const SettingDef& d, const std::string& v, std::string* why) const {
  auto say = [&](std::string w) {
    if (why) *why = std::move(w);
    return false;
  };
  const std::string shown = "'" + printable(v) + "'";
  // Applies to each type, before its own rules; a tab inside a value is refused too.
  for (char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return say(shown + " holds a control character");
  double n;
  switch (d.type) {
    case SettingDef::Type::Text:
      // An empty list of choices allows any text; otherwise the match is exact, letter case
      // included.
      if (!d.choices.empty() && std::find(d.choices.begin(), d.choices.end(), v) == d.choices.end()) {
        std::string list;
        for (const auto& c : d.choices) list += (list.empty() ? "" : ", ") + c;
        return say(shown + " is not one of " + list);
      }
      return true;
    case SettingDef::Type::Number:
      if (!parseNumber(v, n)) return say(shown + " is not a number");
      // Both ends belong to the range: 1 to 240 takes 1 and 240.
      if (n < d.min || n > d.max) return say(shown + " is outside " + rangeText(d));
      return true;
    case SettingDef::Type::Flag:
      if (flagWord(v).empty()) return say(shown + " is not a flag (true or false)");
      return true;
    case SettingDef::Type::Url:
      if (v.empty() && d.mayBeEmpty) return true;
      if (!isSafeWebAddress(v)) return say(shown + " is not a plain http or https address");
      return true;
  }
  return true;
}

bool Settings::set(const std::string& key, const std::string& value, std::string* why) {
  const SettingDef* d = find(defs_, key);
  if (!d) {
    if (why) *why = "no such setting";
    return false;
  }
  // A refused value leaves the earlier one in place.
  if (!valid(*d, value, why)) return false;
  // Flags are stored in their one spelling, which flag() relies on; other values are kept as
  // given.
  values_[key] = d->type == SettingDef::Type::Flag ? flagWord(value) : value;
  return true;
}

std::vector<std::string> Settings::loadFile(const std::string& path) {
  std::vector<std::string> problems;
  std::string text, why;
  switch (readTextFile(path, text, why)) {
    // A missing file is no problem: the settings keep the values they have.
    case FileRead::Missing: return problems;
    case FileRead::Refused: problems.push_back(printable(path) + ": " + why); return problems;
    case FileRead::Read: break;
  }
  return loadText(path, text);
}

// Each line stands alone: a bad one is reported with its number and skipped, and the rest still
// apply. When a key comes twice, the last valid line wins.
std::vector<std::string> Settings::loadText(const std::string& path, const std::string& text) {
  std::vector<std::string> problems;
  const std::string shownPath = printable(path);
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string where = shownPath + ":" + std::to_string(lineNo) + ": ";
    // Also removes the carriage return that Windows line endings leave behind.
    std::string t = trim(line);
    // The mark is not blank space to trim(), so it is cut off by hand, and blanks after it are
    // trimmed again; otherwise it would become part of the first key.
    if (lineNo == 1 && t.rfind("\xEF\xBB\xBF", 0) == 0) t = trim(t.substr(3));  // byte-order mark
    if (t.empty() || t[0] == '#') continue;
    // The first '=' divides the line, so "a = b=c" gives the key "a" and the value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) {
      problems.push_back(where + "expected 'key = value', found '" + printable(t) + "'");
      continue;
    }
    std::string key = trim(t.substr(0, eq));
    std::string value = trim(t.substr(eq + 1));
    // Done after trimming, so spaces inside the quotes survive. The size test leaves a lone quote
    // as it is, and a bare pair gives an empty value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (key.empty()) {
      problems.push_back(where + "expected 'key = value', the key is missing");
      continue;
    }
    std::string why;
    if (!set(key, value, &why)) problems.push_back(where + "key '" + printable(key) + "': " + why);
  }
  return problems;
}

const std::string& Settings::get(const std::string& key) const {
  // A reference is returned, so an unknown key needs an empty string that outlives the call.
  static const std::string none;
  auto it = values_.find(key);
  return it == values_.end() ? none : it->second;
}

// Parsed from the stored text at each call; an unknown key or text that is not a number gives 0.
double Settings::number(const std::string& key) const {
  double n = 0;
  return parseNumber(get(key), n) ? n : 0;
}

// Enough because the constructor and set() store accepted flags as "true" or "false".
bool Settings::flag(const std::string& key) const { return get(key) == "true"; }

std::string Settings::helpText() const {
  std::size_t width = 0;
  // The longest key sets the column. If it has 8 letters, a key of 4 is followed by 8 - 4 + 2 = 6
  // spaces, so the help texts line up.
  for (const auto& d : defs_) width = std::max(width, d.key.size());
  std::ostringstream out;
  for (const auto& d : defs_) {
    std::string kind = typeName(d.type);
    if (!d.choices.empty()) {
      kind = "one of ";
      for (std::size_t i = 0; i < d.choices.size(); ++i) kind += (i ? ", " : "") + d.choices[i];
      kind += ";";
    } else {
      if (d.type == SettingDef::Type::Number) kind += " from " + rangeText(d);
      kind += ",";
    }
    out << "  " << d.key << std::string(width - d.key.size() + 2, ' ') << d.help << " (" << kind
        << " default: " << (d.defaultValue.empty() ? "empty" : d.defaultValue) << ")\n";
  }
  return out.str();
}

// Only builds the path, creating nothing: "demo" gives .config/demo/settings.ini under the home
// folder when the variable holds no absolute path.
std::string defaultSettingsPath(const std::string& app) {
  return (std::filesystem::path(userDir("XDG_CONFIG_HOME", ".config")) / app / "settings.ini").string();
}

}  // namespace platform
