/*
 * Decides whether the internet looks reachable from the machine's own network setup, without
 * contacting a host. A forced value wins, then the setting, then the routing table, and last the
 * list of network interfaces. The forced value is shared by the whole process under a mutex that
 * is released before the slower checks.
 */
#include "kit/system/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "kit/foundation/NoDestructor.h"
#include "kit/foundation/Settings.h"

namespace kit {
namespace {

struct ReachabilityState {
  std::mutex mutex;
  std::optional<bool> forced;
};

ReachabilityState& state() {
  static NoDestructor<ReachabilityState> s;
  return *s;
}

// An IPv4 default route that is up. Columns: Iface Destination Gateway Flags ...
bool hasDefaultRoute() {
  std::ifstream routes("/proc/net/route");
  if (!routes) return false;
  std::string line;
  std::getline(routes, line);  // header
  while (std::getline(routes, line)) {
    std::istringstream fields(line);
    std::string iface, destination, gateway, flags;
    if (!(fields >> iface >> destination >> gateway >> flags)) continue;
    // An all-zero destination marks the default route.
    if (iface == "lo" || destination != "00000000") continue;
    unsigned long value = 0;
    try {
      value = std::stoul(flags, nullptr, 16);
    } catch (...) {
      continue;
    }
    constexpr unsigned long kRouteUp = 0x1;  // RTF_UP
    // The flags column is hexadecimal text: "0003" parses to 3, whose lowest bit is set, so the
    // route is up.
    if (value & kRouteUp) return true;
  }
  return false;
}

// A link-local address reaches only the local link, never the internet.
bool isLinkLocal(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(address);
    uint32_t host = ntohl(in->sin_addr.s_addr);
    return (host & 0xFFFF0000u) == 0xA9FE0000u;  // 169.254/16
  }
  if (address->sa_family == AF_INET6) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  // Other address families count as link-local, so they are not taken for a way out.
  return true;
}

bool hasUsableInterface() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return false;
  // Frees the list on each return below, including the early one inside the loop.
  std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(raw, &freeifaddrs);
  for (ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    // An interface can be listed without an address, so this test must come before the family is
    // read.
    if (entry->ifa_addr == nullptr) continue;
    unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    if (isLinkLocal(entry->ifa_addr)) continue;
    return true;
  }
  return false;
}

}  // namespace

Reachability& Reachability::shared() {
  static Reachability reachability;
  return reachability;
}

bool Reachability::isInternetReachable() const {
  {
    std::lock_guard lock(state().mutex);
    if (state().forced) return *state().forced;
  }
  if (auto setting = settings::find("KIT_REACHABILITY")) {
    if (*setting == "reachable") return true;
    if (*setting == "unreachable") return false;
  }
  // The route table covers IPv4 only; the interface check can still answer yes on a machine with
  // just IPv6 or without that file.
  return hasDefaultRoute() || hasUsableInterface();
}

// An empty optional lifts the forced value and hands the decision back to the setting and the
// network checks.
void Reachability::setForced(std::optional<bool> reachable) {
  std::lock_guard lock(state().mutex);
  state().forced = reachable;
}

}  // namespace kit
