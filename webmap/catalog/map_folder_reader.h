#pragma once
// Reading a map folder's files: params.txt (an INI file, section "PARAMS")
// and GetUrlScript.txt.
#include "platform/ini_file.h"
#include "webmap/catalog/map_params.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pv {

inline constexpr char kParamsFileName[] = "params.txt";
inline constexpr char kScriptFileName[] = "GetUrlScript.txt";

// Converts a point of a view extent, in metres of the map's EPSG system, into
// the map's own coordinates of the given projection kind.
using TViewPointConverter = std::function<void(int kind, double& x, double& y)>;

// The "GUID" key in upper case.
std::string MapFolderGUID(const platform::IniFile& params);

// A new entry from the keys of params.txt: everything but the id, folder,
// expiry and script text. Throws EDontLoad for a layer map while layer maps
// are off, EProjError for a missing or unsupported projection and EGridError
// for an extent and start resolution that make no tile grid.
std::unique_ptr<TMapParams> ReadMapFolderParams(const platform::IniFile& params, bool allowLayers,
                                                const TViewPointConverter& viewToOwn);

// The file's lines, each ended by CR LF (line ends CR LF, LF or CR).
// Throws EProgramError when the file cannot be read.
std::string ReadScriptText(const std::filesystem::path& file);

// Whether the text is valid UTF-8 holding at least one sequence of more than one byte.
bool IsMultiByteUtf8(std::string_view text);

}  // namespace pv
