#pragma once
// The local key/value save store. Values live in memory; flush() writes all
// of them to one file atomically (temporary file, sync, rename), so a crash
// mid-flush leaves the previous save intact. A damaged file is set aside
// (renamed, never deleted) and the store starts empty; so is anything at its
// path that is not a regular file of at most 16 MB. A file of the store's
// format with a value the store cannot hold (null, an object, a list of
// anything but numbers) is no damaged file: that key reads as absent, and
// its value is kept as it stands and written back with the rest.
//
// One game at a time saves in a folder: the store holds the folder's lock
// (platform/os/folder_lock.hpp) for its life. A store that finds the lock
// held by another game reads the save but never writes, renames or removes
// anything there: it runs without saving, says so on stderr, and every
// flush and clear fails with that reason.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// Flag, number, text, list of numbers.
using StoreValue = std::variant<bool, double, std::string, std::vector<double>>;

std::string describe(const StoreValue& v);  // true, 12, "text", [1,2]

class FolderLock;

class Store {
 public:
  // The store `name` in directory `dir` (file DIR/NAME.json). Takes the
  // folder's lock and reads the file now. `syncFolder` makes a folder's
  // entries last (tests give one that fails); by default platform::syncFolder.
  Store(std::string dir, std::string name, std::function<bool(const std::string&)> syncFolder = nullptr);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Nothing for a key never written, and for one whose stored value the
  // store cannot hold.
  std::optional<StoreValue> read(const std::string& key) const;
  void write(const std::string& key, StoreValue v);
  bool flush();  // false when the file could not be written
  // Memory and storage. When the file cannot be removed it is emptied,
  // where it stands if need be, so that no later run finds the old keys.
  void clear();
  bool holdsData() const { return !data_.empty() || !foreign_.empty(); }
  const std::map<std::string, StoreValue>& data() const { return data_; }
  // The values of the file the store cannot hold, as JSON text by key.
  const std::map<std::string, std::string>& foreign() const { return foreign_; }

  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }
  // This store may write its folder: no other game holds it. When not,
  // notSaving() says why.
  bool saving() const { return notSaving_.empty(); }
  // Whether its folder is a copy of what the browser keeps for the page
  // (platform/os/web_store.hpp) rather than a folder of a disk: what a
  // player is told to free or allow when a write fails.
  bool inBrowserStorage() const { return inBrowser_; }
  void setInBrowserStorage(bool on) { inBrowser_ = on; }
  const std::string& notSaving() const { return notSaving_; }
  // Told, with the reason, each time a flush or a clear cannot write the
  // file (after the line on stderr).
  void onWriteFailed(std::function<void(const std::string& why)> fn) { onWriteFailed_ = std::move(fn); }
  // A write the store made that did not last after all (the page's storage
  // refused the copy it keeps): told as a failed flush is.
  void reportWriteFailure(const std::string& why) { failed(why); }
  // Flushes (and clears) that reached storage so far; `onFlushed` is told
  // after each, while storage holds exactly what memory does.
  std::uint64_t flushes() const { return flushes_; }
  void onFlushed(std::function<void()> fn) { onFlushed_ = std::move(fn); }

  // What a new process would read from storage now. Only a regular file of
  // at most 16 MB is read; anything else is an error (and set aside by the
  // store that finds it). Values it cannot hold go to `foreign`, if given.
  static std::map<std::string, StoreValue> readFile(const std::string& path, std::string* error,
                                                    std::map<std::string, std::string>* foreign = nullptr);
  // The text of a store file, and back: parse() is empty, with `error`
  // saying why, for a text that is not one (not JSON, or not the store's
  // format); values it cannot hold go to `foreign`, if given.
  static std::map<std::string, StoreValue> parse(const std::string& text, std::string* error,
                                                 std::map<std::string, std::string>* foreign = nullptr);
  static std::string format(const std::map<std::string, StoreValue>& data,
                            const std::map<std::string, std::string>& foreign = {});

 private:
  void failed(const std::string& why);
  std::string path_, folder_, notSaving_;
  std::function<bool(const std::string&)> sync_;
  std::unique_ptr<FolderLock> lock_;
  bool toldNotSaving_ = false;
  bool inBrowser_ = false;
  std::map<std::string, StoreValue> data_;
  std::map<std::string, std::string> foreign_;
  std::function<void(const std::string&)> onWriteFailed_;
  std::function<void()> onFlushed_;
  void flushed();
  std::uint64_t flushes_ = 0;
};

// The per-user data directory: $XDG_DATA_HOME/velmoss, else ~/.local/share/velmoss.
std::string defaultDataDir(const std::string& app);

}  // namespace platform
