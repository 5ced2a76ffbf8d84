/*
 * Mirrors the files of a store's folder into localStorage, one key a file, and writes them back
 * into the folder on request. restore() has to run before the store opens the folder; a
 * PageStorage built on that store then calls keep() at once and after each flush. The script
 * functions hand their results back as malloc'd strings, which taken() copies and frees.
 */
#include "platform/os/web_store.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/store.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {
// The keys of the copy: this prefix and the file's name in the folder.
constexpr const char* kPrefix = "velmoss/save/";
}  // namespace

// clang-format off
EM_JS(char*, velmoss_storage_problem, (), {
  var why = "";
  try {
    var s = window.localStorage;
    // Merely reading window.localStorage can throw when storage is blocked, and so can the first
    // getItem, so both sit inside the try.
    if (!s) why = 'this browser gives the page no storage';
    else s.getItem('velmoss/probe');
  } catch (e) {
    why = 'the browser refuses the page its storage (' + (e && e.name ? e.name : e) + ')';
  }
  if (!why) return 0;
  var n = lengthBytesUTF8(why) + 1, p = _malloc(n);
  stringToUTF8(why, p, n);
  return p;
});
// clang-format on

// The names kept under the prefix, one a line.
// clang-format off
EM_JS(char*, velmoss_storage_names, (const char* prefix), {
  var pre = UTF8ToString(prefix), names = [];
  try {
    for (var i = 0; i < localStorage.length; ++i) {
      var k = localStorage.key(i);
      // Only a match at the very start counts: "velmoss/save/a.txt" gives "a.txt", and other keys
      // of the site are left alone.
      if (k && k.indexOf(pre) === 0) names.push(k.substring(pre.length));
    }
  } catch (e) {}
  var text = names.join('\n'), n = lengthBytesUTF8(text) + 1, p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});
// clang-format on

// clang-format off
EM_JS(char*, velmoss_storage_get, (const char* key), {
  var v = null;
  try { v = localStorage.getItem(UTF8ToString(key)); } catch (e) {}
  if (v === null) return 0;
  var n = lengthBytesUTF8(v) + 1, p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
// clang-format on

// "" when kept, else why not.
// clang-format off
EM_JS(char*, velmoss_storage_set, (const char* key, const char* value), {
  var why = "";
  try {
    // A null pointer arrives as 0 and removes the key. An empty C string still has an address, so
    // an empty file is kept as an empty value.
    if (value) localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    else localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
    why = 'the browser did not keep it (' + (e && e.name ? e.name : e) + ')';
  }
  var n = lengthBytesUTF8(why) + 1, p = _malloc(n);
  stringToUTF8(why, p, n);
  return p;
});
// clang-format on

namespace {

std::string taken(char* p) {
  if (!p) return {};
  std::string s = p;
  std::free(p);
  return s;
}

std::vector<std::string> keptNames() {
  std::vector<std::string> names;
  std::istringstream in(taken(velmoss_storage_names(kPrefix)));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// A name the folder may hold: no path, nothing hidden.
bool plainName(const std::string& name) {
  // The leading-dot test also rules out "." and "..", so a name joined to the folder stays
  // directly inside it.
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

}  // namespace

bool PageStorage::available(std::string* why) {
  std::string problem = taken(velmoss_storage_problem());
  if (why) *why = problem;
  return problem.empty();
}

void PageStorage::restore(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const std::string& name : keptNames()) {
    if (!plainName(name)) continue;
    char* text = velmoss_storage_get((kPrefix + name).c_str());
    // Null means the key is gone or unreadable; an empty value comes as an empty string and still
    // makes an empty file.
    if (!text) continue;
    std::ofstream(fs::path(folder) / name, std::ios::binary) << taken(text);
  }
}

PageStorage::PageStorage(Store& store, bool mayWrite) : store_(store), mayWrite_(mayWrite) {
  store_.setInBrowserStorage(true);
  store_.onFlushed([this] {
    std::string why;
    if (!keep(&why)) store_.reportWriteFailure(why);
  });
  // A damaged save the store set aside as it opened is kept under its new name.
  std::string why;
  if (!keep(&why)) store_.reportWriteFailure(why);
}

// The flush callback holds `this`, so it is taken off the store, which must therefore outlive this
// object.
PageStorage::~PageStorage() { store_.onFlushed(nullptr); }

bool PageStorage::keep(std::string* why) {
  // A tab that may not write reports success, so the store hears of no failed write.
  if (!mayWrite_) return true;
  std::error_code ec;
  std::vector<std::string> present;
  for (auto it = fs::directory_iterator(store_.folder(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // "game.tmp-1" and "game.lock" are both passed over. They never reach `present`, so a kept
    // copy under such a name is removed below.
    const std::string name = it->path().filename().string();
    // A flush's temporary file and the folder's lock are no save.
    if (!plainName(name) || !it->is_regular_file() || name.find(".tmp-") != std::string::npos ||
        (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0))
      continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem = taken(velmoss_storage_set((kPrefix + name).c_str(), text.str().c_str()));
    // The first refusal ends the pass before any key is removed; files copied earlier in the pass
    // stay updated.
    if (!problem.empty()) {
      if (why) *why = problem;
      return false;
    }
    present.push_back(name);
  }
  // Drops copies of files that have left the folder: with a and b kept and only a present, b goes.
  // The names are listed in full first, since removing keys while walking localStorage by index
  // could skip some.
  for (const std::string& name : keptNames())
    if (std::find(present.begin(), present.end(), name) == present.end())
      taken(velmoss_storage_set((kPrefix + name).c_str(), nullptr));
  return true;
}

}  // namespace platform
