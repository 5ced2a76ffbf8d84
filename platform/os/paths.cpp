/*
 * Picks a per-user folder from an environment variable, or else a path under the home folder.
 */
#include "platform/os/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {
std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}
}  // namespace

std::string userDir(const char* var, const char* fallback) {
  const char* xdg = std::getenv(var);
  // A relative or empty value fails this test and counts as unset.
  if (xdg && xdg[0] == '/') return xdg;
  return (std::filesystem::path(homeDir()) / fallback).string();
}

}  // namespace platform
