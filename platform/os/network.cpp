/*
 * Lists the system's network interfaces through getifaddrs and finds changes by comparing each
 * fresh list with the last one kept, while the fake answers from two flags and notifies on every
 * switch.
 */
#include "platform/os/network.hpp"

#ifndef __EMSCRIPTEN__
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <algorithm>

namespace platform {

std::optional<std::vector<NetInterface>> listSystemInterfaces() {
#ifdef __EMSCRIPTEN__
  return std::nullopt;  // a page has no interfaces to list: it asks the browser (web_network.cpp)
#else
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return std::nullopt;
  std::vector<NetInterface> out;
  for (ifaddrs* a = all; a; a = a->ifa_next) {
    if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
    bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    // getifaddrs gives an entry for each address, so a name can come up more than once; wlan0 with
    // an IPv4 and an IPv6 address is merged into one, active if either entry is.
    auto it = std::find_if(out.begin(), out.end(), [&](const NetInterface& n) { return n.name == a->ifa_name; });
    if (it == out.end())
      out.push_back({a->ifa_name, active});
    else
      it->active = it->active || active;
  }
  ::freeifaddrs(all);
  return out;
#endif
}

SystemNetwork::SystemNetwork(Lister lister) : lister_(std::move(lister)) { last_ = lister_(); }

std::optional<std::vector<NetInterface>> SystemNetwork::interfaces() {
  // Kept so that the next poll() does not report a change the caller has already seen here.
  last_ = lister_();
  return last_;
}

void SystemNetwork::poll() {
  auto now = lister_();
  if (now == last_) return;  // also both unlisted
  last_ = std::move(now);
  notifyChange();
}

std::optional<std::vector<NetInterface>> FakeNetwork::interfaces() {
  if (failing_) return std::nullopt;
  return std::vector<NetInterface>{{"wlan0", on_}};
}

void FakeNetwork::setOn(bool on) {
  on_ = on;
  ++notices_;
  notifyChange();
}

}  // namespace platform
