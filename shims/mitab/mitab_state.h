#pragma once
// What a table handle and a feature handle hold inside the library: the GDAL
// dataset and layer of a table, and a feature taken apart into parts and
// styles (read) or collected from the calls (written).
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_geometry.h>
#include <ogr_srs_api.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/model/projection/tab_proj_record.h"

namespace mitab {

// The projection record as the interface passes it, laid out as the kernel reads it.
using ProjRecord = polvex::TTabProjRecord;

struct ParsedStyles;

// How the text handed out of a table was read.
struct TextReadings {
  int utf8Values = 0;     // of undeclared text, valid UTF-8 with letters beyond ASCII
  int cp1251Values = 0;   // of undeclared text, other bytes beyond ASCII, taken as Windows-1251
  int lackingLetters = 0; // letters Windows-1251 lacks, handed out as '?'
};

struct Table {
  GDALDatasetH dataset = nullptr;
  OGRLayerH layer = nullptr;
  bool writing = false;
  bool utf8 = false;  // GDAL gives and takes the layer's strings as UTF-8
  TextReadings readings;
  // Writing: the layer is made at the first projection or field call.
  std::string layerName;
  std::string bounds;  // "west,south,east,north"
  // Reading: the feature fetched ahead by next_feature_id.
  OGRFeatureH pending = nullptr;
  // Reading: the features the count read (GDAL counts only by reading them),
  // in order and not yet handed out; whole while the table's first one is
  // still among them, and up to the table's end once readToEnd.
  std::deque<OGRFeatureH> readAhead;
  bool readAheadWhole = false;
  bool readToEnd = false;
  bool readingStarted = false;  // next_feature_id was called
  int handedOut = 0;            // features next_feature_id gave since it started from the first
  std::unique_ptr<ParsedStyles> parsedStyles;  // made at the first feature read
  ProjRecord proj;
  std::string coordSys;
  std::string projDefinition;  // the last one handed out
  std::string text;  // the last name handed out
};

struct Style {
  bool hasPen = false, hasBrush = false, hasSymbol = false, hasLabel = false;
  int penWidth = 0, penPattern = 0, penColor = 0;
  int brushFore = 0, brushBack = 0, brushPattern = 0, brushTransparent = 0;
  int symbolNo = 0, symbolSize = 0, symbolColor = 0;
  double symbolAngle = 0;
  int symbolKind = 1;  // 1 MapInfo symbol, 2 font symbol, 3 picture
  std::string font;  // UTF-8
  int fontStyle = 0;
  std::string text;  // UTF-8 with real line breaks
  double textAngle = 0, textHeight = 0, textWidth = 0;
  int textFore = 0, textBack = 0, justification = 0, spacing = 0, lineType = 0;
};

// The styles of features read so far, by their style string: a table's
// features mostly share a few styles, and each is taken apart only once.
struct ParsedStyles {
  static constexpr size_t kMost = 256;  // further styles are taken apart each time
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, Style, TextHash, std::equal_to<>> byText;
};

// A part's vertices: its own (written parts, points) or those of a line or
// ring of the GDAL feature read, which the part borrows while the feature lives.
struct Ring {
  std::vector<double> x, y;
  bool interior = false;
  int member = 0;  // in a collection: the type of the member it belongs to (7, 5 or 10)
  const OGRSimpleCurve* borrowed = nullptr;
  size_t borrowedCount = 0;

  size_t Count() const { return borrowed ? borrowedCount : x.size(); }
  double X(size_t i) const { return borrowed ? borrowed->getX(static_cast<int>(i)) : x[i]; }
  double Y(size_t i) const { return borrowed ? borrowed->getY(static_cast<int>(i)) : y[i]; }
  // Copies borrowed vertices into the part's own.
  void Own();
  // The first `most` vertices (or all, when fewer) as x, y pairs into `xy`; how many.
  size_t CopyPairs(double* xy, size_t most) const;
};

struct Feature {
  Table* table = nullptr;
  OGRFeatureH feature = nullptr;  // reading: the GDAL feature; writing: made by write_feature
  int type = 0;
  std::vector<Ring> parts;
  Style style;
  std::vector<std::string> values;  // writing, Windows-1251
  std::vector<bool> valueSet;
  std::string text;  // the last text handed out
};

// Registers GDAL once and keeps its messages off stderr.
void EnsureGdal();
void ClearError();
void SetError(int number, const std::string& message);

std::string ToUtf8(const std::string& cp1251);
std::string ToCp1251(const std::string& utf8);
// A text of the table as GDAL gives it, in Windows-1251: GDAL's UTF-8 when
// the table declares its character set; otherwise the table's own bytes,
// read as UTF-8 when they are valid UTF-8 and as Windows-1251 when not.
// Counted in the table's readings.
std::string TableText(Table& table, std::string_view text);
// 0xRRGGBB from "#rrggbb"; 0 when malformed.
int ParseColor(const char* text);
std::string ColorText(int color);

// The feature's geometry taken apart into parts, its type from geometry and style.
void SplitGeometry(Feature& f, OGRGeometryH geometry);
int FeatureTypeOf(OGRGeometryH geometry, const Style& style);
OGRGeometryH BuildGeometry(const Feature& f);
// Gives every part its own vertices, before the GDAL feature goes.
void OwnParts(Feature& f);

void ParseStyle(const char* styleString, Style& style);
// A collection's style with the pen and brush its members have by default.
void GiveMemberDefaults(Style& style);
std::string BuildStyle(int type, const Style& style);

// The record from the layer's spatial reference and its CoordSys text.
void FillProjRecord(Table& table, OGRSpatialReferenceH srs);
// A spatial reference for the record; null for plain coordinates.
OGRSpatialReferenceH SpatialRefOf(const ProjRecord& record);

// The number of features of a table being read. Those not yet handed out are
// read once and kept for next_feature_id to hand out.
int CountFeatures(Table& table);
// The table's next feature (its first when fromStart), taken from those read
// ahead while there are any; null after the last.
OGRFeatureH NextFeature(Table& table, bool fromStart);
// Releases the features read ahead and not handed out.
void DropReadAhead(Table& table);
// Reads the features not yet read ahead up to the table's end, for
// next_feature_id to hand out.
void ReadRestAhead(Table& table);

// Makes the layer of a table being written; false when GDAL refuses.
bool EnsureLayer(Table& table, OGRSpatialReferenceH srs);

}  // namespace mitab
