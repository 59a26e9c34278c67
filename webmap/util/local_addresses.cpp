/*
 * Lists the machine's IPv4 interface addresses through getifaddrs, each as dotted text with the
 * system interface flags translated into the program's own flag bits.
 */
#include "webmap/util/local_addresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace pv {

std::string IPToStr(std::uint32_t address) {
  std::string text;
  for (int octet = 0; octet < 4; ++octet) {
    if (octet) text += '.';
    text += std::to_string((address >> (8 * octet)) & 0xFF);
  }
  return text;
}

std::uint32_t TranslateInterfaceFlags(unsigned systemFlags) {
  std::uint32_t flags = 0;
  if (systemFlags & IFF_UP) flags |= ifUp;
  if (systemFlags & IFF_BROADCAST) flags |= ifBroadcast;
  if (systemFlags & IFF_LOOPBACK) flags |= ifLoopback;
  if (systemFlags & IFF_POINTOPOINT) flags |= ifPointToPoint;
  if (systemFlags & IFF_MULTICAST) flags |= ifMulticast;
  return flags;
}

std::vector<TLocalAddress> IPv4AddressesOf(const ifaddrs* list) {
  std::vector<TLocalAddress> addresses;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // Entries with no address or a non-IPv4 family are skipped; an interface with several IPv4
    // addresses yields several entries.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    // s_addr is in network order: its first octet is the first byte in memory.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ipv4->sin_addr.s_addr);
    // Built byte by byte, so the first octet is the lowest byte whatever the host byte order,
    // which matches what IPToStr expects.
    const std::uint32_t address = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                  (static_cast<std::uint32_t>(bytes[3]) << 24);
    addresses.push_back({IPToStr(address), TranslateInterfaceFlags(entry->ifa_flags)});
  }
  return addresses;
}

std::vector<TLocalAddress> GetLocalIPList() {
  ifaddrs* raw = nullptr;
  if (::getifaddrs(&raw) != 0) return {};
  // The list is freed on every return through the unique_ptr's deleter.
  const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, &::freeifaddrs);
  return IPv4AddressesOf(list.get());
}

bool IsReachableAddress(const TLocalAddress& address) {
  // Only interfaces that are up and are not loopback count as reachable.
  return (address.flags & ifUp) && !(address.flags & ifLoopback);
}

}  // namespace pv
