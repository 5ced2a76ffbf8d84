#pragma once
// Settings: named values with documented defaults, read from a plain
// "key = value" file (# starts a comment) and overridden from the command
// line. A bad line is reported with file, line and key; its default stays.
#include <map>
#include <string>
#include <vector>

namespace platform {

struct SettingDef {
  std::string key;
  std::string defaultValue;
  std::string help;
  enum class Type { Text, Number, Flag, Url } type = Type::Text;
  // A text that must be one of these words (none: any text).
  std::vector<std::string> choices = {};
};

class Settings {
 public:
  explicit Settings(std::vector<SettingDef> defs);

  // Reads a settings file; a missing file is no error. Returns the problems
  // found ("FILE:LINE: key 'K': why"), each of which left the default.
  std::vector<std::string> loadFile(const std::string& path);
  // Sets one value (from a command-line flag); false with `why` when bad.
  bool set(const std::string& key, const std::string& value, std::string* why = nullptr);

  const std::string& get(const std::string& key) const;   // "" for an unknown key
  double number(const std::string& key) const;
  bool flag(const std::string& key) const;
  const std::vector<SettingDef>& definitions() const { return defs_; }
  std::string helpText() const;   // one line a setting, with its default

 private:
  bool valid(const SettingDef& d, const std::string& v, std::string* why) const;
  std::vector<SettingDef> defs_;
  std::map<std::string, std::string> values_;
};

// $XDG_CONFIG_HOME/velmoss/settings.ini, else ~/.config/velmoss/settings.ini.
std::string defaultSettingsPath(const std::string& app);

}  // namespace platform
