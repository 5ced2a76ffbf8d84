#pragma once
// Opening outside pages. The check in isSafeWebAddress comes
// first in both browsers: nothing but a plain http or https address ever
// reaches the system.
#include <string>
#include <vector>

namespace platform {

// True for an http or https address that is safe to hand to the system.
bool isSafeWebAddress(const std::string& url);
class Browser {
 public:
  virtual ~Browser() = default;
  // Opens the page; refuses (false) anything but a safe http/https address.
  virtual bool open(const std::string& url) = 0;
};

// Opens pages in the system browser: `opener` (xdg-open) started with the
// address as its one argument, never through a shell. False, said on
// stderr, when the opener cannot be started (not installed, say); how it
// ends is said on stderr when it fails.
class SystemBrowser : public Browser {
 public:
  explicit SystemBrowser(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
  bool open(const std::string& url) override;

 private:
  std::string opener_;
};

// Headless twin: remembers the pages it was asked to open.
class RecordingBrowser : public Browser {
 public:
  bool open(const std::string& url) override;

  const std::string& lastOpened() const { return last_; }  // "" before the first page
  const std::vector<std::string>& opened() const { return opened_; }
  int refusals() const { return refusals_; }  // unsafe addresses refused
  void forget() {
    last_.clear();
    opened_.clear();
    refusals_ = 0;
  }

 private:
  std::string last_;
  std::vector<std::string> opened_;
  int refusals_ = 0;
};

}  // namespace platform
