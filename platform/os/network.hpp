#pragma once
// Network interfaces: the system's list, and a switchable twin for headless play.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NetInterface {
  std::string name;
  bool active = false;
  bool operator==(const NetInterface&) const = default;
};
class Network {
 public:
  virtual ~Network() = default;
  // The interfaces, loopback left out; nullopt when they cannot be listed.
  virtual std::optional<std::vector<NetInterface>> interfaces() = 0;
  // Called when the set of interfaces or their state changes.
  void setChangeHandler(std::function<void()> fn) { onChange_ = std::move(fn); }
  // Looks for a change now (the engine calls it on a light poll).
  virtual void poll() {}

 protected:
  void notifyChange() {
    if (onChange_) onChange_();
  }
  std::function<void()> onChange_;
};

// The system's interfaces, from getifaddrs: one entry a name, in the order the
// system lists them, loopback left out; active means up and running. Nullopt
// when the system cannot list them.
std::optional<std::vector<NetInterface>> listSystemInterfaces();

class SystemNetwork : public Network {
 public:
  using Lister = std::function<std::optional<std::vector<NetInterface>>()>;
  // `lister` replaces the system's list (for tests).
  explicit SystemNetwork(Lister lister = listSystemInterfaces);

  std::optional<std::vector<NetInterface>> interfaces() override;
  // Lists the interfaces again; a change from the last answer (including the
  // list failing or coming back) sends the change notice. Call it on a light
  // timer, every 2 s or so.
  void poll() override;

 private:
  Lister lister_;
  std::optional<std::vector<NetInterface>> last_;
};

// Headless twin: one simulated interface, "wlan0", on at the start.
class FakeNetwork : public Network {
 public:
  std::optional<std::vector<NetInterface>> interfaces() override;

  // Switches the interface on or off and sends the change notice.
  void setOn(bool on);
  bool on() const { return on_; }
  // When failing, the list cannot be had (interfaces() is nullopt).
  void setFailing(bool failing) { failing_ = failing; }
  int notices() const { return notices_; }  // change notices sent so far

 private:
  bool on_ = true;
  bool failing_ = false;
  int notices_ = 0;
};

}  // namespace platform
