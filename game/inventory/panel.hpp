#pragma once
// The examine panel `panel`: the large view of one examinable item. Its
// frame 1 is the closed panel, off the screen; each examinable item has a
// frame of its own (the catalogue says which) whose content `dor` is a small
// scene rebuilt from the progress record whenever the panel arrives there.
// The close button `btn` stands on every frame.
//
// Opening and closing are the drag's (the slot press and `btncloserfuns`);
// this file holds the panel's pages, its places on the stage and its clip.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "house/house.hpp"
#include "platform/core/clip.hpp"
#include "platform/core/geometry.hpp"
#include "platform/core/library.hpp"
#include "state/my_var.hpp"

namespace velmoss {

inline constexpr std::string_view kPanelName = "panel";
inline constexpr std::string_view kPanelCloseButton = "btn";
inline constexpr std::string_view kPanelContent = "dor";
inline constexpr int kPanelClosedFrame = 1;
// The panel's places in root coordinates, open and closed.
inline constexpr platform::Point kPanelOpen{440, 230};
inline constexpr platform::Point kPanelClosed{1500, 230};
// Where the flying copy waits while an item is examined: above the top
// right corner, clear of the stage.
inline constexpr platform::Point kCopyWhileExamined{900, -100};

// The pages of the panel are the house's examinable items, each on the
// frame its label (named as the item) marks; an item's `seen` flag is set
// each time the panel arrives at its page.
//
// The item whose page is on panel frame `frame`; null for the closed frame
// and frames no item opens.
const Item* examinedAt(const House& house, int frame);
// The panel's last frame: the highest frame of a page.
int panelFrames(const House& house);

// Puts the panel on the screen at `frame`, or away and closed.
void showPanelAt(platform::Clip& panel, int frame);
void putPanelAway(platform::Clip& panel);
bool panelOpen(const platform::Clip& panel);

// Registers the panel's behaviour (class "ExaminePanel").
void installPanel(platform::Library& library, const House& house);

// What the pages expect of the scene: the root places `panel`, of class
// "ExaminePanel", with the close button on every frame and on each page's
// frame its content `dor`, placed on that frame only. Each problem names the
// file, the symbol and the place.
std::vector<std::string> checkPanel(const platform::Library& library, const House& house);

}  // namespace velmoss
