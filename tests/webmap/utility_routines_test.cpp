// The program's small shared routines: splitting definition texts, local
// addresses and their flags, file sizes, the command line and shell targets.
#include "webmap/util/c_string_list.h"
#include "webmap/util/command_line.h"
#include "webmap/util/file_size.h"
#include "webmap/util/local_addresses.h"
#include "webmap/util/shell_open.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A leading separator yields an empty first piece and a trailing one an empty last piece. Even an
// empty text gives one empty piece, so IsEmpty is false in every case. Blanks, tabs and line ends
// around pieces are trimmed. With keep set, each piece but the last retains its separator.
TEST(CStringList, SplitsTrimsAndKeepsEmptyPieces) {
  struct Case {
    const char* text;
    bool keep;
    char separator;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"+proj=merc +a=1", false, '+', {"", "proj=merc", "a=1"}},
      {"a;", false, ';', {"a", ""}},
      {"", false, ';', {""}},
      {" x ;\ty\r\n; z", false, ';', {"x", "y", "z"}},
      {"a;b;c", true, ';', {"a;", "b;", "c"}},
  };
  for (const Case& c : cases) {
    pv::TCStringList list(c.text, c.keep, c.separator);
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.emplace_back(list[i]);
    EXPECT_EQ(items, c.items) << '"' << c.text << '"';
    EXPECT_FALSE(list.IsEmpty());
  }
}

// "+proj=tmerc +k=1" splits into "", "proj=tmerc" and "k=1", so 2 is the last valid index.
// Out-of-range indexes return null and leave CurrentIndex where the last successful call put it.
TEST(CStringList, ItemPCharHandsOutZeroTerminatedItemsAndRefusesBadIndexes) {
  pv::TCStringList list("+proj=tmerc +k=1", false, '+');
  ASSERT_NE(list.ItemPChar(2), nullptr);
  EXPECT_STREQ(list.ItemPChar(2), "k=1");
  EXPECT_EQ(list.CurrentIndex(), 2);
  EXPECT_EQ(list.ItemPChar(3), nullptr);
  EXPECT_EQ(list.ItemPChar(-1), nullptr);
  EXPECT_EQ(list.CurrentIndex(), 2);
}

// The lowest byte is printed first: 0x0100007F gives 127 from 0x7F, then 0, 0 and 1.
TEST(LocalAddresses, DottedTextTakesTheFirstOctetFromTheLowByte) {
  EXPECT_EQ(pv::IPToStr(0x0100007F), "127.0.0.1");
  EXPECT_EQ(pv::IPToStr(0x0202000A), "10.0.2.2");
  EXPECT_EQ(pv::IPToStr(0xFFFFFFFF), "255.255.255.255");
  EXPECT_EQ(pv::IPToStr(0), "0.0.0.0");
}

// IFF_RUNNING has no counterpart among the program's bits, so IFF_POINTOPOINT | IFF_RUNNING maps
// to ifPointToPoint alone.
TEST(LocalAddresses, SystemFlagsBecomeTheProgramsBits) {
  EXPECT_EQ(pv::TranslateInterfaceFlags(IFF_UP | IFF_LOOPBACK), pv::ifUp | pv::ifLoopback);
  EXPECT_EQ(pv::TranslateInterfaceFlags(IFF_UP | IFF_BROADCAST | IFF_MULTICAST),
            pv::ifUp | pv::ifBroadcast | pv::ifMulticast);
  EXPECT_EQ(pv::TranslateInterfaceFlags(IFF_POINTOPOINT | IFF_RUNNING), pv::ifPointToPoint);
  EXPECT_EQ(pv::TranslateInterfaceFlags(0), 0u);
}

