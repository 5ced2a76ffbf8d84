// The save store on disk: one JSON file per store,
//
//   {"format": "velmoss-store", "version": 1,
//    "values": {"lastFrame": 4, "HitClip": true, "min": "02", "array": [9, 6, 2]}}
//
// A JSON boolean is a flag, a number a number, a string a text and an array
// of numbers a list. JSON has no infinity or NaN, so such numbers are kept as
// {"number": "inf" | "-inf" | "nan"}, alone or inside a list.
#include "platform/os/store.hpp"
#include "platform/core/file_text.hpp"
#include "platform/core/text.hpp"
#include "platform/os/folder_lock.hpp"
#include "platform/os/paths.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormat = "velmoss-store";
constexpr int kVersion = 1;

json numberJson(double d) {
  if (std::isfinite(d)) return d;
  return json{{"number", numberText(d)}};
}

// A number of the file, plain or tagged; false when it is neither.
bool numberFrom(const json& j, double& out) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_object() && j.size() == 1 && j.contains("number") && j["number"].is_string()) {
    const std::string& s = j["number"].get_ref<const std::string&>();
    if (s == "inf")
      out = INFINITY;
    else if (s == "-inf")
      out = -INFINITY;
    else if (s == "nan")
      out = NAN;
    else
      return false;
    return true;
  }
  return false;
}

json toJson(const StoreValue& v) {
  struct Visit {
    json operator()(bool b) const { return b; }
    json operator()(double d) const { return numberJson(d); }
    json operator()(const std::string& s) const { return s; }
    json operator()(const std::vector<double>& l) const {
      json a = json::array();
      for (double d : l) a.push_back(numberJson(d));
      return a;
    }
  };
  return std::visit(Visit{}, v);
}

// Reads one value; `why` says what is wrong when it cannot.
std::optional<StoreValue> fromJson(const json& j, std::string& why) {
  double d;
  if (j.is_boolean()) return StoreValue{j.get<bool>()};
  if (j.is_string()) return StoreValue{j.get<std::string>()};
  if (numberFrom(j, d)) return StoreValue{d};
  if (j.is_array()) {
    std::vector<double> list;
    list.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!numberFrom(j[i], d)) {
        why = "element " + std::to_string(i) + " is " + j[i].type_name() + ", not a number";
        return std::nullopt;
      }
      list.push_back(d);
    }
    return StoreValue{std::move(list)};
  }
  why = std::string("a value of type ") + j.type_name();
  return std::nullopt;
}

// How deep lists and objects go inside `j` (walked without recursion, as
// a hostile file may nest them a million deep).
std::size_t nesting(const json& j) {
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> stack{{&j, 0}};
  while (!stack.empty()) {
    auto [at, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (at->is_structured())
      for (const auto& k : *at) stack.push_back({&k, depth + 1});
  }
  return deepest;
}

// A value the store cannot hold is kept as it stands, unless it nests
// deeper than any save would.
constexpr std::size_t kDeepestForeign = 64;

std::string errnoText() { return std::strerror(errno); }

std::string parentOf(const std::string& path) {
  std::string p = fs::path(path).parent_path().string();
  return p.empty() ? "." : p;
}

// Writes all of `text` to the open file `fd` (named `name` in the message).
bool writeAll(int fd, const std::string& text, const std::string& name, std::string& why) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = "cannot write " + name + ": " + (n < 0 ? errnoText() : "nothing written");
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

using Sync = std::function<bool(const std::string&)>;

enum class Written {
  No,         // `path` untouched
  Yes,        // in place and lasting
  NotSynced,  // in place, but its folder could not be synced: whether it lasts through a power cut is in doubt
};

// Writes all of `text` to a new file beside `path`, syncs it and renames it
// over `path`. Leaves `path` untouched on any failure.
Written replaceFile(const std::string& path, const std::string& text, const Sync& sync, std::string& why) {
  std::string dir = parentOf(path);
  if (!makeFolder(dir, &why, sync)) return Written::No;
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "cannot create a file in " + dir + ": " + errnoText();
    return Written::No;
  }
  bool ok = writeAll(fd, text, tmp, why);
  if (ok && ::fchmod(fd, 0600) != 0) {
    why = "cannot set the mode of " + tmp + ": " + errnoText();
    ok = false;
  }
  if (ok && ::fsync(fd) != 0) {
    why = "cannot sync " + tmp + ": " + errnoText();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot close " + tmp + ": " + errnoText();
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    why = "cannot rename " + tmp + " to " + path + ": " + errnoText();
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Written::No;
  }
  if (!sync(dir)) {
    why = "cannot sync the folder " + dir + ": " + errnoText();
    return Written::NotSynced;
  }
  return Written::Yes;
}

