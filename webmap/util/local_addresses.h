#pragma once
// The machine's IPv4 interface addresses with their flags.
#include <cstdint>
#include <string>
#include <vector>

struct ifaddrs;

namespace pv {

// Interface flag bits as the program's callers test them.
enum TInterfaceFlag : std::uint32_t {
  ifUp = 1,
  ifBroadcast = 2,
  ifLoopback = 4,
  ifPointToPoint = 8,
  ifMulticast = 16,
};

struct TLocalAddress {
  std::string address;      // dotted decimal
  std::uint32_t flags = 0;  // TInterfaceFlag bits
};

// Dotted decimal of an IPv4 address whose first octet is the low byte:
// 0x0100007F gives "127.0.0.1".
std::string IPToStr(std::uint32_t address);

// The interface flags of the system (IFF_*) in the TInterfaceFlag layout.
std::uint32_t TranslateInterfaceFlags(unsigned systemFlags);

// Every IPv4 address of the list, in its order, with translated flags.
std::vector<TLocalAddress> IPv4AddressesOf(const ifaddrs* list);

// The machine's IPv4 interfaces (loopback included, as the flags tell); an
// empty list when the system cannot say.
std::vector<TLocalAddress> GetLocalIPList();

// Whether other machines can reach the address: its interface is up and is
// not the loopback.
bool IsReachableAddress(const TLocalAddress& address);

}  // namespace pv
