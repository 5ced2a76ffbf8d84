/*
 * Gathers steps under frame numbers; install() then hands the clip one action for each frame that
 * has steps.
 */
#include "scenes/frame_steps.hpp"

#include "context/context.hpp"

namespace velmoss {

void inputOff(platform::Clip& c) {
  if (auto* input = contextOf<InputLock>(c)) input->DisabledFunc();
}

void inputOn(platform::Clip& c) {
  if (auto* input = contextOf<InputLock>(c)) input->EnabledFunc();
}

FrameSteps& FrameSteps::on(int frame, std::function<void()> step) {
  steps_[frame].push_back(std::move(step));
  return *this;
}

FrameSteps& FrameSteps::inputOff(int frame) {
  platform::Clip* c = &clip_;
  return on(frame, [c] { velmoss::inputOff(*c); });
}

FrameSteps& FrameSteps::inputOn(int frame) {
  platform::Clip* c = &clip_;
  return on(frame, [c] { velmoss::inputOn(*c); });
}

void FrameSteps::install() {
  // The action holds its own copy of the steps, so it doesn't depend on this FrameSteps, often a
  // temporary, still existing when the frame is shown.
  for (auto& [frame, steps] : steps_)
    clip_.setFrameAction(frame, [steps = steps] {
      for (const auto& step : steps) step();
    });
}

}  // namespace velmoss
