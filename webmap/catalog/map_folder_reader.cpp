/*
 * Turns the PARAMS section of a map folder's params.txt into a catalogue entry and reads the
 * folder's script with its line ends made CR LF. Checks run in order: layer maps first, then the
 * projection, then the tile grid, so a refused folder stops before its view extent is converted.
 */
#include "webmap/catalog/map_folder_reader.h"

#include "platform/cp1251.h"
#include "webmap/util/converters.h"
#include "webmap/projection/projection_kinds.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pv {
namespace {

constexpr char kSection[] = "PARAMS";

std::string Text(const platform::IniFile& params, std::string_view key) {
  return params.ReadRaw(kSection, key).value_or(std::string());
}

double Number(const platform::IniFile& params, std::string_view key, double defaultValue) {
  return ParseFloatDef(Text(params, key), defaultValue);
}

std::string UpperCase(std::string_view text) {
  // Goes through Unicode so that Cyrillic letters of the Windows-1251 text are upper-cased too.
  return platform::ToCp1251(platform::FromCp1251(text).toUpper());
}

// The projection kind of the "projection" key, or else of the "EPSG" key.
int ProjectionKindOf(const platform::IniFile& params) {
  if (const int projection = params.ReadInteger(kSection, "projection", 0); projection != 0)
    return projection;  // checked by SetProjKind
  const std::string epsg = Text(params, "EPSG");
  // Both 3857 and 3785 give the spherical Mercator kind; any other EPSG text, or an empty one,
  // throws.
  if (epsg == "3857" || epsg == "3785") return pkSphericalMercator;
  if (epsg == "3395") return pkEllipsoidalMercator;
  if (epsg == "28416") return pkGaussKrueger;
  throw EProjError::NotGiven();
}

std::string EpsgOfKind(int kind) {
  switch (kind) {
    case pkSphericalMercator: return "3857";
    case pkEllipsoidalMercator: return "3395";
    default: return "28416";
  }
}

std::string TitleOf(const platform::IniFile& params) {
  std::string title = Text(params, "name_ru");
  if (title.empty()) title = Text(params, "name");
  // Text that is valid UTF-8 with some multi-byte sequence is converted to Windows-1251; ASCII
  // text and text already in Windows-1251 are kept as they are.
  return IsMultiByteUtf8(title) ? platform::Utf8ToCp1251(title) : title;
}

}  // namespace

std::string MapFolderGUID(const platform::IniFile& params) { return UpperCase(Text(params, "GUID")); }

std::unique_ptr<TMapParams> ReadMapFolderParams(const platform::IniFile& params, bool allowLayers,
                                                const TViewPointConverter& viewToOwn) {
  auto map = std::make_unique<TMapParams>();
  // Written "asLayer " in the files; keys are trimmed.
  map->AsLayer = params.ReadBool(kSection, "asLayer", false);
  if (map->AsLayer && !allowLayers) throw EDontLoad();

  map->Title = TitleOf(params);
  map->AddURLBase(Text(params, "DefURLBase"));
  map->Version = Text(params, "Version");
  map->RequestHead = Text(params, "RequestHead");

  map->LevelMin = std::max(1, params.ReadInteger(kSection, "LevelMin", 1));
  map->LevelsCount = params.ReadInteger(kSection, "LevelsCount", 24);
  // LevelMin is at least 1 and then no more than LevelsCount: a LevelMin of 5 with a LevelsCount
  // of 3 gives 3.
  if (map->LevelsCount < map->LevelMin) map->LevelMin = map->LevelsCount;

  map->Xmin = Number(params, "Xmin", 0);
  map->Xmax = Number(params, "Xmax", 1);
  map->Ymin = Number(params, "Ymin", 0);
  map->Ymax = Number(params, "Ymax", 1);
  map->StartResolution = Number(params, "StartResolution", 0.00390625);
  map->InvertedY = params.ReadBool(kSection, "InvertedY", false);
  map->Ext = Text(params, "Ext");
  // Only the first dot is removed: ".png" becomes "png".
  if (const size_t dot = map->Ext.find('.'); dot != std::string::npos) map->Ext.erase(dot, 1);

  map->SetProjKind(ProjectionKindOf(params));
  // The EPSG text is rebuilt from the kind, so an EPSG key of 3785 is stored as "3857".
  map->EPSG = EpsgOfKind(map->ProjKind());
  map->LevelZeroGrid();  // refuses a folder whose tiles cannot be laid out

  map->viewXmin = Number(params, "viewXmin", 0);
  map->viewXmax = Number(params, "viewXmax", 0);
  map->viewYmin = Number(params, "viewYmin", 0);
  map->viewYmax = Number(params, "viewYmax", 0);
  // Converted only after the projection kind is set, and only when some view value is non-zero and
  // a converter was given.
  if (map->HasViewExtent() && viewToOwn) {
    viewToOwn(map->ProjKind(), map->viewXmin, map->viewYmin);
    viewToOwn(map->ProjKind(), map->viewXmax, map->viewYmax);
  }

  map->SetOutput(params.ReadInteger(kSection, "Output", 3));
  map->TileSize = params.ReadInteger(kSection, "TileSize", 256);
  map->GUID = MapFolderGUID(params);
  map->LastModifyUpdateEngine = params.ReadBool(kSection, "LastModifyUpdateEngine", true);
  return map;
}

std::string ReadScriptText(const std::filesystem::path& file) {
  // Read in binary mode so every CR byte reaches the loop below unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EProgramError("Не удалось прочитать файл " + file.string());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EProgramError("Не удалось прочитать файл " + file.string());

  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  size_t lineStart = 0;
  // CR LF counts as one line end and a lone CR or LF as one each, and a last line without an end
  // gets one: "a\nb\r\nc" becomes "a\r\nb\r\nc\r\n". An empty file gives an empty text.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    text.append(bytes, lineStart, i - lineStart);
    text += "\r\n";
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lineStart = i + 1;
  }
  if (lineStart < bytes.size()) {
    text.append(bytes, lineStart, std::string::npos);
    text += "\r\n";
  }
  return text;
}

bool IsMultiByteUtf8(std::string_view text) {
  bool multiByte = false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    char32_t code = lead;
    // 0xF0 to 0xF4 lead four-byte sequences and 0xE0 upward three-byte ones; the leads from 0xF5
    // that this branch takes are refused below. 0x80 to 0xC1 are continuation bytes or overlong
    // two-byte leads and refuse the text.
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0x80) {
      return false;
    }
    // A sequence cut off by the end of the text also refuses it.
    if (lead >= 0xF5 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, a valid two-byte sequence; E0 80 80 gives
      // 0, below 0x800, and is refused as overlong.
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    if (length > 1) multiByte = true;
    i += length;
  }
  return multiByte;
}

}  // namespace pv
