#pragma once
// The save in the browser's own storage (the browser build only). The save
// store writes its folder on the page's memory file system as it would on a
// disk; this keeps a copy of every file of that folder in localStorage,
// written synchronously after each flush and clear, so that a save made as
// the page goes away (a reload, the tab closed, the back button) is kept
// whole, and puts the copy back before the store is opened again. A damaged
// save set aside by the store is kept under its new name, as on a disk.
#include <string>

namespace platform {

class Store;

class PageStorage {
 public:
  // Whether the browser gives the page storage at all; false with the reason
  // when it refuses even to read (storage switched off for the site).
  static bool available(std::string* why);
  // Puts the kept copy of `folder` back into it, before a Store opens it.
  static void restore(const std::string& folder);

  // Keeps `store`'s folder from now on. With `mayWrite` false (another tab
  // of the game holds the save) nothing is written: that tab's save stands.
  // A copy the browser refuses (full, or private browsing that keeps
  // nothing) is told to the store as a failed write.
  PageStorage(Store& store, bool mayWrite);
  ~PageStorage();
  PageStorage(const PageStorage&) = delete;
  PageStorage& operator=(const PageStorage&) = delete;

  // Copies the folder now; false, with the reason, when the browser refused.
  bool keep(std::string* why);

 private:
  Store& store_;
  bool mayWrite_;
};

}  // namespace platform