// The chain holds an IPv4 loopback, an IPv6 entry, an IPv4 LAN address, an entry with no address,
// and an IPv4 address on an interface without IFF_UP. Only the three IPv4 entries with an address
// are kept, in chain order. A kept address counts as reachable only when its interface is up and
// is not a loopback.
TEST(LocalAddresses, OnlyIPv4EntriesAreListedInOrderWithReachability) {
  sockaddr_in loopback{}, lan{};
  sockaddr_in6 v6{};
  loopback.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &loopback.sin_addr);
  lan.sin_family = AF_INET;
  inet_pton(AF_INET, "192.168.10.7", &lan.sin_addr);
  v6.sin6_family = AF_INET6;

  // The ifaddrs fields in order are: next, name, flags, address, netmask, the
  // broadcast/destination union and data.
  ifaddrs entries[5]{};
  char lo[] = "lo", eth[] = "eth0", down[] = "eth1";
  entries[0] = {&entries[1], lo, IFF_UP | IFF_LOOPBACK, reinterpret_cast<sockaddr*>(&loopback), nullptr, {}, nullptr};
  entries[1] = {&entries[2], eth, IFF_UP | IFF_BROADCAST, reinterpret_cast<sockaddr*>(&v6), nullptr, {}, nullptr};
  entries[2] = {&entries[3], eth, IFF_UP | IFF_BROADCAST, reinterpret_cast<sockaddr*>(&lan), nullptr, {}, nullptr};
  entries[3] = {&entries[4], down, IFF_BROADCAST, nullptr, nullptr, {}, nullptr};  // no address
  entries[4] = {nullptr, down, IFF_BROADCAST, reinterpret_cast<sockaddr*>(&lan), nullptr, {}, nullptr};

  const auto addresses = pv::IPv4AddressesOf(entries);
  ASSERT_EQ(addresses.size(), 3u);
  EXPECT_EQ(addresses[0].address, "127.0.0.1");
  EXPECT_EQ(addresses[0].flags, pv::ifUp | pv::ifLoopback);
  EXPECT_FALSE(pv::IsReachableAddress(addresses[0]));
  EXPECT_EQ(addresses[1].address, "192.168.10.7");
  EXPECT_TRUE(pv::IsReachableAddress(addresses[1]));
  EXPECT_FALSE(pv::IsReachableAddress(addresses[2]));  // interface down
}

// Runs against the machine's real interfaces, so it checks only what every entry must satisfy:
// dotted four-part text, and no 127.x address reported reachable.
TEST(LocalAddresses, TheMachinesLoopbackIsNeverReachable) {
  for (const pv::TLocalAddress& address : pv::GetLocalIPList()) {
    EXPECT_EQ(std::count(address.address.begin(), address.address.end(), '.'), 3) << address.address;
    if (address.address.rfind("127.", 0) == 0) {
      EXPECT_FALSE(pv::IsReachableAddress(address)) << address.address;
    }
  }
}

// The size comes from the exact name only. Wildcards are not expanded, and missing files, folders
// and an empty path all give 0, the same as an empty file.
TEST(FileSize, StatOfTheExactPathOnly) {
  QTemporaryDir folder;
  const QString dir = folder.path();
  std::ofstream((dir + "/tiles.txt").toStdString(), std::ios::binary) << "12345";
  std::ofstream((dir + "/empty.txt").toStdString(), std::ios::binary);
  EXPECT_EQ(pv::FileSizeByName(dir + "/tiles.txt"), 5);
  EXPECT_EQ(pv::FileSizeByName(dir + "/empty.txt"), 0);
  EXPECT_EQ(pv::FileSizeByName(dir + "/missing.txt"), 0);
  EXPECT_EQ(pv::FileSizeByName(dir + "/*.txt"), 0);  // no wildcard search
  EXPECT_EQ(pv::FileSizeByName(dir + "/t?les.txt"), 0);
  EXPECT_EQ(pv::FileSizeByName(dir), 0);
  EXPECT_EQ(pv::FileSizeByName(QString()), 0);
}

// The first item is taken as the program and dropped. The rest are joined by single blanks without
// quoting, so "b c" cannot be told apart from two items, and a trailing empty item leaves a
// trailing blank.
TEST(CommandLine, ParametersAfterTheProgramJoinedByBlanks) {
  EXPECT_EQ(pv::JoinCommandLineParams(QStringList{"tavrix"}), "");
  EXPECT_EQ(pv::JoinCommandLineParams(QStringList{}), "");
  EXPECT_EQ(pv::JoinCommandLineParams(QStringList{"tavrix", "--admin"}), "--admin");
  EXPECT_EQ(pv::JoinCommandLineParams(QStringList{"tavrix", "a", "b c", ""}), "a b c ");
}

// Texts with a scheme stay unchanged URLs. A path, even one starting with a drive letter, becomes
// a local-file URL that keeps its blanks. An empty target cannot be opened.
TEST(ShellOpen, AddressesStayAddressesAndPathsBecomeLocalFiles) {
  EXPECT_EQ(pv::ShellTarget("https://example.org/a?b=1"), QUrl("https://example.org/a?b=1"));
  EXPECT_EQ(pv::ShellTarget("mailto:maps@example.org"), QUrl("mailto:maps@example.org"));
  const QUrl folder = pv::ShellTarget("/opt/tavrix/Maps/My maps");
  EXPECT_TRUE(folder.isLocalFile());
  EXPECT_EQ(folder.toLocalFile(), "/opt/tavrix/Maps/My maps");
  EXPECT_TRUE(pv::ShellTarget("C:/Maps").isLocalFile());
  EXPECT_FALSE(pv::ShellOpen(QString()));
}

}  // namespace
