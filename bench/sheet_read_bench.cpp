// Reading every cell of a sheet of 12 columns (100 000 rows as xlsx and csv;
// 65 000 as xls, the most its format holds rounded down) by the program's
// sheet reader, against OGR's XLSX, XLS and CSV drivers reading the same
// files in the same run. The files are made once into a temporary folder.
// Before timing, both readers' cells are compared: the same header, the same
// rows, each cell the same text or the same number (our reader writes numbers
// with a decimal comma, OGR with a point); those agreements are printed
// first. Then, per format, the like-for-like ratios our reader / OGR, timed
// in pairs, ours and OGR's back to back, which goes first alternating (the
// median of the pairs' ratios; see paired_timing.h):
// - the first read in a fresh process, as a user meets it: the program runs
//   itself again as a child for one read of one side (see first_run.h), and
//   OGR's side registers GDAL's drivers first, as such a process must;
// - the repeated read in this process.
// Then the benchmark table, and beside it the ratios of its medians.
#include "app/spreadsheets/sheet_reader.h"
#include "bench/agreement.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString& SheetFolder() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/pv-sheet-bench-XXXXXX"));
  static const bool made = [] {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, xlwt, openpyxl
out = sys.argv[1]
header = ["c%d" % i for i in range(12)]
def row(r):
    return [r, "name %d" % r, r * 0.5, 93 + r / 1e5, 56 - r / 1e5, "text", r % 7, r * 3, "x", 1.25, r, "last"]
with open(out + "/sheet.csv", "w", encoding="utf-8") as f:
    f.write(";".join(header) + "\n")
    for r in range(100000):
        f.write(";".join(str(v) for v in row(r)) + "\n")
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("data")
sheet.append(header)
for r in range(100000):
    sheet.append(row(r))
book.save(out + "/sheet.xlsx")
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("data")
for c, v in enumerate(header):
    sheet.write(0, c, v)
for r in range(65000):
    for c, v in enumerate(row(r)):
        sheet.write(r + 1, c, v)
book.save(out + "/sheet.xls")
)"),
                                                      folder.path()});
    python.waitForFinished(600000);
    return python.exitCode() == 0;
  }();
  static const QString path = made ? folder.path() : QString();
  return path;
}

QString SheetFile(const char* suffix) { return SheetFolder() + QStringLiteral("/sheet.") + QLatin1String(suffix); }

// One pass of each reader over the file: the total length of the cells' texts,
// or nothing when the file cannot be read. Kept out of line so that a profiler
// can count each reader's own work.
[[gnu::noinline]] std::optional<long long> OurPass(const QString& path, QString& error) {
  const auto sheet = pv::ReadFirstSheet(path, error);
  if (!sheet) return std::nullopt;
  long long length = 0;
  for (int row = 1; row <= 100001; ++row)
    for (int column = 1; column <= 12; ++column) length += sheet->CellView(row, column).size();
  return length;
}

// GDAL's drivers registered, and the first row of every sheet taken as its
// header: GDAL 3.6 asks that of its XLSX and XLS drivers by configuration
// options, of its CSV driver by an open option (see OpenWithOgr).
void RegisterOgrDrivers() {
  GDALAllRegister();
  CPLSetConfigOption("OGR_XLSX_HEADERS", "FORCE");
  CPLSetConfigOption("OGR_XLS_HEADERS", "FORCE");
}

GDALDatasetH OpenWithOgr(const char* path) {
  const char* const csvOptions[] = {"HEADERS=YES", nullptr};
  const bool csv = QByteArray(path).toLower().endsWith(".csv");
  return GDALOpenEx(path, GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, csv ? csvOptions : nullptr, nullptr);
}

[[gnu::noinline]] std::optional<long long> OgrPass(const char* path) {
  GDALDatasetH dataset = OpenWithOgr(path);
  if (!dataset) return std::nullopt;
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  long long length = 0;
  OGR_L_ResetReading(layer);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    const int fields = OGR_F_GetFieldCount(feature);
    for (int i = 0; i < fields; ++i) length += static_cast<long long>(std::strlen(OGR_F_GetFieldAsString(feature, i)));
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return length;
}

// A sheet's header and data rows as texts.
struct Cells {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

constexpr int kColumns = 12;

std::optional<Cells> OurCells(const QString& path, QString& error) {
  const auto sheet = pv::ReadFirstSheet(path, error);
  if (!sheet) return std::nullopt;
  auto rowAt = [&](int row) {
    std::vector<std::string> cells;
    bool any = false;
    for (int column = 1; column <= kColumns; ++column) {
      cells.push_back(sheet->CellView(row, column).toString().toStdString());
      any |= !cells.back().empty();
    }
    return any ? cells : std::vector<std::string>{};
  };
  Cells cells{rowAt(1), {}};
  for (int row = 2;; ++row) {
    std::vector<std::string> values = rowAt(row);
    if (values.empty()) break;
    cells.rows.push_back(std::move(values));
  }
  return cells;
}

std::optional<Cells> OgrCells(const char* path) {
  GDALDatasetH dataset = OpenWithOgr(path);
  if (!dataset) return std::nullopt;
  OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  Cells cells;
  for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i)
    cells.header.emplace_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
  OGR_L_ResetReading(layer);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    std::vector<std::string> values;
    for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i)
      values.emplace_back(OGR_F_IsFieldSetAndNotNull(feature, i) ? OGR_F_GetFieldAsString(feature, i) : "");
    cells.rows.push_back(std::move(values));
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return cells;
}