// Writes `text` over the file at `path` where it stands (no new file in the
// folder) and syncs it.
bool overwriteFile(const std::string& path, const std::string& text, std::string& why) {
  int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot write " + path + ": " + errnoText();
    return false;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) why = path + " is not a regular file";
  ok = ok && writeAll(fd, text, path, why);
  if (ok && ::fsync(fd) != 0) {
    why = "cannot sync " + path + ": " + errnoText();
    ok = false;
  }
  ::close(fd);
  return ok;
}

// Moves a damaged file out of the way: PATH.damaged-YYYYmmdd-HHMMSS, with a
// counter added when that name is taken. Returns the new name, or "" on failure.
std::string setAside(const std::string& path, const Sync& sync) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".damaged-" + stamp;
  for (int i = 0; i < 1000; ++i) {
    std::string name = i == 0 ? base : base + "-" + std::to_string(i);
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), name.c_str()) == 0) {
      sync(parentOf(path));
      return name;
    }
    return "";
  }
  return "";
}

}  // namespace

std::string describe(const StoreValue& v) {
  struct Visit {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(double d) const { return numberText(d); }
    std::string operator()(const std::string& s) const {
      std::string out = "\"";
      for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      }
      return out + "\"";
    }
    std::string operator()(const std::vector<double>& l) const {
      std::string out = "[";
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) out += ",";
        out += numberText(l[i]);
      }
      return out + "]";
    }
  };
  return std::visit(Visit{}, v);
}

Store::Store(std::string dir, std::string name, Sync syncFolder) : sync_(std::move(syncFolder)) {
  if (!sync_) sync_ = platform::syncFolder;
  if (dir.empty()) dir = ".";
  folder_ = dir;
  path_ = (fs::path(dir) / (name + ".json")).string();
  lock_ = std::make_unique<FolderLock>(dir, name, sync_);
  if (!lock_->held()) {
    notSaving_ = lock_->why();
    std::cerr << "velmoss: " << notSaving_ << "; this game runs without saving: nothing of it is kept\n";
  }
  if (saving()) {
    // A flush cut short (the process killed mid-write) leaves its temporary
    // file behind; the save itself was never touched, so the leftover can
    // go. Only the game holding the folder may tell a leftover from a flush
    // under way.
    std::error_code ec;
    const std::string leftover = name + ".json.tmp-";
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      if (it->path().filename().string().rfind(leftover, 0) == 0) fs::remove(it->path(), ec);
  }
  std::string error;
  data_ = readFile(path_, &error, &foreign_);
  if (!foreign_.empty()) {
    std::cerr << "velmoss: save file " << path_ << ":";
    for (const auto& [key, json] : foreign_)
      std::cerr << " key \"" << printable(key) << "\" holds " << printable(json.substr(0, 40)) << ",";
    std::cerr << " which the game cannot use; kept as they are\n";
  }
  if (!error.empty()) {
    std::string moved = saving() ? setAside(path_, sync_) : "";
    if (!saving())
      std::cerr << "velmoss: save file " << path_ << " is unreadable (" << error
                << "); left as it is, for the game that holds the folder, and started empty\n";
    else if (moved.empty())
      std::cerr << "velmoss: save file " << path_ << " is unreadable (" << error
                << ") and could not be set aside: " << errnoText() << "; starting empty\n";
    else
      std::cerr << "velmoss: save file " << path_ << " is unreadable (" << error << "); kept it as " << moved
                << " and started empty\n";
    data_.clear();
    foreign_.clear();
  }
}

Store::~Store() = default;

