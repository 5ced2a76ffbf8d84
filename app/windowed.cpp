#include "app/windowed.hpp"

#include <iostream>
#include <memory>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/os/window.hpp"
#include "platform/sim/adverts.hpp"

namespace velmoss {

void traceScreens(platform::Stage& stage, std::ostream& out) {
  // The stage calls a copy of its listeners each frame: what was shown last
  // lives outside the listener.
  auto shown = std::make_shared<std::string>();
  stage.onFrame("trace.screens", [&stage, &out, shown] {
    const auto& root = stage.root();
    std::string label = root ? root->currentLabel() : std::string();
    if (label == *shown) return;
    *shown = label;
    out << "screen " << (label.empty() ? "-" : label) << std::endl;
  });
}

int runWindowed(const AppOptions& options, const platform::Settings& settings) {
#if defined(__GLIBC__)
  // Pictures are rasterised into buffers of megabytes that live for a
  // moment. Once one such buffer is freed, glibc starts taking them from its
  // heap, which keeps the memory after they go: a fixed threshold hands
  // each back to the system instead.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  platform::WindowOptions wo;
  // Both within the settings' range.
  wo.width = static_cast<int>(settings.number("window.width"));
  wo.height = static_cast<int>(settings.number("window.height"));
  wo.fullscreen = settings.flag("fullscreen");
  wo.assetDir = options.assetsDir;
  wo.traceFrames = settings.flag("trace.frames");
  wo.keptMemory = std::size_t(settings.number("window.memory")) << 20;
  const std::string& renderer = settings.get("window.renderer");
  wo.renderer = renderer == "software"      ? platform::RendererChoice::Software
                : renderer == "accelerated" ? platform::RendererChoice::Accelerated
                                            : platform::RendererChoice::Auto;
  std::string error;
  auto window = platform::Window::open(wo, &error);
  if (!window) {
    std::cerr << "velmoss: " << error << "\n";
    return 1;
  }
  GameApp app(options, settings);
  if (!app.start(&error)) {
    std::cerr << "velmoss: " << error << "\n";
    return 1;
  }
  if (settings.flag("trace.screens")) traceScreens(app.engine().stage, std::cout);
  return window->run(
      app.engine(), app.lifecycle(), [&] { return app.adverts().overlay(); },
      [&](platform::Point p) { return app.adverts().tap(p); });
}

}  // namespace velmoss