// The same text, or texts of the same number whatever the decimal separator.
bool SameValue(std::string a, std::string b) {
  if (a == b) return true;
  std::replace(a.begin(), a.end(), ',', '.');
  std::replace(b.begin(), b.end(), ',', '.');
  char *endA = nullptr, *endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
  if (a.empty() || b.empty() || *endA != '\0' || *endB != '\0') return false;
  return std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y));
}

// Where two readings part, or nothing when they agree.
std::optional<std::string> FirstDifference(const Cells& ours, const Cells& ogr) {
  if (ours.header != ogr.header) return "headers differ";
  if (ours.rows.size() != ogr.rows.size())
    return std::to_string(ours.rows.size()) + " rows against " + std::to_string(ogr.rows.size());
  for (size_t row = 0; row < ours.rows.size(); ++row) {
    if (ours.rows[row].size() != ogr.rows[row].size()) return "row " + std::to_string(row + 2) + " has other columns";
    for (size_t column = 0; column < ours.rows[row].size(); ++column)
      if (!SameValue(ours.rows[row][column], ogr.rows[row][column]))
        return "row " + std::to_string(row + 2) + ", column " + std::to_string(column + 1) + ": \"" +
               ours.rows[row][column] + "\" against \"" + ogr.rows[row][column] + "\"";
  }
  return std::nullopt;
}

bool SidesAgree() {
  RegisterOgrDrivers();
  bool agreed = true;
  for (const char* suffix : {"xlsx", "xls", "csv"}) {
    QString error;
    const auto ours = OurCells(SheetFile(suffix), error);
    const auto ogr = OgrCells(QFile::encodeName(SheetFile(suffix)).constData());
    std::optional<std::string> difference;
    if (!ours) difference = "our reader: " + error.toStdString();
    else if (!ogr) difference = "OGR cannot open the file";
    else difference = FirstDifference(*ours, *ogr);
    const std::string what = std::string(suffix) + ": " +
                             (ours ? std::to_string(ours->rows.size()) : std::string("no")) + " rows of " +
                             std::to_string(kColumns) + " cells, every value the same";
    agreed &= bench::Agree(what, !difference, difference.value_or(""));
  }
  return agreed;
}

void OurReader(benchmark::State& state, const char* suffix) {
  const QString path = SheetFile(suffix);
  for (auto _ : state) {
    QString error;
    const auto length = OurPass(path, error);
    if (!length) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
    benchmark::DoNotOptimize(*length);
  }
}

void OgrReader(benchmark::State& state, const char* suffix) {
  RegisterOgrDrivers();
  const QByteArray path = QFile::encodeName(SheetFile(suffix));
  for (auto _ : state) {
    const auto length = OgrPass(path.constData());
    if (!length) {
      state.SkipWithError("OGR cannot open the file");
      break;
    }
    benchmark::DoNotOptimize(*length);
  }
}

// Five rounds of a second's passes per side, their median kept.
#define PV_SHEET_BENCH(reader, format)                                                                   \
  BENCHMARK_CAPTURE(reader, format, #format)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5) \
      ->ReportAggregatesOnly(true)->UseRealTime()
PV_SHEET_BENCH(OurReader, xlsx);
PV_SHEET_BENCH(OgrReader, xlsx);
PV_SHEET_BENCH(OurReader, xls);
PV_SHEET_BENCH(OgrReader, xls);
PV_SHEET_BENCH(OurReader, csv);
PV_SHEET_BENCH(OgrReader, csv);

// One read in a fresh child: "ours" or "ogr", the file as argument.
int RunFirstRead(int argc, char** argv, const bench::FirstRunRequest& request) {
  if (request.args.size() != 1) return 1;
  return bench::AnswerFirstRunWithGui(argc, argv, [&] {
    const QString path = QString::fromStdString(request.args[0]);
    return bench::SecondsOf([&] {
      if (request.name == "ours") {
        QString error;
        return OurPass(path, error).has_value();
      }
      RegisterOgrDrivers();
      return OgrPass(QFile::encodeName(path).constData()).has_value();
    });
  });
}

void PrintPairedRatios() {
  for (const char* format : {"xlsx", "xls", "csv"}) {
    const QString path = SheetFile(format);
    const std::string file = path.toStdString();
    const QByteArray encoded = QFile::encodeName(path);
    bench::PrintLikeForLike(std::string(format) + " first read in a fresh process, our reader / OGR",
                            bench::PairFirstRuns({"ours", {file}}, {"ogr", {file}}, 7));
    bench::PrintLikeForLike(std::string(format) + " repeated read, our reader / OGR",
                            bench::TimeCallsInPairs(
                                [&] {
                                  QString error;
                                  return OurPass(path, error).has_value();
                                },
                                [&] { return OgrPass(encoded.constData()).has_value(); }, 9));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstRead(argc, argv, *request);
  return bench::RunBenchmarksLikeForLikeFirst(argc, argv, SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    for (const char* format : {"xlsx", "xls", "csv"})
      bench::PrintBeside(reporter, std::string(format) + " repeated read, our reader / OGR",
                         std::string("OurReader/") + format + "/", std::string("OgrReader/") + format + "/");
  });
}
