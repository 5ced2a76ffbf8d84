// The settings file with every setting of the game: no message carries a
// byte that a terminal would obey, and every number stays in its range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings_defs.hpp"
#include "platform/os/settings.hpp"

namespace {

// True when `s` is UTF-8 that holds no control character, C0 or C1.
bool terminalSafe(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::Settings settings(velmoss::gameSettings());
  for (const auto& problem : settings.loadText("fuzz.ini", text)) {
    if (problem.rfind("fuzz.ini:", 0) != 0) std::abort();
    if (!terminalSafe(problem)) std::abort();
  }
  for (const auto& d : settings.definitions()) {
    if (d.type != platform::SettingDef::Type::Number) continue;
    const double n = settings.number(d.key);
    if (!(n >= d.min && n <= d.max)) std::abort();
  }
  return 0;
}