std::optional<StoreValue> Store::read(const std::string& key) const {
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

void Store::write(const std::string& key, StoreValue v) {
  foreign_.erase(key);
  data_[key] = std::move(v);
}

bool Store::flush() {
  if (!saving()) {
    failed(notSaving_);
    return false;
  }
  std::string why;
  switch (replaceFile(path_, format(data_, foreign_), sync_, why)) {
    case Written::No: failed(why); return false;
    case Written::NotSynced:
      // The save is in place and reads back; only its lasting through a
      // power cut is in doubt, which is no failed save.
      std::cerr << "velmoss: saved " << path_ << ", but " << why << "\n";
      [[fallthrough]];
    case Written::Yes: flushed(); return true;
  }
  return false;
}

void Store::flushed() {
  ++flushes_;
  if (onFlushed_) onFlushed_();
}

void Store::failed(const std::string& why) {
  // Without the folder, every write fails the same way: said once.
  if (saving() || !toldNotSaving_) std::cerr << "velmoss: could not save " << path_ << ": " << why << "\n";
  if (!saving()) toldNotSaving_ = true;
  if (onWriteFailed_) onWriteFailed_(why);
}

void Store::clear() {
  data_.clear();
  foreign_.clear();
  if (!saving()) {
    failed(notSaving_);
    return;
  }
  if (::unlink(path_.c_str()) == 0) {
    sync_(parentOf(path_));
    flushed();
    return;
  }
  if (errno == ENOENT || errno == ENOTDIR) return;  // nothing there to clear
  const std::string unlinkWhy = errnoText();
  // Cannot remove it: leave an empty store in its place instead, by a new
  // file if the folder takes one, else over the old file itself (a folder
  // made read-only may still hold a writable save). Cut short, that leaves
  // a damaged file, which is set aside: no old game either way.
  std::string why;
  const std::string empty = format({});
  if (replaceFile(path_, empty, sync_, why) != Written::No || overwriteFile(path_, empty, why)) {
    flushed();
    return;
  }
  failed("cannot remove it (" + unlinkWhy + ") or empty it (" + why + ")");
}

std::map<std::string, StoreValue> Store::readFile(const std::string& path, std::string* error,
                                                  std::map<std::string, std::string>* foreign) {
  if (error) error->clear();
  if (foreign) foreign->clear();
  std::string text, why;
  switch (readTextFile(path, text, why)) {
    case FileRead::Missing: return {};  // never saved: an empty store
    case FileRead::Refused:
      if (error) *error = why;
      return {};
    case FileRead::Read: break;
  }
  return parse(text, error, foreign);
}

std::map<std::string, StoreValue> Store::parse(const std::string& text, std::string* error,
                                               std::map<std::string, std::string>* foreign) {
  std::map<std::string, StoreValue> out;
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    out.clear();
    if (foreign) foreign->clear();
    return out;
  };
  if (error) error->clear();
  if (foreign) foreign->clear();
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("not a JSON object");
  if (!doc.contains("format") || doc["format"] != kFormat)
    return fail(std::string("\"format\" is not \"") + kFormat + "\"");
  if (!doc.contains("version") || !doc["version"].is_number_integer())
    return fail("\"version\" is missing or not a whole number");
  if (doc["version"].get<long long>() != kVersion)
    return fail("version " + doc["version"].dump() + " is not one this game reads");
  if (!doc.contains("values") || !doc["values"].is_object()) return fail("\"values\" is missing or not an object");
  for (const auto& [key, j] : doc["values"].items()) {
    std::string why;
    if (auto v = fromJson(j, why))
      out.emplace(key, std::move(*v));
    else if (foreign && nesting(j) <= kDeepestForeign)
      foreign->emplace(key, j.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return out;
}

std::string Store::format(const std::map<std::string, StoreValue>& data,
                          const std::map<std::string, std::string>& foreign) {
  json values = json::object();
  for (const auto& [k, text] : foreign) {
    json j = json::parse(text, nullptr, false);
    if (!j.is_discarded()) values[k] = std::move(j);
  }
  for (const auto& [k, v] : data) values[k] = toJson(v);
  json doc = {{"format", kFormat}, {"version", kVersion}, {"values", std::move(values)}};
  // Strings that are not valid UTF-8 are written with replacement characters
  // rather than failing the whole save.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string defaultDataDir(const std::string& app) {
  return (fs::path(userDir("XDG_DATA_HOME", ".local/share")) / app).string();
}

}  // namespace platform
