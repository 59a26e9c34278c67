/*
 * Binds the two libraries in a fixed order: BindAuxiliaryLibraries first sets debug mode, then
 * loads dravlets.dll for its debug setter, loads it again to look up three string-map families,
 * and finally loads velspon.dll to look up three names and its debug setter. Each step writes its
 * outcome into one TAuxiliaryLibraries record. Every loaded handle goes into a process-wide list
 * that is never emptied, so the printers handed to the libraries stay callable.
 */
#include "webmap/util/auxiliary_libraries.h"

#include "platform/cp1251.h"
#include "platform/library_loader.h"
#include "webmap/util/debug_print.h"

#include <memory>
#include <vector>

namespace pv {

namespace {

// The string-map bindings print under a switch of their own.
constexpr bool kStringMapsDebug = false;
// Whether velspon.dll gets the printer.
constexpr bool kVelsponGetsDebugPrint = true;

using DebugFunction = void (*)(const char* text);
using DebugSetter = void (*)(DebugFunction function);

// The library's text is read as Windows-1251; a null pointer prints as an empty line under the
// prefix.
void DravletsDebugPrint(const char* text) {
  DebugPrint(QStringLiteral("DRAVLETS: ") + platform::FromCp1251(text ? text : ""));
}

void VelsponDebugPrint(const char* text) { DebugPrint(platform::FromCp1251(text ? text : "")); }

// The libraries are never unloaded: they keep the printers.
std::vector<std::unique_ptr<platform::LoadedLibrary>>& KeptLibraries() {
  // A function-local static is built on first use; entries are only ever added.
  static std::vector<std::unique_ptr<platform::LoadedLibrary>> libraries;
  return libraries;
}

// Loads the library, printing as the bindings do; null when it is missing.
const platform::LoadedLibrary* LoadPrinting(const char* windowsName, bool print) {
  auto library = platform::LoadedLibrary::Load(windowsName);
  DebugPrint(QStringLiteral("loadLibrary %1 successful.").arg(QString::fromLatin1(windowsName)), print);
  if (!library) return nullptr;
  // The handle is moved into the kept list before its raw pointer is returned. A later push_back
  // may move the unique_ptrs, but the objects they point to stay put, so the pointer stays valid.
  KeptLibraries().push_back(std::move(library));
  return KeptLibraries().back().get();
}

bool BindDravletsDebug() {
  DebugPrint(QStringLiteral("Attempting to set debugFunction"));
  const platform::LoadedLibrary* library = LoadPrinting("dravlets.dll", true);
  if (!library) {
    DebugPrint(QStringLiteral("dravlets.dll is missing."));
    return false;
  }
  DebugPrint(QStringLiteral("Library dravlets.dll was successfully loaded."));
  DebugPrint(QStringLiteral("Attempting to set function pointers..."));
  const auto setter = library->Function<DebugSetter>("setDebugFunction");
  if (!setter) {
    DebugPrint(QStringLiteral("MISSING FUNCTION: setDebugFunction."));
    return false;
  }
  // The library keeps this function pointer, which is why the library is never unloaded.
  setter(&DravletsDebugPrint);
  return true;
}

// Looks up every name; each missing one is added to the error text. True
// when none is missing.
bool LookUpAll(const platform::LoadedLibrary& library, const std::vector<std::string>& names,
               std::string& error) {
  // The loop goes on past a missing name, so the error text lists every missing one; two missing
  // names append two CR LF lines.
  bool complete = true;
  for (const auto& name : names) {
    if (library.Symbol(name.c_str())) continue;
    error += "\r\nMISSING FUNCTION: " + name + ".";
    complete = false;
  }
  return complete;
}

// "new" + Family, "free" + Family, then prefix + each suffix.
std::vector<std::string> FamilyNames(const std::string& family, const std::string& prefix,
                                     const std::vector<std::string>& suffixes) {
  // FamilyNames("StringObjectMap", "stringObjectMap", {"Insert"}) gives newStringObjectMap,
  // freeStringObjectMap and stringObjectMapInsert.
  std::vector<std::string> names = {"new" + family, "free" + family};
  for (const auto& suffix : suffixes) names.push_back(prefix + suffix);
  return names;
}

void BindStringMaps(TAuxiliaryLibraries& result) {
  // Each LoadPrinting call loads and keeps a handle of its own, so this is a second entry for
  // dravlets.dll.
  const platform::LoadedLibrary* library = LoadPrinting("dravlets.dll", kStringMapsDebug);
  if (!library) {
    DebugPrint(QStringLiteral("dravlets.dll is missing."), kStringMapsDebug);
    return;
  }
  const std::vector<std::string> objectSuffixes = {
      "Insert", "Value", "ItemAtIndex", "KeyAtIndex", "Begin", "RemoveFirst", "Remove", "Contains",
      "Key", "Clear", "IsEmpty", "Size", "Test", "IteratorKey", "IteratorValue"};
  std::vector<std::string> longIntSuffixes = objectSuffixes;
  // The long-int family has the 15 object suffixes minus RemoveFirst: 14 suffixes, 16 names with
  // new and free.
  std::erase(longIntSuffixes, "RemoveFirst");

  DebugPrint(QStringLiteral("Attempting to set function pointers in loadStringObjectMapDLL.dllHandle.."),
             kStringMapsDebug);
  // All three families append to the same stringMapsError, so it collects missing names across
  // families.
  result.stringObjectMapBound = LookUpAll(
      *library, FamilyNames("StringObjectMap", "stringObjectMap", objectSuffixes), result.stringMapsError);

  DebugPrint(QStringLiteral("Attempting to set function pointers for StringLongIntMap..."), kStringMapsDebug);
  result.stringLongIntMapBound = LookUpAll(
      *library, FamilyNames("StringLongIntMap", "stringLongIntMap", longIntSuffixes), result.stringMapsError);

  DebugPrint(QStringLiteral("Library dravlets.dll was successfully loaded."), kStringMapsDebug);
  DebugPrint(QStringLiteral("Attempting to set function pointers..."), kStringMapsDebug);
  std::vector<std::string> stringNames = FamilyNames("StringStringMap", "stringStringMap", longIntSuffixes);
  // The string-string family takes the long-int suffixes, but two of its entry points are named
  // without "Map"; the loop renames those two.
  for (auto& name : stringNames) {
    if (name == "stringStringMapItemAtIndex") name = "stringStringItemAtIndex";
    if (name == "stringStringMapKeyAtIndex") name = "stringStringKeyAtIndex";
  }
  result.stringStringMapBound = LookUpAll(*library, stringNames, result.stringMapsError);
}

void BindVelspon(TAuxiliaryLibraries& result) {
  const platform::LoadedLibrary* library = LoadPrinting("velspon.dll", false);
  if (!library) {
    result.velsponError = "loadLibrary velspon.dll failed.";
    return;
  }
  // complete starts from the three lookups, and a missing setter also clears it.
  bool complete = LookUpAll(*library, {"rc4Encrypt", "hexEncode", "hexDecode"}, result.velsponError);
  const auto setter = library->Function<DebugSetter>("setDebugFn");
  if (setter) {
    // With kVelsponGetsDebugPrint false, the setter is called with null.
    setter(kVelsponGetsDebugPrint ? &VelsponDebugPrint : nullptr);
  } else {
    result.velsponError += "\r\nMISSING FUNCTION setDebugFn";
    complete = false;
  }
  result.velsponBound = complete;
}

}  // namespace

TAuxiliaryLibraries BindAuxiliaryLibraries(bool debugSwitch) {
  TAuxiliaryLibraries result;
  // Debug mode is set before any binding so that the bindings' own lines reach the sink; the
  // translation memo is not asked for.
  SetDebugMode(debugSwitch, false);
  result.dravletsDebugBound = BindDravletsDebug();
  DebugPrint(QStringLiteral("Done successfully: ") +
             (result.dravletsDebugBound ? QStringLiteral("true") : QStringLiteral("false")));
  // The string maps are bound even when the debug binding failed.
  BindStringMaps(result);
  BindVelspon(result);
  return result;
}

}  // namespace pv
