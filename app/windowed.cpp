#include "app/windowed.hpp"

#include <iostream>

#include "platform/sim/adverts.hpp"
#include "platform/os/window.hpp"

namespace velmoss {

int runWindowed(const AppOptions& options, const platform::Settings& settings) {
  platform::WindowOptions wo;
  wo.width = settings.number("window.width") > 0 ? static_cast<int>(settings.number("window.width")) : 960;
  wo.height = settings.number("window.height") > 0 ? static_cast<int>(settings.number("window.height")) : 640;
  wo.fullscreen = settings.flag("fullscreen");
  wo.assetDir = options.assetsDir;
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
  return window->run(app.engine(), app.lifecycle(), [&] { return app.adverts().overlay(); },
                     [&](platform::Point p) { return app.adverts().tap(p); });
}

}  // namespace velmoss
