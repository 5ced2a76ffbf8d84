#pragma once
// Settings: named values with documented defaults, read from a plain
// "key = value" file (# starts a comment) and overridden from the command
// line. A bad line is reported with file, line and key; its default stays.
// What a message repeats of the line is shown escaped (see printable()).
#include <map>
#include <string>
#include <vector>

namespace platform {

struct SettingDef {
  std::string key;
  std::string defaultValue;
  std::string help;
  enum class Type { Text, Number, Flag, Url } type = Type::Text;
  // A number's range, both ends included; a number outside it is refused
  // like a word that is no number. Every number setting states one.
  double min = 0, max = 0;
  // A text that must be one of these words (none: any text).
  std::vector<std::string> choices = {};
  // An address that may be left empty (it then names no page).
  bool mayBeEmpty = false;
};

class Settings {
 public:
  explicit Settings(std::vector<SettingDef> defs);

  // Reads a settings file; a missing file is no error, and anything but a
  // regular file of at most 16 MB is refused unread. Returns the problems
  // found ("FILE:LINE: key 'K': why"), each of which left the default.
  std::vector<std::string> loadFile(const std::string& path);
  // The same for the text of a settings file that `path` names.
  std::vector<std::string> loadText(const std::string& path, const std::string& text);
  // Sets one value (from a command-line flag); false with `why` when bad.
  bool set(const std::string& key, const std::string& value, std::string* why = nullptr);

  const std::string& get(const std::string& key) const;  // "" for an unknown key
  double number(const std::string& key) const;
  bool flag(const std::string& key) const;
  const std::vector<SettingDef>& definitions() const { return defs_; }
  std::string helpText() const;  // one line a setting, with its default

 private:
  bool valid(const SettingDef& d, const std::string& v, std::string* why) const;
  std::vector<SettingDef> defs_;
  std::map<std::string, std::string> values_;
};

// $XDG_CONFIG_HOME/velmoss/settings.ini, else ~/.config/velmoss/settings.ini.
std::string defaultSettingsPath(const std::string& app);

}  // namespace platform
