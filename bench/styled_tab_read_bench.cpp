// Opening MapInfo tables whose every region has its own pen and brush:
// 12 500, 25 000 and 50 000 squares, each with a pen and a brush colour no
// other has, as .MIF (a .TAB holds at most 255 of each), added as a layer
// with AddLayer against OGR reading the same file alone through its C API
// (every feature, its ring's points, its style string and its field as text).
// The layer finds each style by key among those read before it; the growth
// of its time from the smallest table to the largest shows whether that stays
// linear. GDAL writes the tables once per run. Before timing, both readings
// are compared region by region (vertex count, pen and brush colours, the
// field), and the layer must hold as many different pens and brushes as
// regions; those agreements are printed first. Then, per size, the
// like-for-like ratio AddLayer / OGR alone from reads in pairs, ours and
// OGR's back to back, which goes first alternating (the median of the pairs'
// ratios; see paired_timing.h), and how each side's time grows with the
// table; then the benchmark table, and beside it the ratios of its medians.
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/agreement.h"
#include "bench/gdal_features.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "kernel/model/styles/colors.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

namespace {

constexpr int kSizes[] = {12500, 25000, 50000};

// The i-th region's pen and brush colours (0xRRGGBB), each different.
int PenColour(int i) { return 0x010000 + i; }
int BrushColour(int i) { return 0xFFFFFF - i; }

std::string Hex(int colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", colour);
  return text;
}

// Writes the .MIF with GDAL's MapInfo driver; false when GDAL refuses.
bool WriteTable(const std::string& path, int regions) {
  GDALDriverH driver = GDALGetDriverByName("MapInfo File");
  if (!driver) return false;
  char** options = CSLSetNameValue(nullptr, "FORMAT", "MIF");
  GDALDatasetH ds = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, options);
  CSLDestroy(options);
  if (!ds) return false;
  char** layerOptions = CSLSetNameValue(nullptr, "BOUNDS", "0,0,1000000,1000000");
  layerOptions = CSLSetNameValue(layerOptions, "ENCODING", "CP1251");
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "styled", nullptr, wkbPolygon, layerOptions);
  CSLDestroy(layerOptions);
  bool written = layer != nullptr;
  OGRFieldDefnH field = OGR_Fld_Create("N", OFTInteger);
  written = written && OGR_L_CreateField(layer, field, FALSE) == OGRERR_NONE;
  OGR_Fld_Destroy(field);
  for (int i = 0; written && i < regions; ++i) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    const double x = (i % 500) * 100.0, y = (i / 500) * 100.0;
    OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
    OGR_G_AddPoint_2D(ring, x, y);
    OGR_G_AddPoint_2D(ring, x, y + 80);
    OGR_G_AddPoint_2D(ring, x + 80, y + 80);
    OGR_G_AddPoint_2D(ring, x + 80, y);
    OGR_G_AddPoint_2D(ring, x, y);
    OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
    OGR_G_AddGeometryDirectly(polygon, ring);
    OGR_F_SetGeometryDirectly(feature, polygon);
    const std::string style = "BRUSH(fc:" + Hex(BrushColour(i)) + ",bc:#ffffff,id:\"mapinfo-brush-2,ogr-brush-0\");" +
                              "PEN(w:1px,c:" + Hex(PenColour(i)) + ",id:\"mapinfo-pen-2,ogr-pen-0\")";
    OGR_F_SetStyleString(feature, style.c_str());
    OGR_F_SetFieldInteger(feature, 0, i);
    written = OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    OGR_F_Destroy(feature);
  }
  GDALClose(ds);
  return written;
}

const std::string& TablePath(int regions) {
  static QTemporaryDir dir;
  static std::map<int, std::string> paths;
  static const bool made = [] {
    GDALAllRegister();
    bool all = true;
    for (const int size : kSizes) {
      const std::string path = dir.filePath(QString("styled_%1.mif").arg(size)).toStdString();
      all = all && WriteTable(path, size);
      paths[size] = path;
    }
    return all;
  }();
  static const std::string none;
  return made ? paths[regions] : none;
}

// What either side reads of one region.
struct Region {
  int vertices = 0;
  std::string pen, brush, value;  // colours as "#rrggbb"
  bool operator==(const Region&) const = default;
};

// The colour after `tool` + "c:" or "fc:" in a style string.
std::string ColourIn(const char* style, const char* key) {
  const std::string s = style ? style : "";
  const size_t at = s.find(key);
  return at == std::string::npos ? std::string() : s.substr(at + std::strlen(key), 7);
}

// OGR alone: every feature, its ring's points, its style string and its
// field as text; the regions kept only when `regions` is given.
[[gnu::noinline]] long long OgrPass(const std::string& path, std::vector<Region>* regions) {
  const char* drivers[] = {"MapInfo File", nullptr};
  long long read = 0;
  std::vector<double> x, y;
  const bool opened = bench::ForEachGdalFeature(path, drivers, [&](OGRFeatureH feature) {
    Region region;
    if (OGRGeometryH polygon = OGR_F_GetGeometryRef(feature); polygon && OGR_G_GetGeometryCount(polygon) > 0) {
      OGRGeometryH ring = OGR_G_GetGeometryRef(polygon, 0);
      region.vertices = OGR_G_GetPointCount(ring);
      x.resize(static_cast<size_t>(region.vertices));
      y.resize(static_cast<size_t>(region.vertices));
      OGR_G_GetPoints(ring, x.data(), sizeof(double), y.data(), sizeof(double), nullptr, 0);
    }
    const char* style = OGR_F_GetStyleString(feature);
    region.value = OGR_F_GetFieldAsString(feature, 0);
    if (regions) {
      region.pen = ColourIn(style, "PEN(w:1px,c:");
      region.brush = ColourIn(style, "BRUSH(fc:");
      regions->push_back(std::move(region));
    }
    ++read;
  });
  return opened ? read : -1;
}

