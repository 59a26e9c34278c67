// A 4000 x 3000 JPEG as a raster layer: opening it against libjpeg decoding the
// same file with the same settings, and drawing it into a 2000 x 1600 bitmap
// at 1:1, 1:4 (shrunk) and 4:1 (enlarged) against QPainter::drawImage with the
// same rectangles and render hints. Before timing, the opened picture is
// compared with libjpeg's and each drawing with QPainter's, pixel for pixel,
// and those agreements are printed first. Then the like-for-like ratios (ours
// / plain), timed in pairs, ours and the plain side back to back, which goes
// first alternating (the median of the pairs' ratios; see paired_timing.h):
// - opening, first in a fresh process as a user meets it (the program runs
//   itself again as a child for one opening of one side; see first_run.h),
//   then repeated in this process;
// - each drawing, repeated (a redraw of the opened layer).
// Then the benchmark table, and beside it the ratios of its medians.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/agreement.h"
#include "bench/first_run.h"
#include "bench/paired_timing.h"
#include "bench/ratio_reporter.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_reshape.h"
#include "platform/canvas.h"

namespace {

constexpr int kPictureWidth = 4000, kPictureHeight = 3000, kWidth = 2000, kHeight = 1600;

// A photo-like picture: smooth colour gradients with some noise.
const std::string& JpegFile() {
  static QTemporaryDir dir;
  static const std::string file = [] {
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < kPictureHeight; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < kPictureWidth; ++x)
        row[x] = qRgb(std::clamp(x * 255 / kPictureWidth + noise(rng), 0, 255),
                      std::clamp(y * 255 / kPictureHeight + noise(rng), 0, 255), (x ^ y) & 255);
    }
    const QString path = dir.filePath("photo.jpg");
    picture.save(path, "JPEG", 90);
    return path.toStdString();
  }();
  return file;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The baseline: the file's bytes decoded by libjpeg with the kernel's settings.
QImage LibjpegDecode(const std::string& file) {
  QFile in(QString::fromStdString(file));
  if (!in.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = in.readAll();
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
  jpeg_create_decompress(&info);
  QImage image;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

// One opening of the file as a raster layer, the layer released with it;
// false when it did not open.
bool OpenOnce(const std::string& file) {
  int32_t counter = 0;
  polvex::TLayer layer(nullptr, file, counter);
  if (!layer.OpenLay(false)) return false;
  benchmark::DoNotOptimize(layer.Raster().picture.constBits());
  return true;
}

// One decoding by libjpeg, the picture released with it; false when it failed.
bool DecodeOnce(const std::string& file) {
  const QImage image = LibjpegDecode(file);
  benchmark::DoNotOptimize(image.constBits());
  return !image.isNull();
}

void OpenRasterLayer(benchmark::State& state) {
  const std::string& file = JpegFile();
  for (auto _ : state)
    if (!OpenOnce(file)) state.SkipWithError("the raster did not open");
}

void LibjpegDecodeFile(benchmark::State& state) {
  const std::string& file = JpegFile();
  for (auto _ : state)
    if (!DecodeOnce(file)) state.SkipWithError("libjpeg did not decode the file");
}

// One opening in a fresh child: "ours" or "libjpeg", the file as argument.
int RunFirstOpening(int argc, char** argv, const bench::FirstRunRequest& request) {
  if (request.args.size() != 1) return 1;
  return bench::AnswerFirstRunWithGui(argc, argv, [&] {
    const std::string& file = request.args[0];
    return bench::SecondsOf([&] { return request.name == "ours" ? OpenOnce(file) : DecodeOnce(file); });
  });
}

// Keeps what the layer asked the canvas to stretch, for the baseline.
class KeepingCanvas : public platform::Canvas {
 public:
  using Canvas::Canvas;
  bool StretchImage(const QRect& t, const QImage& picture, const QRect& s, bool alphaBlend) override {
    target = t;
    source = s;
    return Canvas::StretchImage(t, picture, s, alphaBlend);
  }
  QRect target, source;
};

// The views of the three cases: scale k and the pixel of map point (0, 0).
struct ViewCase {
  double k, x0, y0;
};
constexpr ViewCase kCases[] = {{1, -1000, 2300}, {0.25, 500, 1175}, {4, -7000, 6800}};

struct DrawScene {
  int32_t counter = 0;
  std::unique_ptr<polvex::TLayer> layer;
  QImage image{kWidth, kHeight, QImage::Format_RGB32};
  KeepingCanvas canvas{&image};
};

DrawScene& SceneFor(int which) {
  static DrawScene scenes[3];
  DrawScene& s = scenes[which];
  if (!s.layer) {
    s.layer = std::make_unique<polvex::TLayer>(nullptr, JpegFile(), s.counter);
    s.layer->OpenLay(false);
    polvex::TLayerDrawContext context;
    context.canvas = &s.canvas;
    context.pixels = &s.image;
    context.transform.k = kCases[which].k;
    context.transform.x0 = kCases[which].x0;
    context.transform.y0 = kCases[which].y0;
    context.surfaceWidth = kWidth;
    context.surfaceHeight = kHeight;
    context.clientRect = {0, 0, kWidth, kHeight};
    s.layer->SetDrawContext(context);
    s.layer->Draw();  // the rectangles the baseline uses
    s.canvas.Flush();  // the baseline's painter cannot begin while the canvas paints
  }
  return s;
}

void DrawLayer(DrawScene& s) {
  s.image.fill(Qt::white);
  s.layer->Draw();
  s.canvas.Flush();
}

void DrawPlain(DrawScene& s, QImage& image) {
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(s.canvas.target, s.layer->Raster().picture, s.canvas.source);
}

void DrawRasterLayer(benchmark::State& state) {
  DrawScene& s = SceneFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawLayer(s);
    benchmark::DoNotOptimize(s.image.constBits());
  }
}

void PlainDrawImage(benchmark::State& state) {
  DrawScene& s = SceneFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawPlain(s, s.image);
    benchmark::DoNotOptimize(s.image.constBits());
  }
}

