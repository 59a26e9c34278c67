/*
 * Tests a layer's mapped geometry store: a file next to the layer's table, with the same stem and
 * a .mpp extension, laid out as an 8-byte header, a 56-byte record per part, and then every part's
 * vertices as 16-byte pairs. WriteCopy maps it copy-on-write (mode 1) or read-write (mode 0), so
 * that the parts' vertex arrays become borrowed windows into the file; FileMapping unmaps it and
 * maps it again. The fixture's two lines hold their own vertices, which differ from kStoreParts,
 * so a test can tell store vertices from own ones. Bad, short or cut stores, and windows onto
 * other stores, must end unmapped with a message, not a crash.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "draw_fixture.h"
#include "geometry_store_fixture.h"
#include "kernel/codecs/byte_image.h"
#include "kernel/model/store/record_images.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/model/objects/part_boxes.h"
#include "layer_fixture.h"

namespace polvex {
namespace {

using Bytes = std::vector<uint8_t>;
using Points = std::vector<TPointD>;

// The message the store reports when its file is missing, too short, malformed or cut; tests
// compare the last message with it.
constexpr char kDiskProblem[] = "Error | Проблемы с памятью на диске";
// The message reported when mapping is asked for before any store was opened, or when the layer's
// parts no longer match the store's records.
constexpr char kViewProblem[] = "Error | Проблемы с памятью для проекции файла";

using testing::StoreBytes;

// Two parts with five vertices in all. With 56-byte records they make a 200-byte store, and the
// second part's vertices start at 8 + 2 * 56 + 3 * 16.
const std::vector<Points> kStoreParts = {{{100, 200}, {110, 200}, {110, 210}}, {{-5, -6}, {-7, -8}}};

class GeometryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // The table lives in the temporary folder, so its store, roads.mpp, is written next to it.
    layer = testing::NewEmptyLayer(counter, nullptr, (folder.path() + "/roads.tab").toStdString());
    const Points first = {{0, 0}, {1, 0}, {1, 1}}, second = {{5, 5}, {6, 6}};
    lineA = CreateObjFromPoints(*layer, first.data(), 3, FT_POLYLINE, 0);
    lineB = CreateObjFromPoints(*layer, second.data(), 2, FT_POLYLINE, 0);
    // The tests expect lineA's part to take the first record and lineB's the second; this
    // assertion guards that the ids keep that order.
    ASSERT_GT(lineB, lineA);
  }
  std::string StorePath(const char* name = "roads") const {
    return (folder.path() + "/" + name + ".mpp").toStdString();
  }
  void WriteStore(const Bytes& bytes, const char* name = "roads") {
    std::ofstream out(StorePath(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadStore(const char* name = "roads") const {
    std::ifstream in(StorePath(name), std::ios::binary);
    // Reads the whole file, or gives an empty vector when the file does not exist.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The id must name an object in the layer, since the looked-up object is dereferenced directly.
  TPartM& Part(int32_t id, size_t index) { return layer->GetObjById(id)->parts[index]; }
  // Returns a copy. A copy of a window owns its vertices, as the VertexArray test shows, so the
  // result stays valid after unmapping.
  TVertexArray PointsOf(int32_t id, size_t index = 0) { return Part(id, index).points; }
  void ExpectStoreVertices() {
    EXPECT_EQ(layer->Content().geometryStore.mapped, 1);
    EXPECT_EQ(PointsOf(lineA), kStoreParts[0]);
    EXPECT_EQ(PointsOf(lineB), kStoreParts[1]);
    EXPECT_TRUE(Part(lineA, 0).points.IsBorrowed());
  }
  // After a failed map or a cut, the last message must name the problem, and both parts must hold
  // arrays of their own again.
  void ExpectUnmappedAfter(const char* message) {
    EXPECT_EQ(testing::LastMessage(), message);
    EXPECT_EQ(layer->Content().geometryStore.mapped, 0);
    EXPECT_FALSE(Part(lineA, 0).points.IsBorrowed());
    EXPECT_FALSE(Part(lineB, 0).points.IsBorrowed());
  }

  QTemporaryDir folder;
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  int32_t lineA = 0, lineB = 0;
};

// Only the last extension is replaced: a dot in a folder name stays, and a name without an
// extension gains one.
TEST(GeometryStoreName, ReplacesTheExtensionOfTheFileOnly) {
  EXPECT_EQ(GeometryStoreName("C:\\maps\\roads.tab"), "C:\\maps\\roads.mpp");
  EXPECT_EQ(GeometryStoreName("/data/v1.2/roads"), "/data/v1.2/roads.mpp");
  EXPECT_EQ(GeometryStoreName("a.b.shp"), "a.b.mpp");
}

TEST_F(GeometryStore, CopyOnWriteShowsTheStoreAndKeepsTheFile) {
  const Bytes stored = StoreBytes(kStoreParts, {0, 1});
  ASSERT_EQ(stored.size(), 200u);  // 8 + 2 * 56 + 5 * 16
  WriteStore(stored);

  // Mode 1 maps copy-on-write: edits show in the parts but never reach the file.
  WriteCopy(*layer, 1);
  ExpectStoreVertices();
  EXPECT_EQ(Part(lineB, 0).hole, 1);
  EXPECT_EQ(Part(lineA, 0).box.xmax, 110);
  // With the store's vertices in place, the layer's extent is no longer empty.
  EXPECT_EQ(layer->Bounds().extentEmpty, 0);

  // The shift edits in place through the window. The count does not change, so the part stays
  // borrowed, and copy-on-write keeps the file as it was.
  ASSERT_EQ(ShiftObj(*layer, lineA, 1, 2), 1);
  EXPECT_EQ(PointsOf(lineA), (Points{{101, 202}, {111, 202}, {111, 212}}));
  EXPECT_TRUE(Part(lineA, 0).points.IsBorrowed());
  EXPECT_EQ(ReadStore(), stored);

  // Unmapping leaves the parts without vertices and the extent empty; the parts' own vertices from
  // before mapping do not come back.
  FileMapping(*layer, 0);
  EXPECT_EQ(layer->Content().geometryStore.mapped, 0);
  EXPECT_EQ(layer->Bounds().extentEmpty, 1);
  EXPECT_TRUE(PointsOf(lineA).empty());
  // Mapping again rereads the unchanged file, so the earlier shift is gone.
  FileMapping(*layer, 1);
  ExpectStoreVertices();
  EXPECT_EQ(ReadStore(), stored);
}

TEST_F(GeometryStore, ReadWriteEditsReachTheFile) {
  const Bytes stored = StoreBytes(kStoreParts, {0, 0});
  WriteStore(stored);
  // A read-write request after copy-on-write switches the mode of the store that is already open.
  WriteCopy(*layer, 1);
  WriteCopy(*layer, 0);
  ExpectStoreVertices();
  EXPECT_EQ(layer->Content().geometryStore.copyOnWrite, 0);

  ASSERT_EQ(ShiftObj(*layer, lineB, 10, 0), 1);
  // The hole flag is set straight on the part; it reaches the file only when the store unmaps, as
  // checked below.
  Part(lineB, 0).hole = 1;
  const Bytes edited = ReadStore();
  ASSERT_EQ(edited.size(), stored.size());
  // lineB's vertices follow the header, both records, and lineA's three vertices.
  const size_t secondVertices = 8 + 2 * 56 + 3 * 16;
  // The shift by (10, 0) reached the file: the first x goes from -5 to 5, the second x from -7 to
  // 3, and the second y stays -8.
  EXPECT_EQ(GetF64(edited, secondVertices), 5);
  EXPECT_EQ(GetF64(edited, secondVertices + 16), 3);
  EXPECT_EQ(GetF64(edited, secondVertices + 24), -8);

  // Hole flag and box go back to the record on unmapping; count and the other words stay.
  FileMapping(*layer, 0);
  // Record words as read here: the count at offset 0, the hole flag at 16, xmin at 24 and xmax at
  // 40.
  const Bytes unmapped = ReadStore();
  const size_t secondRecord = 8 + 56;
  EXPECT_EQ(GetI32(unmapped, secondRecord), 2);
  EXPECT_EQ(GetI32(unmapped, secondRecord + 16), 1);
  // The box written back matches the shifted vertices, with x running from 3 to 5.
  EXPECT_EQ(GetF64(unmapped, secondRecord + 24), 3);   // xmin
  EXPECT_EQ(GetF64(unmapped, secondRecord + 40), 5);   // xmax
  // The 8-byte header is untouched.
  EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 8, unmapped.begin()));
}

TEST_F(GeometryStore, FirstReadWriteRequestMapsANeverMappedLayer) {
  WriteStore(StoreBytes(kStoreParts, {0, 0}));
  // A read-write request on a never-mapped layer opens and maps the store in one call, which
  // FileMapping alone does not do.
  WriteCopy(*layer, 0);
  ExpectStoreVertices();
  ASSERT_EQ(ShiftObj(*layer, lineA, 0, 1), 1);
  // lineA's first y, at offset 8 of its first vertex, went from 200 to 201 in the file.
  EXPECT_EQ(GetF64(ReadStore(), 8 + 2 * 56 + 8), 201);
}

TEST_F(GeometryStore, BadStoresAreReportedAndLeaveTheLayerUnmapped) {
  Bytes negativeCount = StoreBytes(kStoreParts, {0, 0});
  // Only the second record's count is made negative; the file size stays consistent.
  PutI32(negativeCount, 8 + 56, -2);
  const Bytes whole = StoreBytes(kStoreParts, {0, 0});
  struct Case {
    const char* what;
    bool write;
    Bytes bytes;
  };
  const Case cases[] = {
      {"missing", false, {}},
      {"one byte short", true, Bytes(whole.begin(), whole.end() - 1)},
      {"records cut off", true, Bytes(whole.begin(), whole.begin() + 100)},
      {"empty", true, {}},
      {"negative count", true, negativeCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no file, so only the bytes written by that case are seen.
    std::remove(StorePath().c_str());
    if (c.write) WriteStore(c.bytes);
    WriteCopy(*layer, 1);
    ExpectUnmappedAfter(kDiskProblem);
    // The parts keep the vertices they were created with, so a failed map does not empty them.
    EXPECT_EQ(PointsOf(lineA), (Points{{0, 0}, {1, 0}, {1, 1}}));
    // A failed copy-on-write request leaves the mode flag at 0.
    EXPECT_EQ(layer->Content().geometryStore.copyOnWrite, 0);
  }
}

TEST_F(GeometryStore, MappingBeforeAnyStoreWasOpenedIsReported) {
  WriteStore(StoreBytes(kStoreParts, {0, 0}));
  // The file exists, but no WriteCopy opened it, so FileMapping reports the view message.
  FileMapping(*layer, 1);
  ExpectUnmappedAfter(kViewProblem);
}

TEST_F(GeometryStore, MappingAgainChecksTheObjectsAgainstTheStore) {
  WriteStore(StoreBytes(kStoreParts, {0, 0}));
  WriteCopy(*layer, 1);
  FileMapping(*layer, 0);
  const Points third = {{9, 9}, {8, 8}};
  // The store still has two records while the layer now has three parts, so mapping again is
  // refused.
  CreateObjFromPoints(*layer, third.data(), 2, FT_POLYLINE, 0);  // a third part the store lacks
  FileMapping(*layer, 1);
  ExpectUnmappedAfter(kViewProblem);
  // The refusal also closes the store file.
  EXPECT_FALSE(layer->Content().geometryStore.file.IsOpen());
}

// A store that lacks records for the layer's last parts is found out only
// after the parts before them were pointed into it: each gets back its own
// vertices, hole flag and box, or no vertices where it had none.
TEST_F(GeometryStore, AStoreShortOfRecordsGivesThePartsBackWhatTheyHeld) {
  // The store holds two records while the layer gets three parts below, so the shortage shows only
  // after lineA and lineB were pointed into the store.
  WriteStore(StoreBytes(kStoreParts, {0, 1}));
  const Points own = {{9, 9}, {8, 8}};
  const int32_t lineC = CreateObjFromPoints(*layer, own.data(), 2, FT_POLYLINE, 0);
  Part(lineA, 0).hole = 1;
  // Own values set before mapping, so the test can check that they come back instead of the
  // store's hole flag and box.
  Part(lineA, 0).box = {-1, -2, 3, 4};
  const TVertexArray ownA = PointsOf(lineA), ownB = PointsOf(lineB);
  const TRectD boxB = Part(lineB, 0).box;

  WriteCopy(*layer, 1);
  ExpectUnmappedAfter(kDiskProblem);
  EXPECT_EQ(PointsOf(lineA), ownA);
  EXPECT_EQ(Part(lineA, 0).hole, 1);
  EXPECT_EQ(Part(lineA, 0).box.ymax, 4);
  EXPECT_EQ(PointsOf(lineB), ownB);
  // lineB's own flag was 0 while its record says 1; the own value is what comes back.
  EXPECT_EQ(Part(lineB, 0).hole, 0);
  EXPECT_EQ(Part(lineB, 0).box.xmax, boxB.xmax);
  EXPECT_EQ(PointsOf(lineC), own);

  // Parts that left the store hold nothing, and keep an edited flag.
  ASSERT_NE(layer->ExtractObj(lineC), nullptr);
  WriteCopy(*layer, 1);
  FileMapping(*layer, 0);
  // An edit made while unmapped, which must survive the refused remap.
  Part(lineA, 0).hole = 1;
  const int32_t lineD = CreateObjFromPoints(*layer, own.data(), 2, FT_POLYLINE, 0);
  // lineD brings the count back to three parts against two records, so mapping is refused with the
  // view message.
  FileMapping(*layer, 1);
  ExpectUnmappedAfter(kViewProblem);
  EXPECT_TRUE(PointsOf(lineA).empty());
  EXPECT_EQ(Part(lineA, 0).hole, 1);
  EXPECT_TRUE(PointsOf(lineB).empty());
  // lineB keeps the hole flag of 1 it took from its record at the last mapping.
  EXPECT_EQ(Part(lineB, 0).hole, 1);
  EXPECT_EQ(PointsOf(lineD), own);
}

// A store rewritten for fewer parts than it had when last mapped: its
// vertices start after its own records, not where they started before.
TEST_F(GeometryStore, AStoreRewrittenForFewerPartsMapsFromWhereItsRecordsEnd) {
  WriteStore(StoreBytes(kStoreParts, {0, 0}));
  WriteCopy(*layer, 1);
  FileMapping(*layer, 0);
  ASSERT_NE(layer->ExtractObj(lineB), nullptr);
  Points longer;
  for (int i = 0; i < 10; ++i) longer.push_back({double(i), -double(i)});
  // One record with ten vertices: they begin at 8 + 56, not at 8 + 2 * 56 where the old two-record
  // store had them.
  WriteStore(StoreBytes({longer}, {1}));
  FileMapping(*layer, 1);
  EXPECT_EQ(layer->Content().geometryStore.mapped, 1);
  EXPECT_EQ(PointsOf(lineA), longer);
  EXPECT_EQ(Part(lineA, 0).hole, 1);
}

// Bytes after the last vertex are left alone, however many there are.
TEST_F(GeometryStore, BytesAfterTheVerticesAreIgnored) {
  // Trailing zeros: one byte, one record's worth, and forty records' worth.
  for (const size_t extra : {size_t{1}, size_t{56}, size_t{56 * 40}}) {
    SCOPED_TRACE(extra);
    // Closed first, so each round opens the rewritten file from the start.
    CloseGeometryStore(*layer);
    Bytes stored = StoreBytes(kStoreParts, {0, 1});
    stored.resize(stored.size() + extra, 0);
    WriteStore(stored);
    WriteCopy(*layer, 0);
    ExpectStoreVertices();
    EXPECT_EQ(Part(lineB, 0).hole, 1);
    // Changed while mapped read-write, then read back from the file at lineB's xmin offset, 8 + 56
    // + 24.
    Part(lineB, 0).box.xmin = -50;
    FileMapping(*layer, 0);
    EXPECT_EQ(GetF64(ReadStore(), 8 + 56 + 24), -50);
  }
}

TEST_F(GeometryStore, PartsLeaveTheStoreWithoutTouchingIt) {
  const Bytes stored = StoreBytes(kStoreParts, {0, 0});
  WriteStore(stored);
  WriteCopy(*layer, 1);
  const Points longer = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  // Four vertices on a three-vertex part give it an own array, and the store is not written.
  ASSERT_EQ(SetVertexObj(*layer, lineA, 0, longer.data(), 4), 1);
  EXPECT_FALSE(Part(lineA, 0).points.IsBorrowed());
  Part(lineB, 0).points.push_back({0, 0});  // a count change copies the store's vertices first
  EXPECT_EQ(PointsOf(lineB), (Points{{-5, -6}, {-7, -8}, {0, 0}}));
  EXPECT_FALSE(Part(lineB, 0).points.IsBorrowed());
  std::unique_ptr<TFeatureM> taken = layer->ExtractObj(lineA);

  // Unmapping takes back only borrowed windows, so lineB's three own vertices remain.
  FileMapping(*layer, 0);
  EXPECT_EQ(PointsOf(lineB).size(), 3u);  // own arrays are kept
  // Freeing and destroying the layer must leave the extracted part's own vertices and the file
  // untouched.
  layer->FreeLay();
  layer.reset();
  EXPECT_EQ(taken->parts[0].points, longer);
  EXPECT_EQ(ReadStore(), stored);
}

TEST_F(GeometryStore, APartTakenOutOfTheLayerKeepsItsVerticesValid) {
  WriteStore(StoreBytes(kStoreParts, {0, 0}));
  WriteCopy(*layer, 0);
  // Extracted while its part still borrows the read-write store's vertices.
  std::unique_ptr<TFeatureM> taken = layer->ExtractObj(lineB);
  layer.reset();  // unmaps and closes the store
  // The vertices still read the same after the layer and its store are gone.
  EXPECT_EQ(taken->parts[0].points, kStoreParts[1]);
}

// A read-write store finds the record of every window it gives back, also
// where parts without vertices share where their vertices would start with the
// next part or lie after the last vertex.
TEST_F(GeometryStore, ReadWriteGivesHoleFlagsAndBoxesBackToTheirOwnRecords) {
  struct Case {
    const char* what;
    std::vector<Points> parts;
  };
  const Case cases[] = {
      {"first part without vertices", {{}, kStoreParts[1]}},
      {"last part without vertices", {kStoreParts[0], {}}},
      {"no part with vertices", {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseGeometryStore(*layer);
    // Each round writes records for both lines, but one or both parts have no vertices.
    WriteStore(StoreBytes(c.parts, {0, 0}));
    WriteCopy(*layer, 0);
    ASSERT_EQ(layer->Content().geometryStore.mapped, 1);
    const int32_t ids[] = {lineA, lineB};
    for (size_t i = 0; i < 2; ++i) {
      TPartM& part = Part(ids[i], 0);
      // Once mapped read-write, even a part with no vertices counts as borrowed.
      EXPECT_TRUE(part.points.IsBorrowed());
      EXPECT_EQ(part.points, c.parts[i]);
      part.hole = 1;
      // The boxes get different xmin values, 100 and 101, so a flag or box written to the wrong
      // record would show.
      part.box = {100.0 + double(i), 0, 200, 10};
    }
    FileMapping(*layer, 0);
    const Bytes unmapped = ReadStore();
    for (size_t i = 0; i < 2; ++i) {
      // Record i sits after the 8-byte header and i earlier 56-byte records.
      const size_t record = 8 + i * 56;
      // The counts stay as stored, including 0 for an empty part.
      EXPECT_EQ(GetI32(unmapped, record), static_cast<int32_t>(c.parts[i].size()));
      EXPECT_EQ(GetI32(unmapped, record + 16), 1);
      EXPECT_EQ(GetF64(unmapped, record + 24), 100.0 + double(i));
    }
  }
}

// Unmapping takes back this store's windows only: a window onto another
// layer's store and an own array stay, and neither reaches this store's file.
TEST_F(GeometryStore, UnmappingTakesBackOnlyTheStoresOwnWindows) {
  // A second layer with its own store, rivers.mpp: one record of three vertices, while its created
  // line has two.
  auto rivers = testing::NewEmptyLayer(counter, nullptr, (folder.path() + "/rivers.tab").toStdString());
  const Points riverCreated = {{50, 50}, {60, 60}}, riverStored = {{70, 70}, {71, 71}, {72, 72}};
  const int32_t river = CreateObjFromPoints(*rivers, riverCreated.data(), 2, FT_POLYLINE, 0);
  const Bytes riverStore = StoreBytes({riverStored}, {0});
  WriteStore(riverStore, "rivers");
  const Bytes stored = StoreBytes(kStoreParts, {0, 0});
  WriteStore(stored);
  WriteCopy(*layer, 0);
  WriteCopy(*rivers, 0);
  ASSERT_EQ(rivers->Content().geometryStore.mapped, 1);

  TPartM& riverPart = rivers->GetObjById(river)->parts[0];
  // lineB now holds a window onto the rivers store; the moved-from river part is refilled below.
  Part(lineB, 0).points = std::move(riverPart.points);
  // A hole flag on a part whose array is no longer this store's window; the file comparison below
  // shows it is not written.
  Part(lineB, 0).hole = 1;
  const Points own = {{3, 3}, {4, 4}};
  const int32_t lineC = CreateObjFromPoints(*layer, own.data(), 2, FT_POLYLINE, 0);

  FileMapping(*layer, 0);
  // lineA's window was taken back, leaving an empty own array.
  EXPECT_TRUE(PointsOf(lineA).empty());
  EXPECT_FALSE(Part(lineA, 0).points.IsBorrowed());
  // lineB's window onto rivers stays borrowed and still reads the stored vertices.
  EXPECT_TRUE(Part(lineB, 0).points.IsBorrowed());
  EXPECT_EQ(PointsOf(lineB), riverStored);
  EXPECT_EQ(PointsOf(lineC), own);
  // Nothing reached roads.mpp, not even lineB's hole flag.
  EXPECT_EQ(ReadStore(), stored);

  riverPart.points = std::move(Part(lineB, 0).points);  // back before its store unmaps
  FileMapping(*rivers, 0);
  // The rivers store took back its own window when it unmapped.
  EXPECT_TRUE(riverPart.points.empty());
  // The store was mapped read-write, but no vertex changed, so the rivers file stays as written.
  EXPECT_EQ(ReadStore("rivers"), riverStore);
}

// One byte handed from one process to the other; false when the other end is gone.
bool SendByte(int fd) { return ::write(fd, "x", 1) == 1; }
// Blocks until a byte arrives; a closed pipe reads 0 bytes, which gives false.
bool AwaitByte(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// What the child process does with its layer once another process has cut the
// store it maps: draw the layer, or unmap the store (a read-write store then
// writes its records back).
enum class AfterCut { Draw, Unmap };

// The child's exit code: 0 when the store was mapped and drawn while whole and
// then unmapped, with the disk message, leaving the parts without vertices.
int UseStoreCutByParent(TLayer& layer, int32_t mode, AfterCut use, int toParent, int fromParent) {
  QImage image = testing::BlueSurface();
  platform::Canvas canvas(&image);
  testing::AttachSurface(layer, image, canvas);
  WriteCopy(layer, mode);
  // This draw runs while the store is whole, so it reads every vertex through the mapping.
  layer.Draw();
  if (layer.Content().geometryStore.mapped != 1) return 2;
  // Tells the parent the store is mapped, then waits until the parent has cut the file.
  if (!SendByte(toParent) || !AwaitByte(fromParent)) return 3;
  // After the cut, either a draw or an unmap must find it and unmap the store with the disk
  // message.
  if (use == AfterCut::Draw) layer.Draw();
  if (use == AfterCut::Unmap) FileMapping(layer, 0);
  if (layer.Content().geometryStore.mapped != 0) return 4;
  if (testing::LastMessage() != kDiskProblem) return 5;
  // Each object here has a single part, which must be left without vertices.
  for (const auto& object : layer.Content().objects)
    if (!object->parts[0].points.empty()) return 6;
  return 0;
}

TEST_F(GeometryStore, AStoreCutByAnotherProcessIsUnmappedInsteadOfKillingTheProgram) {
  struct Case {
    const char* what;
    int32_t mode;
    AfterCut use;
  };
  const Case cases[] = {
      {"copy-on-write, drawn", 1, AfterCut::Draw},
      {"read-write, drawn", 0, AfterCut::Draw},
      {"read-write, unmapped", 0, AfterCut::Unmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteStore(StoreBytes(kStoreParts, {0, 0}));
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);
      // The child's messages in a log of its own, so that only they are read.
      ::setenv("PV_MESSAGES", (folder.path() + "/child-messages.txt").toLocal8Bit().constData(), 1);
      ::_exit(UseStoreCutByParent(*layer, c.mode, c.use, toParent[1], toChild[0]));
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    if (AwaitByte(toParent[0])) {  // mapped: cut the store, then let the child go on
      // Cut to zero bytes, so every page the child maps is lost.
      EXPECT_EQ(::truncate(StorePath().c_str(), 0), 0);
      SendByte(toChild[1]);
    }
    ::close(toParent[0]);
    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by SIGBUS is reported by its signal number, since it has no exit code.
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(VertexArray, CopiesOwnAndCountChangesLeaveTheWindow) {
  // The backing vector outlives the window, so the window's memory stays valid for the whole test.
  auto backing = std::make_shared<std::vector<TPointD>>(Points{{1, 1}, {2, 2}, {3, 3}});
  TVertexArray window = TVertexArray::Window(backing->data(), 3);
  // Copying a window gives an own array, not a second window.
  TVertexArray copy = window;
  EXPECT_FALSE(copy.IsBorrowed());
  window[1].x = 20;  // in place: through the window
  EXPECT_EQ((*backing)[1].x, 20);
  EXPECT_EQ(copy[1].x, 2);
  // Erasing changes the count, so the window turns into an own array holding the current values, x
  // 20 included; the backing keeps its three points.
  window.erase(window.begin());
  EXPECT_FALSE(window.IsBorrowed());
  EXPECT_EQ(window, (Points{{20, 2}, {3, 3}}));
  EXPECT_EQ(backing->size(), 3u);
  // Later inserts change only the own array.
  window.insert(window.begin() + 1, {7, 7});
  EXPECT_EQ(window, (Points{{20, 2}, {7, 7}, {3, 3}}));
}

}  // namespace
}  // namespace polvex
