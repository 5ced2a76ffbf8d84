#pragma once
// The local key/value save store. Values live in memory; flush() writes all
// of them to one file atomically (temporary file, sync, rename), so a crash
// mid-flush leaves the previous save intact. A damaged file is set aside
// (renamed, never deleted) and the store starts empty.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Flag, number, text, list of numbers.
using StoreValue = std::variant<bool, double, std::string, std::vector<double>>;

std::string describe(const StoreValue& v);   // true, 12, "text", [1,2]

class Store {
 public:
  // The store `name` in directory `dir` (file DIR/NAME.json). Reads it now.
  Store(std::string dir, std::string name);

  std::optional<StoreValue> read(const std::string& key) const;
  void write(const std::string& key, StoreValue v);
  bool flush();             // false when the file could not be written
  void clear();             // memory and storage
  bool holdsData() const { return !data_.empty(); }
  const std::map<std::string, StoreValue>& data() const { return data_; }

  const std::string& path() const { return path_; }
  // What a new process would read from storage now.
  static std::map<std::string, StoreValue> readFile(const std::string& path, std::string* error);

 private:
  std::string path_;
  std::map<std::string, StoreValue> data_;
};

// The per-user data directory: $XDG_DATA_HOME/velmoss, else ~/.local/share/velmoss.
std::string defaultDataDir(const std::string& app);

}  // namespace platform
