/*
 * Asks uname for the machine name, or gives "" on failure.
 */
#include <sys/utsname.h>

#include "platform/os/lifecycle.hpp"

namespace platform {

std::string Lifecycle::architecture() {
  utsname u{};
  if (::uname(&u) != 0) return "";
  return u.machine;
}

}  // namespace platform
