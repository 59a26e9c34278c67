// Reading every cell of a sheet of 12 columns (100 000 rows as xlsx and csv;
// 65 000 as xls, the most its format holds rounded down) by the program's
// sheet reader, against OGR's XLSX, XLS and CSV drivers reading the same
// files in the same run. The files are made once into a temporary folder.
#include "app/sheet_reader.h"
#include "bench/ratio_reporter.h"

#include <gdal.h>
#include <ogr_api.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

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

[[gnu::noinline]] std::optional<long long> OgrPass(const char* path) {
  const char* const options[] = {"HEADERS=FORCE", nullptr};
  GDALDatasetH dataset = GDALOpenEx(path, GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options, nullptr);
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
  GDALAllRegister();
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

BENCHMARK_CAPTURE(OurReader, xlsx, "xlsx")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(OgrReader, xlsx, "xlsx")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(OurReader, xls, "xls")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(OgrReader, xls, "xls")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(OurReader, csv, "csv")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(OgrReader, csv, "csv")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
    for (const char* format : {"xlsx", "xls", "csv"}) {
      const auto ours = reporter.Time(std::string("OurReader/") + format + "/");
      const auto ogr = reporter.Time(std::string("OgrReader/") + format + "/");
      if (ours && ogr && *ogr > 0) std::printf("ratio %s our reader/OGR: %.3f\n", format, *ours / *ogr);
    }
  });
}
