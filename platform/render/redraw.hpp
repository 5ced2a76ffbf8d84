#pragma once
// Drawing only when something changed. The window shows a new frame when
// what drawStage would put on the screen differs from what it showed last;
// an idle screen (a wall view whose only change is the clock, once a second)
// then costs almost nothing.
//
// What is compared is a fingerprint of the drawn state: every clip that
// would be drawn (visible, with an alpha above zero) with its transform,
// alpha, filters and the graphics of its current frame, in drawing order,
// and the overlay items. A playing clip whose frames all look the same, or
// a change to something hidden, costs no frame. Clip fields are plain
// members that any code may write, so the fingerprint is taken afresh from
// the tree each time instead of relying on change notices.
#include <cstdint>
#include <vector>

#include "platform/core/clip.hpp"
#include "platform/core/overlay.hpp"
#include "platform/core/stage.hpp"

namespace platform {

// The fingerprint of what drawStage would draw for the stage and overlay.
std::uint64_t drawnSignature(const Stage& stage, const std::vector<OverlayItem>& overlay);
// That of something drawn (a graphic's or a clip's signature) through M
// with alpha `a`.
std::uint64_t placedSignature(std::uint64_t what, const Transform& M, double a);
// That of the overlay items alone.
std::uint64_t overlaySignature(const std::vector<OverlayItem>& overlay);
// Those of one graphic as drawn, and of a clip with all it draws (its own
// transform and alpha left out), for drawing code that keeps what did not
// change.
std::uint64_t graphicSignature(const Graphic& g);
std::uint64_t clipSignature(const Clip& c);

// Whether a new frame must be shown, frame after frame.
class RedrawGate {
 public:
  // True when the stage and overlay now look different from the frame last
  // shown, or `forced` (the window was resized or uncovered, say); the
  // caller then draws and shows it, and this counts as shown.
  bool due(const Stage& stage, const std::vector<OverlayItem>& overlay, bool forced = false);

 private:
  bool any_ = false;
  std::uint64_t shown_ = 0;
};

}  // namespace platform
