// The walk over a JPEG fragment's markers up to its frame header that the
// DICOM stand-in makes before DCMTK's own, which never ends on some markers.
#include "shims/dicom/jpeg_frame_header_walk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

namespace {

using murnel::JpegFragmentReachesFrameHeader;
using Bytes = std::vector<uint8_t>;

// Concatenates the parts in order, so each fragment can be written as a sequence of marker pieces.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kSoi = {0xFF, 0xD8};
// A COM marker whose length 0x0004 counts its own two length bytes plus the two bytes "hi", so the
// walk skips exactly four bytes after the marker.
const Bytes kComment = {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'};
// SOF0 of an 8 x 8 one-component picture of the given precision.
Bytes Frame(uint8_t precision) { return {0xFF, 0xC0, 0x00, 0x0B, precision, 0, 8, 0, 8, 1, 1, 0x11, 0}; }

TEST(JpegFrameHeaderWalk, FragmentsLeadingToTheirFrameHeaderPassAndOthersAreRefused) {
  // Kept whole so that one row can take its first seven bytes. Those bytes declare an 11-byte
  // segment but hold only five bytes after the marker.
  const Bytes frame = Frame(8);
  const struct {
    const char* what;
    Bytes bytes;
    // The rows show that the walk must begin with SOI and reach a frame header, either C0 or C3.
    // Precisions 8, 12 and 16 pass, while 0 and 17 are refused. A length of 1 is refused because
    // it cannot cover its own two bytes, and so is 0xFFF0 = 65520, which runs past the end of the
    // fragment.
    bool passes;
  } cases[] = {
      {"SOI, comment, frame", Join({kSoi, kComment, Frame(8)}), true},
      {"fill bytes before a marker", Join({kSoi, {0xFF, 0xFF}, kComment, Frame(12)}), true},
      {"lossless frame header", Join({kSoi, {0xFF, 0xC3, 0x00, 0x0B, 16, 0, 8, 0, 8, 1, 1, 0x11, 0}}), true},
      {"TEM before the frame", Join({kSoi, {0xFF, 0x01}, Frame(8)}), false},
      {"TEM in place of SOI", Join({{0xFF, 0x01}, Frame(8)}), false},
      {"no SOI", Join({kComment, Frame(8)}), false},
      {"scan before the frame", Join({kSoi, {0xFF, 0xDA, 0x00, 0x02}, Frame(8)}), false},
      {"restart marker before the frame", Join({kSoi, {0xFF, 0xD0}, Frame(8)}), false},
      {"second SOI", Join({kSoi, kSoi, Frame(8)}), false},
      {"reserved marker", Join({kSoi, {0xFF, 0x30}, Frame(8)}), false},
      {"bytes that are no marker", Join({kSoi, {0x12, 0x34, 0x56}, Frame(8)}), false},
      {"segment length below 2", Join({kSoi, {0xFF, 0xFE, 0x00, 0x01}, Frame(8)}), false},
      {"segment longer than the fragment", Join({kSoi, {0xFF, 0xE0, 0xFF, 0xF0, 0, 0}, Frame(8)}), false},
      {"frame header cut short", Join({kSoi, Bytes(frame.begin(), frame.begin() + 7)}), false},
      {"precision 0", Join({kSoi, Frame(0)}), false},
      {"precision 17", Join({kSoi, Frame(17)}), false},
      {"no frame header", Join({kSoi, kComment, kComment}), false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JpegFragmentReachesFrameHeader(c.bytes.data(), c.bytes.size()), c.passes) << c.what;
}

// Whole JPEG files from the fixtures are checked as single fragments.
TEST(JpegFrameHeaderWalk, EncodersJpegFilesPass) {
  for (const char* name : {"grey.jpg", "colour.jpg"}) {
    QFile file(QString::fromStdString(std::string(FIXTURES_DIR) + "/rasters/" + name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // QByteArray's size is signed, so it is cast to the size_t that the walk takes.
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(JpegFragmentReachesFrameHeader(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                               static_cast<size_t>(bytes.size())))
        << name;
  }
}

}  // namespace
