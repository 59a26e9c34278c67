// The library exports exactly the functions its header declares, each one a
// name of the interface list, and no C++ symbol.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
  return out;
}

std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  std::istringstream in(ReadFile(POLVEX_EXPORTS_LIST));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

std::set<std::string> DeclaredNames() {
  const std::string header = ReadFile(POLVEX_HEADER);
  static const std::regex declaration(R"(\nPV_API\s+[^;(]*?\b(\w+)\s*\()");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// Defined dynamic symbols of a shared object, as `nm -D --defined-only` lists them.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
  std::set<std::string> names;
  std::istringstream in(RunCommand("nm -D --defined-only '" + library + "'"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    // Local entries (lower-case d, r, t, b: typeinfo the linker kept for the
    // library's own use) cannot be bound from outside and are no exports.
    if (!(fields >> address >> type >> name)) continue;
    const bool local = type.size() == 1 && std::string("bdrt").find(type[0]) != std::string::npos;
    if (!local) names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

TEST(KernelExports, ListHoldsTheInterfaceNamesOnce) {
  const std::vector<std::string> names = ListedNames();
  EXPECT_EQ(names.size(), 294u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*");
  for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, identifier)) << name;
}

TEST(KernelExports, ExportedSymbolsAreExactlyTheHeaderDeclarations) {
  const std::set<std::string> exported = DefinedDynamicSymbols(POLVEX_LIBRARY);
  const std::set<std::string> declared = DeclaredNames();
  ASSERT_FALSE(declared.empty());
  EXPECT_EQ(exported, declared);

  const std::vector<std::string> listed = ListedNames();
  const std::set<std::string> listedSet(listed.begin(), listed.end());
  for (const std::string& name : exported) {
    EXPECT_TRUE(listedSet.count(name)) << name << " is not an interface name";
    EXPECT_NE(name.rfind("_Z", 0), 0u) << name << " is a C++ symbol";
  }
}

// The interface grows family by family: the names of the list that the built
// library does not export yet are printed with their count, and the test
// passes as long as everything built is on the list.
TEST(KernelExports, SaysWhichInterfaceNamesAreStillMissing) {
  const std::set<std::string> exported = DefinedDynamicSymbols(POLVEX_LIBRARY);
  ASSERT_FALSE(exported.empty());
  const std::vector<std::string> listed = ListedNames();
  std::vector<std::string> missing;
  for (const std::string& name : listed)
    if (!exported.count(name)) missing.push_back(name);
  EXPECT_EQ(listed.size() - missing.size(), exported.size()) << "the library exports names that are not listed";
  std::ostringstream report;
  report << missing.size() << " of " << listed.size() << " interface names are still missing";
  for (size_t i = 0; i < missing.size(); ++i) report << (i == 0 ? ": " : ", ") << missing[i];
  std::printf("%s\n", report.str().c_str());
  ::testing::Test::RecordProperty("MissingInterfaceNames", static_cast<int>(missing.size()));
}

TEST(KernelExports, NoInterfaceNameClashesWithALibraryTheKernelLoads) {
  const std::vector<std::string> listed = ListedNames();
  std::istringstream ldd(RunCommand(std::string("ldd '") + POLVEX_LIBRARY + "'"));
  int checked = 0;
  for (std::string line; std::getline(ldd, line);) {
    const auto arrow = line.find("=> /");
    if (arrow == std::string::npos) continue;
    const std::string path = line.substr(arrow + 3, line.find(" (", arrow) - arrow - 3);
    const std::set<std::string> theirs = DefinedDynamicSymbols(path);
    ++checked;
    for (const std::string& name : listed) EXPECT_FALSE(theirs.count(name)) << name << " in " << path;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
