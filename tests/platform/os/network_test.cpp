/*
 * Checks how network interfaces are listed and how changes are announced. The system's list is
 * compared in both directions with what getifaddrs reports on the running machine. Change notices
 * are tested with a scripted source, since real interfaces cannot be switched from a test. The
 * fake network offers the same list and handler but is switched by hand.
 */
#include "platform/os/network.hpp"
#include "platform/os/lifecycle.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <map>
#include <set>

#include <gtest/gtest.h>

using platform::NetInterface;

namespace {

TEST(SystemNetwork, ListsThisMachinesInterfacesOnceEachWithoutLoopback) {
  ifaddrs* all = nullptr;
  ASSERT_EQ(::getifaddrs(&all), 0);
  std::map<std::string, unsigned> flags;  // what the system says, by name
  // getifaddrs gives an entry per address, so an interface with both IPv4 and IPv6 appears more
  // than once. Joining the flags by name leaves one entry for each.
  for (ifaddrs* a = all; a; a = a->ifa_next) flags[a->ifa_name] |= a->ifa_flags;
  ::freeifaddrs(all);

  platform::SystemNetwork net;
  auto list = net.interfaces();
  ASSERT_TRUE(list);
  std::set<std::string> seen;
  for (const auto& i : *list) {
    EXPECT_TRUE(seen.insert(i.name).second) << i.name << " listed twice";
    ASSERT_TRUE(flags.count(i.name)) << i.name;
    unsigned f = flags[i.name];
    EXPECT_FALSE(f & IFF_LOOPBACK) << i.name;
    // Up means switched on by the system and running means ready for traffic; an active interface
    // needs both.
    EXPECT_EQ(i.active, (f & IFF_UP) && (f & IFF_RUNNING)) << i.name;
  }
  // The other direction: an interface the system knows must not be left out of the list.
  for (const auto& [name, f] : flags) {
    if (f & IFF_LOOPBACK) continue;
    EXPECT_TRUE(seen.count(name)) << name << " missing";
  }
  EXPECT_FALSE(seen.count("lo"));
}

TEST(SystemNetwork, PollSendsANoticeOnlyWhenTheAnswerChanges) {
  using List = std::optional<std::vector<NetInterface>>;
  List answer = std::vector<NetInterface>{{"eth0", true}};
  // The source reads `answer` by reference, so assigning to it changes what the next poll finds.
  platform::SystemNetwork net([&] { return answer; });
  int notices = 0;
  net.setChangeHandler([&] { ++notices; });

  struct Step {
    List answer;
    int notices;  // total after polling
  };
  // An empty list and no list at all are different answers, so going from one to the other counts
  // as a change. Repeated answers leave the total alone: eight polls give five notices.
  const std::vector<Step> steps = {
      {std::vector<NetInterface>{{"eth0", true}}, 0},                    // as at the start
      {std::vector<NetInterface>{{"eth0", false}}, 1},                   // went down
      {std::vector<NetInterface>{{"eth0", false}}, 1},                   // still down
      {std::vector<NetInterface>{{"eth0", false}, {"wlan0", true}}, 2},  // one more
      {std::nullopt, 3},                                                 // cannot list
      {std::nullopt, 3},
      {std::vector<NetInterface>{}, 4},  // none at all
      {std::vector<NetInterface>{{"wlan0", true}}, 5},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    answer = steps[i].answer;
    net.poll();
    EXPECT_EQ(notices, steps[i].notices) << "step " << i;
  }
  ASSERT_TRUE(net.interfaces());
  EXPECT_EQ(net.interfaces()->at(0).name, "wlan0");
}

TEST(FakeNetwork, SwitchesItsInterfaceAndSendsNotices) {
  platform::FakeNetwork net;
  int notices = 0;
  net.setChangeHandler([&] {
    ++notices;
    auto list = net.interfaces();  // the handler sees the new state
    ASSERT_TRUE(list);
    // Holds only if the state is switched before the handler is called.
    EXPECT_EQ(list->at(0).active, net.on());
  });
  auto list = net.interfaces();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_TRUE(list->at(0).active);

  net.setOn(false);
  EXPECT_FALSE(net.interfaces()->at(0).active);
  // Switching to the state it already has still sends a notice, unlike poll() above: three calls
  // make three notices.
  net.setOn(false);
  net.setOn(true);
  EXPECT_TRUE(net.interfaces()->at(0).active);
  EXPECT_EQ(notices, 3);
  EXPECT_EQ(net.notices(), 3);

  net.setFailing(true);
  // A failing network gives no list, which a caller must tell apart from an empty one.
  EXPECT_FALSE(net.interfaces());
}

// The processor's name sits beside the network in the system's services.
TEST(Lifecycle, ArchitectureIsTheMachineNameUnameReports) {
  utsname u{};
  ASSERT_EQ(::uname(&u), 0);
  EXPECT_EQ(platform::Lifecycle::architecture(), u.machine);
  EXPECT_FALSE(platform::Lifecycle::architecture().empty());
}

}  // namespace
