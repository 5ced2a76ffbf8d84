/*
 * Takes an address apart by hand, scheme, characters, then host and port, and passes on only what
 * meets every test. Both browsers call the same check, so the recording twin refuses exactly what
 * the system one does. A true from SystemBrowser means only that the opener was started; how it
 * ended is learned later on a separate thread and goes to stderr, not to the caller.
 */
#include "platform/os/browser.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

extern char** environ;

namespace platform {

namespace {

// `lower` must be a lower-case letter; the sum gives its capital.
bool asciiLower(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

bool startsWithScheme(const std::string& url, const char* scheme) {
  std::size_t n = std::strlen(scheme);
  // The 3 is for "://", so the reads below stay inside the string.
  if (url.size() < n + 3) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!asciiLower(url[i], scheme[i])) return false;
  return url.compare(n, 3, "://") == 0;
}

bool isHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%';
}

// HOST[:PORT], where HOST is a name, a dotted address or [an IPv6 address].
bool validHostPort(const std::string& hp) {
  std::string host = hp, port;
  // For "[::1]:8080" the bracket closes at 4, the rest is ":8080" and the port "8080". The
  // brackets set the address's own colons apart from the one before the port.
  if (!hp.empty() && hp[0] == '[') {
    std::size_t close = hp.find(']');
    if (close == std::string::npos || close == 1) return false;
    for (std::size_t i = 1; i < close; ++i) {
      char c = hp[i];
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    }
    std::string rest = hp.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      port = rest.substr(1);
      if (port.empty()) return false;
    }
    host = hp.substr(0, close + 1);
  } else {
    // Splits at the first colon; a second one lands in the port and fails the digit test, as in
    // "a:1:2".
    std::size_t colon = hp.find(':');
    if (colon != std::string::npos) {
      host = hp.substr(0, colon);
      port = hp.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty()) return false;
    for (char c : host)
      if (!isHostChar(c)) return false;
  }
  // Five digits at most, and digits only, keep std::stoi from throwing; 65535 passes and 65536
  // does not.
  if (port.size() > 5) return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  if (!port.empty() && std::stoi(port) > 65535) return false;
  return true;
}

}  // namespace

bool isSafeWebAddress(const std::string& url) {
  std::size_t schemeLen;
  if (startsWithScheme(url, "https"))
    schemeLen = 5;
  else if (startsWithScheme(url, "http"))
    schemeLen = 4;
  else
    return false;
  for (char ch : url) {
    auto c = static_cast<unsigned char>(ch);
    // Control characters, spaces and anything outside ASCII: an address for
    // the system should be percent-encoded.
    if (c <= 0x20 || c >= 0x7f) return false;
    // Characters that mean something to a shell.
    if (std::strchr("\"'`$;|&<>\\", ch)) return false;
  }
  // With "https" the authority starts at 5 + 3 = 8 and runs to the first of / ? # or the end. From
  // "me@host:81" the part after the last @ is kept, "host:81", since that is where the host
  // stands.
  std::size_t start = schemeLen + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  return validHostPort(authority);
}

bool SystemBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) return false;
  // argv wants writable strings, so both are copied; they must live until the spawn returns.
  std::string program = opener_, page = url;
  char* argv[] = {program.data(), page.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp says when the program could not be started at all.
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // The error comes back as the return value, so rc is what strerror gets, not errno.
  if (rc != 0) {
    std::cerr << "velmoss: could not open " << url << ": cannot start " << opener_ << ": " << std::strerror(rc) << "\n";
    return false;
  }
  // The opener hands the page to the browser and ends; it is waited for
  // away from the game, so that it leaves no zombie behind.
  std::thread([pid, url, opener = opener_] {
    // The thread outlives this call, so it holds copies. If the wait itself fails, status stays 0
    // and nothing is said.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      std::cerr << "velmoss: " << opener << " could not open " << url << " (exit status " << WEXITSTATUS(status)
                << ")\n";
    else if (WIFSIGNALED(status))
      std::cerr << "velmoss: " << opener << " ended by signal " << WTERMSIG(status) << " opening " << url << "\n";
  }).detach();
  return true;
}

bool RecordingBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) {
    // A refused address is only counted; last_ and the list keep the pages accepted before.
    ++refusals_;
    return false;
  }
  last_ = url;
  opened_.push_back(url);
  return true;
}

}  // namespace platform