bool SidesAgree() {
  int32_t counter = 0;
  polvex::TLayer layer(nullptr, JpegFile(), counter);
  bool agreed = layer.OpenLay(false) && bench::AgreeOnPixels("the opened raster and libjpeg's decoding",
                                                               layer.Raster().picture, LibjpegDecode(JpegFile()));
  const char* names[] = {"drawn at 1:1", "drawn at 1:4", "drawn at 4:1"};
  for (int which = 0; which < 3; ++which) {
    DrawScene& s = SceneFor(which);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    DrawLayer(s);
    DrawPlain(s, plain);
    agreed &= bench::AgreeOnPixels(names[which], s.image, plain);
  }
  return agreed;
}

constexpr const char* kCaseNames[] = {"drawing at 1:1", "drawing at 1:4", "drawing at 4:1"};

void PrintPairedRatios() {
  const std::string& file = JpegFile();
  bench::PrintLikeForLike("opening a 4000 x 3000 JPEG, first in a fresh process, ours / libjpeg",
                          bench::PairFirstRuns({"ours", {file}}, {"libjpeg", {file}}, 9));
  bench::PrintLikeForLike("opening a 4000 x 3000 JPEG, repeated, ours / libjpeg",
                          bench::TimeCallsInPairs([&] { return OpenOnce(file); }, [&] { return DecodeOnce(file); }, 15));
  for (int which = 0; which < 3; ++which) {
    DrawScene& s = SceneFor(which);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    bench::PrintLikeForLike(std::string(kCaseNames[which]) + ", ours / QPainter::drawImage",
                            bench::TimeCallsInPairs([&] { DrawLayer(s); }, [&] { DrawPlain(s, plain); }, 31));
  }
}

BENCHMARK(OpenRasterLayer)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(LibjpegDecodeFile)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(DrawRasterLayer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(0.1);
BENCHMARK(PlainDrawImage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(0.1);

}  // namespace

int main(int argc, char** argv) {
  if (const auto request = bench::FirstRunAsked(argc, argv)) return RunFirstOpening(argc, argv, *request);
  // The figures beside compare the medians of 15 interleaved runs.
  bench::InterleavedArguments args(argc, argv, 15);
  return bench::RunBenchmarksLikeForLikeFirst(args.Count(), args.Values(), SidesAgree, PrintPairedRatios,
                                              [](const bench::RatioReporter& reporter) {
    bench::PrintBeside(reporter, "opening a 4000 x 3000 JPEG, ours / libjpeg", "OpenRasterLayer", "LibjpegDecodeFile");
    for (int which = 0; which < 3; ++which)
      bench::PrintBeside(reporter, std::string(kCaseNames[which]) + ", ours / QPainter::drawImage",
                         "DrawRasterLayer/" + std::to_string(which), "PlainDrawImage/" + std::to_string(which));
  });
}
