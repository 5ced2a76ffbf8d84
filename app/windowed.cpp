#include "app/windowed.hpp"

#include <iostream>

namespace velmoss {

int runWindowed(const AppOptions&, const platform::Settings&) {
  std::cerr << "velmoss: the window is not built yet; use --headless --script FILE\n";
  return 2;
}

}  // namespace velmoss
