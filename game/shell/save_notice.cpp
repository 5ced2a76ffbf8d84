#include "shell/save_notice.hpp"

#include <vector>

#include "platform/core/clip.hpp"
#include "platform/host/game_host.hpp"
#include "platform/os/store.hpp"

namespace velmoss {

using platform::EventType;
using platform::InputEvent;

std::string folderLines(const std::string& folder, std::size_t perLine, std::size_t lines) {
  if (perLine < 4 || lines < 1) return folder;
  std::vector<std::string> wrapped;
  for (std::string rest = folder; !rest.empty();) {
    // Break after the last '/' that fits, else where the line is full.
    std::size_t cut = rest.size();
    if (cut > perLine) {
      cut = rest.rfind('/', perLine - 1);
      cut = cut == std::string::npos || cut == 0 ? perLine : cut + 1;
    }
    wrapped.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
  }
  if (wrapped.size() > lines) {
    // Too long: its start, and its end from a '/' if one is near, which name it best.
    wrapped.resize(lines - 1);
    std::string tail = folder.substr(folder.size() - (perLine - 3));
    if (std::size_t slash = tail.find('/'); slash != std::string::npos) tail.erase(0, slash);
    wrapped.push_back("..." + tail);
  }
  std::string out;
  for (std::size_t i = 0; i < wrapped.size(); ++i) out += (i ? "\n" : "") + wrapped[i];
  return out;
}

SaveNotice::SaveNotice(const Context& context) : c_(context) {
  c_.services.store.onWriteFailed([this](const std::string&) { show(); });
}

SaveNotice::~SaveNotice() {
  // The store outlives the game object.
  c_.services.store.onWriteFailed(nullptr);
}

void SaveNotice::show() {
  if (shown_) return;
  shown_ = true;
  platform::Clip& note = c_.root.at("saveNote");
  // Why: the folder cannot be written (or the browser's storage, which has
  // no folder to name), or another game holds it.
  const platform::Store& store = c_.services.store;
  const bool browser = store.saving() && store.inBrowserStorage();
  note.gotoAndStop(!store.saving() ? kInUseLabel : browser ? kBrowserLabel : kUnwritableLabel);
  note.at("folder_txt").setText(browser ? "" : folderLines(store.folder(), kFolderLineLength, kFolderLines));
  note.at("okBtn").on(EventType::Tap, "saveNoteOk", [&note](InputEvent&) { note.visible = false; });
  note.visible = true;
}

}  // namespace velmoss