// A layer's colour (0x00BBGGRR) as "#rrggbb".
std::string WindowsHex(uint32_t windowsColour) {
  return Hex(static_cast<int>(polvex::SwapRedBlue(windowsColour)));
}

bool SidesAgreeOn(int size) {
  const std::string& path = TablePath(size);
  std::vector<Region> ogr;
  OgrPass(path, &ogr);
  std::vector<Region> ours;
  auto view = polvex::TMapView::CreateOnImage(nullptr, false);
  int32_t pens = 0, brushes = 0;
  if (polvex::AddLayer(*view, path)) {
    polvex::TLayer& layer = *view->LayerAt(0);
    for (const auto& object : layer.Content().objects) {
      Region region;
      region.vertices = object->parts.empty() ? 0 : static_cast<int>(object->parts[0].points.size());
      if (const polvex::TIdPen* pen = polvex::FindPen(layer, object->pen)) region.pen = WindowsHex(pen->color);
      if (const polvex::TIdBrush* brush = polvex::FindBrush(layer, object->brush)) region.brush = WindowsHex(brush->foreColor);
      region.value = object->values.empty() ? std::string() : object->values[0];
      ours.push_back(std::move(region));
    }
    pens = layer.Styles().pens.Count();
    brushes = layer.Styles().brushes.Count();
  }
  std::string difference;
  if (ours.size() != ogr.size() || ours.size() != static_cast<size_t>(size)) {
    difference = std::to_string(ours.size()) + " regions against " + std::to_string(ogr.size());
  } else if (pens < size || brushes < size) {
    difference = std::to_string(pens) + " pens and " + std::to_string(brushes) + " brushes";
  } else {
    const auto apart = std::mismatch(ours.begin(), ours.end(), ogr.begin());
    if (apart.first != ours.end())
      difference = "region " + std::to_string(apart.first - ours.begin()) + ": pen " + apart.first->pen + " brush " +
                   apart.first->brush + " against " + apart.second->pen + " " + apart.second->brush;
  }
  return bench::Agree(std::to_string(size) + " regions, each with the vertices, pen and brush colours and value OGR "
                          "reads, and as many different pens and brushes in the layer",
                      difference.empty(), difference);
}

bool SidesAgree() {
  bool all = true;
  for (const int size : kSizes) all = SidesAgreeOn(size) && all;
  return all;
}

// The layer's side: a view made, the table added as a layer, the view
// released; false when the table was not read whole.
bool AddLayerOnce(const std::string& path, int regions) {
  auto view = polvex::TMapView::CreateOnImage(nullptr, false);
  return polvex::AddLayer(*view, path) && view->LayerAt(0)->Content().objects.size() == static_cast<size_t>(regions);
}

void BM_StyledAddLayer(benchmark::State& state) {
  const int regions = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!AddLayerOnce(TablePath(regions), regions)) state.SkipWithError("table not read");
}

void BM_StyledOgrAlone(benchmark::State& state) {
  const int regions = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (OgrPass(TablePath(regions), nullptr) != regions) state.SkipWithError("table not read");
}

BENCHMARK(BM_StyledAddLayer)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_StyledOgrAlone)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Each size's like-for-like ratio from reads in pairs; then how each side's
// time grows from the smallest table to the largest (4 for a linear cost).
void PrintPairedFigures() {
  std::map<int, bench::PairedFigures> figures;
  for (const int size : kSizes) {
    const std::string& path = TablePath(size);
    const std::optional<bench::PairedFigures> paired = bench::TimeCallsInPairs(
        [&] { return AddLayerOnce(path, size); }, [&] { return OgrPass(path, nullptr) == size; }, 15);
    bench::PrintLikeForLike(std::to_string(size) + " regions with their own styles, AddLayer / OGR alone", paired);
    if (!paired) return;
    figures[size] = *paired;
  }
  const bench::PairedFigures &least = figures[kSizes[0]], &most = figures[kSizes[2]];
  std::printf("growth from %d to %d regions (4.00 is linear): AddLayer %.2f, OGR alone %.2f; ratio to OGR %.3f -> %.3f\n",
              kSizes[0], kSizes[2], most.ours / least.ours, most.baseline / least.baseline,
              least.ratio, most.ratio);
}

}  // namespace

int main(int argc, char** argv) {
  // The figures beside compare the medians of 5 interleaved rounds.
  bench::InterleavedArguments args(argc, argv, 5);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), SidesAgree, PrintPairedFigures,
                                              [](const bench::RatioReporter& r) {
    for (const int size : kSizes)
      bench::PrintBeside(r, std::to_string(size) + " regions with their own styles, AddLayer / OGR alone",
                         "BM_StyledAddLayer/" + std::to_string(size), "BM_StyledOgrAlone/" + std::to_string(size));
  });
}
