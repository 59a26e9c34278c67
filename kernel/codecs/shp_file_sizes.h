#pragma once
// What the bytes of a shapefile's tables can hold, read before the library
// is given them: a count in a header is believed only as far as the file's
// size bears it out.
#include <cstdint>
#include <string>

namespace polvex {

// The .dbf of a table, found as the shapefile library finds it: the name's
// extension replaced by ".dbf", else by ".DBF".
struct DbfFileFacts {
  bool found = false;
  std::string path;  // the file found
  uint32_t declaredRecords = 0;
  // Where the records start.
  uint32_t headerLength = 0;
  // The whole records that lie in the file after its header.
  uint32_t heldRecords = 0;
  uint8_t languageDriver = 0;
  // The first line of the .cpg beside it (".cpg", else ".CPG"); empty when there is none.
  std::string cpgText;
};
DbfFileFacts ReadDbfFileFacts(const std::string& utf8Name);

// True when the .shx of the shapefile (".shx", else ".SHX") declares a length
// its bytes do not reach.
bool ShxCutShort(const std::string& utf8Name);

// The name with its extension (what follows the last '.' after the last '/' or backslash)
// replaced by `extension`.
std::string ReplaceExtension(const std::string& name, const char* extension);

}  // namespace polvex
