#pragma once
// The notice `saveNote` that tells the player, once a run, that the save
// store cannot be written: the progress of this game cannot be kept, and in
// which folder (or that the browser does not keep it, for a page); or, shown on the title, that another game holds the
// save folder and this one runs without saving. Play goes on behind it; its OK puts it away.
#include <cstddef>
#include <string>
#include "context/context.hpp"

namespace velmoss {

// The folder as the notice shows it: broken after a '/' into lines of at
// most `perLine` characters, and no more than `lines` of them (the middle
// left out, as "...", when it is longer).
std::string folderLines(const std::string& folder, std::size_t perLine, std::size_t lines);
// What the notice's folder line holds.
inline constexpr std::size_t kFolderLineLength = 52, kFolderLines = 2;
// The notice's frames: why the progress is not kept.
inline constexpr const char* kUnwritableLabel = "unwritable";
inline constexpr const char* kInUseLabel = "inUse";
inline constexpr const char* kBrowserLabel = "browserStorage";  // the browser refused to keep it

class SaveNotice {
 public:
  // What the notice works with: the root that shows it, the store.
  struct Context {
    platform::Clip& root;
    PlatformServices& services;
  };
  explicit SaveNotice(const Context& context);
  ~SaveNotice();
  SaveNotice(const SaveNotice&) = delete;
  SaveNotice& operator=(const SaveNotice&) = delete;

  // Shows the notice, naming the store's folder, unless it has been shown
  // in this run already. The store calls it when a write fails; the title
  // when the store runs without saving.
  void show();
  bool shown() const { return shown_; }

 private:
  Context c_;
  bool shown_ = false;
};

}  // namespace velmoss
