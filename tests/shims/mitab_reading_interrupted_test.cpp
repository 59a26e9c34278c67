// Whatever the caller does in the middle of a table's reading (counts, starts
// again, asks for the fields, the projection or a feature by its number,
// closes the table), it gets every feature once, in order, with everything it
// holds, exactly as a reading that counted first. A damaged table reports its
// damage at the feature where GDAL meets it, and a count gives as many
// features as the reading does.
#include "shims/mitab/mitab_cdecl.h"

#include <gdal.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <ogr_api.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "shims/gdal_handles.h"
#include "support/file_bytes.h"

namespace {

std::string TableFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/tables/" + name; }

// Pens, brushes and symbols of several colours and patterns, as GDAL writes them.
std::string StyleOf(int index, int kind) {
  // Colours cycle every five features, so index 7 takes "#0000ff" and index 12 takes the same
  // colour again.
  static const char* const colours[] = {"#ff0000", "#00ff00", "#0000ff", "#808080", "#804000"};
  const std::string colour = colours[index % 5];
  // Pen width cycles 1 to 3 px and the pen pattern id cycles 2 to 5. For example, index 5 gives
  // "w:3px" and "mapinfo-pen-3".
  const std::string pen = "PEN(w:" + std::to_string(1 + index % 3) + "px,c:" + colour + ",id:\"mapinfo-pen-" +
                          std::to_string(2 + index % 4) + ",ogr-pen-0\")";
  // A region (kind 0) carries a brush and a pen joined by ';', as an OGR style string allows. The
  // brush pattern id cycles 2 to 7.
  if (kind == 0)
    return "BRUSH(fc:" + colour + ",bc:#ffffff,id:\"mapinfo-brush-" + std::to_string(2 + index % 6) +
           ",ogr-brush-0\");" + pen;
  // A line (kind 1) has only the pen.
  if (kind == 1) return pen;
  // A point's symbol id cycles 32 to 41 and its size 8 to 12 pt.
  if (kind == 2) return "SYMBOL(id:\"mapinfo-sym-" + std::to_string(32 + index % 10) + ",ogr-sym-0\",c:" + colour +
                        ",s:" + std::to_string(8 + index % 5) + "pt)";
  // Any other kind, which is 3 as WriteTable uses it, becomes a label with Cyrillic text, an angle
  // of index % 90 and a height of 2 to 4 g.
  return "LABEL(t:\"Надпись " + std::to_string(index) + "\",a:" + std::to_string(index % 90) + ",s:" +
         std::to_string(2 + index % 3) + "g,c:" + colour + ",f:\"Arial\")";
}

// A region with a hole, a line, a symbol and a text in turn, every tenth
// vertex count larger, spread over a grid.
std::string WktOf(int index, int kind) {
  std::ostringstream wkt;
  // The grid has 40 columns 100 units apart, so index 41 lands at x=100, y=100.
  const double x = (index % 40) * 100.0, y = (index / 40) * 100.0;
  // Every tenth index gets 40 extra vertices; the others get 0 to 6. So index 20 gets 40 and index
  // 13 gets 6.
  const int extra = index % 10 == 0 ? 40 : index % 7;
  if (kind == 0) {
    // The outer ring opens and closes at (x, y). Its extra vertices run just below the bottom
    // edge, each 0.01 lower than the last, so no two coincide. The second ring, a square from 10
    // to 20, is the hole.
    wkt << "POLYGON((" << x << ' ' << y;
    for (int v = 1; v <= extra; ++v) wkt << ',' << x + v * 0.5 << ' ' << y - v * 0.01;
    wkt << ',' << x + 60 << ' ' << y << ',' << x + 60 << ' ' << y + 60 << ',' << x << ' ' << y + 60 << ',' << x << ' '
        << y << "),(" << x + 10 << ' ' << y + 10 << ',' << x + 20 << ' ' << y + 10 << ',' << x + 20 << ' ' << y + 20
        << ',' << x + 10 << ' ' << y + 10 << "))";
  } else if (kind == 1) {
    // The line has extra+1 further vertices, zigzagging 5 units in y.
    wkt << "LINESTRING(" << x << ' ' << y;
    for (int v = 1; v <= extra + 1; ++v) wkt << ',' << x + v * 3 << ' ' << y + (v % 2) * 5;
    wkt << ')';
  } else {
    // Kinds 2 and 3 are both points; only their styles tell symbol from text apart.
    wkt << "POINT(" << x + 5 << ' ' << y + 5 << ')';
  }
  return wkt.str();
}

// Writes a table of `count` features with GDAL's MapInfo driver; false when GDAL refuses.
bool WriteTable(const std::string& path, bool mif, int count) {
  // Drivers must be registered before GDALGetDriverByName can find the MapInfo driver.
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("MapInfo File");
  // FORMAT chooses between a MIF/MID pair and the TAB file set.
  char** options = CSLSetNameValue(nullptr, "FORMAT", mif ? "MIF" : "TAB");
  shim_test::Dataset dataset(GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, options));
  CSLDestroy(options);
  if (!dataset) return false;
  // The bounds hold every feature written. At 700 features the largest x is 3900 + 41*3 = 4023 and
  // the largest y is 1700 + 60, both inside 10000.
  char** layerOptions = CSLSetNameValue(nullptr, "BOUNDS", "-1000,-1000,10000,10000");
  // CP1251 lets the Cyrillic names and label texts be stored.
  layerOptions = CSLSetNameValue(layerOptions, "ENCODING", "CP1251");
  OGRLayerH layer = GDALDatasetCreateLayer(dataset.get(), "many", nullptr, wkbUnknown, layerOptions);
  CSLDestroy(layerOptions);
  if (!layer) return false;
  const struct {
    const char* name;
    OGRFieldType type;
    int width, precision;
  } fields[] = {{"NAME", OFTString, 30, 0}, {"N", OFTInteger, 0, 0}, {"D", OFTReal, 12, 3}};
  for (const auto& field : fields) {
    OGRFieldDefnH defn = OGR_Fld_Create(field.name, field.type);
    OGR_Fld_SetWidth(defn, field.width);
    OGR_Fld_SetPrecision(defn, field.precision);
    // FALSE asks for the field exactly as defined. The definition is destroyed whether or not
    // creation succeeded.
    const bool made = OGR_L_CreateField(layer, defn, FALSE) == OGRERR_NONE;
    OGR_Fld_Destroy(defn);
    if (!made) return false;
  }
  bool written = true;
  // The loop stops at the first failed parse or write, and `written` carries that failure out.
  for (int i = 0; written && i < count; ++i) {
    const int kind = i % 4;
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    const std::string wkt = WktOf(i, kind);
    // OGR_G_CreateFromWkt advances the pointer it is given, which forces a non-const char*. The
    // std::string itself stays as built.
    char* text = const_cast<char*>(wkt.c_str());
    OGRGeometryH geometry = nullptr;
    written = OGR_G_CreateFromWkt(&text, nullptr, &geometry) == OGRERR_NONE;
    // The feature takes ownership of the geometry, so it is not destroyed separately. If the parse
    // failed, the geometry is null.
    OGR_F_SetGeometryDirectly(feature, geometry);
    OGR_F_SetStyleString(feature, StyleOf(i, kind).c_str());
    OGR_F_SetFieldString(feature, 0, ("Участок № " + std::to_string(i)).c_str());
    // The integer field spans negative and positive values: i=0 gives -300 and i=699 gives 4593.
    OGR_F_SetFieldInteger(feature, 1, i * 7 - 300);
    // Multiples of 1.125 are exact in binary and need at most three decimals, so precision 3 keeps
    // them whole; i=3 gives 3.375.
    OGR_F_SetFieldDouble(feature, 2, i * 1.125);
    // The layer does not take the feature, so it is destroyed after each write.
    written = written && OGR_L_CreateFeature(layer, feature) == OGRERR_NONE;
    OGR_F_Destroy(feature);
  }
  return written;
}

// Everything a feature read holds, as text, its number first.
std::string Describe(mitab_handle table, int id, int fields) {
  // An unreadable feature still yields a line with its number, so a comparison shows where reading
  // went wrong.
  mitab_feature f = mitab_c_read_feature(table, id);
  if (!f) return std::to_string(id) + " unreadable";
  std::ostringstream out;
  // Seventeen significant digits make any change in a double visible in the text.
  out.precision(17);
  out << id << " type " << mitab_c_get_type(f) << " pen " << mitab_c_get_pen_width(f) << ','
      << mitab_c_get_pen_pattern(f) << ',' << mitab_c_get_pen_color(f) << " brush " << mitab_c_get_brush_fgcolor(f)
      << ',' << mitab_c_get_brush_bgcolor(f) << ',' << mitab_c_get_brush_pattern(f) << ','
      << mitab_c_get_brush_transparent(f) << " symbol " << mitab_c_get_symbol_no(f) << ','
      << mitab_c_get_symbol_size(f) << ',' << mitab_c_get_symbol_color(f) << ',' << mitab_c_get_symbol_angle(f)
      << " font " << mitab_c_get_font(f) << ',' << mitab_c_get_font_style(f) << " text " << mitab_c_get_text(f)
      << ',' << mitab_c_get_text_angle(f) << ',' << mitab_c_get_text_height(f) << ','
      << mitab_c_get_text_fgcolor(f) << ',' << mitab_c_get_text_justification(f);
  for (int part = 0; part < mitab_c_get_parts(f); ++part) {
    out << " part" << (mitab_c_is_interior_ring(f, part) ? " hole" : "") << ':';
    for (int v = 0; v < mitab_c_get_vertex_count(f, part); ++v)
      out << ' ' << mitab_c_get_vertex_x(f, part, v) << ' ' << mitab_c_get_vertex_y(f, part, v);
  }
  for (int field = 0; field < fields; ++field)
    out << " | " << mitab_c_get_field_as_string(f, field);
  mitab_c_destroy_feature(f);
  return out.str();
}

// Each field's name, type, width and precision, joined into one string that serves as a reference
// for the fields call.
std::string FieldsOf(mitab_handle table) {
  std::string fields;
  for (int k = 0; k < mitab_c_get_field_count(table); ++k)
    fields += std::string(mitab_c_get_field_name(table, k)) + ' ' + std::to_string(mitab_c_get_field_type(table, k)) +
              ' ' + std::to_string(mitab_c_get_field_width(table, k)) + ' ' +
              std::to_string(mitab_c_get_field_precision(table, k)) + ';';
  return fields;
}

// What the caller does once a number of features has been given.
enum class Call { kNothing, kCount, kStartAgain, kFields, kProjection, kFirstByNumber, kClose };

struct Reading {
  std::vector<std::string> features;
  std::string answer;  // what the call in the middle answered
  int count = -1;      // counted after the reading (not when closed in the middle)
};

// Features are read in order, and the chosen call is made once `after` features have been given.
// `given` keeps rising after a restart, so with after=2 the restart happens once and the later
// features count 3, 4 and onward. An `after` of 0 never triggers.
Reading Read(const std::string& path, Call call, int after) {
  Reading reading;
  mitab_handle table = mitab_c_open(path.c_str());
  if (!table) return reading;
  const int fields = mitab_c_get_field_count(table);
  int given = 0;
  // `id` advances at the bottom of the loop. The restart case uses `continue` to skip that
  // advance, because it has already fetched the first id again.
  for (int id = mitab_c_next_feature_id(table, -1); id != -1;) {
    reading.features.push_back(Describe(table, id, fields));
    if (++given == after) {
      switch (call) {
        case Call::kNothing: break;
        case Call::kCount: reading.answer = std::to_string(mitab_c_get_feature_count(table)); break;
        case Call::kStartAgain:
          reading.features.clear();
          id = mitab_c_next_feature_id(table, -1);
          continue;
        case Call::kFields: reading.answer = FieldsOf(table); break;
        case Call::kProjection: reading.answer = mitab_c_get_proj_definition(table); break;
        case Call::kFirstByNumber:
          // Each description starts with its feature number and a space, so std::stoi parses "5
          // type ..." as 5.
          reading.answer = Describe(table, std::stoi(reading.features.front()), fields);
          break;
        // Closing returns at once. `count` stays -1 and `features` holds only the first `after`
        // entries.
        case Call::kClose: mitab_c_close(table); return reading;
      }
    }
    id = mitab_c_next_feature_id(table, id);
  }
  // The count is taken after the reading has run to its end.
  reading.count = mitab_c_get_feature_count(table);
  mitab_c_close(table);
  return reading;
}

// The reading that counts first: every feature read before the first is handed out.
std::vector<std::string> ReadCountedFirst(const std::string& path) {
  std::vector<std::string> features;
  mitab_handle table = mitab_c_open(path.c_str());
  if (!table) return features;
  // Counting before any feature is read is the reference order the other readings must match.
  const int count = mitab_c_get_feature_count(table);
  const int fields = mitab_c_get_field_count(table);
  for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id))
    features.push_back(Describe(table, id, fields));
  // The count taken first must equal the number of features the reading then gives.
  EXPECT_EQ(count, static_cast<int>(features.size()));
  mitab_c_close(table);
  return features;
}

// Each test's output goes to its own temporary directory, which QTemporaryDir removes when the
// fixture is destroyed.
class MitabReadingInterrupted : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(MitabReadingInterrupted, EveryFeatureOnceInOrderWhateverIsCalledMeanwhile) {
  ASSERT_TRUE(WriteTable(Out("many.tab"), false, 700));
  ASSERT_TRUE(WriteTable(Out("many.mif"), true, 700));
  ASSERT_TRUE(WriteTable(Out("one.tab"), false, 1));
  // An empty table has total 0, so `places` stays empty and only the do-nothing reading runs on
  // it.
  ASSERT_TRUE(WriteTable(Out("none.tab"), false, 0));
  const std::string tables[] = {Out("many.tab"),  Out("many.mif"),         Out("one.tab"),
                                Out("none.tab"), TableFixture("gk7.tab"), TableFixture("gk7.mif")};
  const struct {
    const char* what;
    Call call;
  } calls[] = {{"nothing", Call::kNothing},
               {"a count", Call::kCount},
               {"a reading from the first again", Call::kStartAgain},
               {"the fields", Call::kFields},
               {"the projection", Call::kProjection},
               {"the first feature by its number", Call::kFirstByNumber},
               {"closing", Call::kClose}};
  for (const std::string& path : tables) {
    SCOPED_TRACE(path);
    const std::vector<std::string> whole = ReadCountedFirst(path);
    const int total = static_cast<int>(whole.size());
    mitab_handle table = mitab_c_open(path.c_str());
    ASSERT_NE(table, nullptr);
    // The reference fields and projection come from a fresh table that has not been read.
    const std::string fields = FieldsOf(table), projection = mitab_c_get_proj_definition(table);
    mitab_c_close(table);
    // After the first feature, inside the first batches, far on, and after the last.
    std::vector<int> places;
    // Places past the total or repeated are dropped. A 700-feature table gets {1, 2, 40, 333,
    // 700}, and one.tab gets only {1}.
    for (const int after : {1, 2, 40, 333, total})
      if (after > 0 && after <= total && std::find(places.begin(), places.end(), after) == places.end())
        places.push_back(after);
    for (const auto& c : calls) {
      // kNothing runs once with after 0, which never triggers, so it is a plain reading.
      for (const int after : c.call == Call::kNothing ? std::vector<int>{0} : places) {
        SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(after));
        const Reading reading = Read(path, c.call, after);
        if (c.call == Call::kClose) {
          EXPECT_EQ(reading.features, std::vector<std::string>(whole.begin(), whole.begin() + after));
          continue;
        }
        EXPECT_EQ(reading.features, whole);
        EXPECT_EQ(reading.count, total);
        // Starting again and doing nothing expect an empty answer.
        const std::string expected = c.call == Call::kCount            ? std::to_string(total)
                                     : c.call == Call::kFields         ? fields
                                     : c.call == Call::kProjection     ? projection
                                     : c.call == Call::kFirstByNumber ? whole.front()
                                                                        : std::string();
        EXPECT_EQ(reading.answer, expected);
      }
    }
  }
}

// GDAL's own reading of a table: how many features it gives, and after how
// many a failure is first reported (-1 for none).
struct GdalReading {
  // The number of features GDAL returned before the reading ended.
  int features = 0;
  // The feature count at the first reported failure.
  int failedAfter = -1;
  // Set by NoteFailure and read after each fetch.
  bool failing = false;
};

void CPL_STDCALL NoteFailure(CPLErr category, CPLErrorNum, const char*) {
  // Only CE_Failure and worse are noted; warnings are ignored. The user data is the GdalReading
  // passed to the pusher.
  if (category >= CE_Failure) static_cast<GdalReading*>(CPLGetErrorHandlerUserData())->failing = true;
}

GdalReading ReadWithGdal(const std::string& path) {
  GdalReading reading;
  const shim_test::Dataset dataset = shim_test::OpenVector(path);
  OGRLayerH layer = shim_test::FirstLayer(dataset);
  if (!layer) return reading;
  // The handler is installed for this scope and the previous one is restored when the pusher is
  // destroyed.
  const CPLErrorHandlerPusher noteFailures(NoteFailure, &reading);
  for (;;) {
    OGRFeatureH feature = OGR_L_GetNextFeature(layer);
    // The check runs after each fetch but before that feature is counted. So a failure while
    // fetching feature n+1, including the fetch that ends the reading, records n.
    if (reading.failedAfter < 0 && reading.failing) reading.failedAfter = reading.features;
    if (!feature) break;
    OGR_F_Destroy(feature);
    ++reading.features;
  }
  return reading;
}

TEST_F(MitabReadingInterrupted, ADamagedTableReportsItsDamageAtTheFeatureWhereItIsMet) {
  ASSERT_TRUE(WriteTable(Out("many.tab"), false, 700));
  ASSERT_TRUE(WriteTable(Out("many.mif"), true, 700));
  // Each file cut after three fifths of it, or a few bytes into what follows there.
  const struct {
    const char* what;
    const char* opened;
    const char* cut;
    const char* after;
    size_t into;
  } cases[] = {{".MAP cut", "many.tab", "many.map", "", 0},
               {".DAT cut", "many.tab", "many.dat", "", 0},
               {".MIF cut inside a region's vertices", "many.mif", "many.mif", "Region", 40},
               {".MID cut inside a row", "many.mif", "many.mid", "\n", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = pv_test::ReadBytes(Out(c.cut));
    const std::string whole = bytes;
    // An empty search string matches at the start position itself, so .MAP and .DAT are cut
    // exactly at three fifths; a 10000-byte file is cut at 6000.
    const size_t at = whole.find(c.after, whole.size() * 3 / 5);
    ASSERT_NE(at, std::string::npos);
    // The MIF is cut 40 bytes past the "Region" keyword, and the MID 5 bytes into the next row.
    bytes.resize(at + c.into);
    pv_test::WriteBytes(Out(c.cut), bytes);
    const std::string path = Out(c.opened);
    const GdalReading gdal = ReadWithGdal(path);
    // Without a failure reported by GDAL, the comparison below would test nothing.
    ASSERT_GE(gdal.failedAfter, 0) << "GDAL does not see the damage";

    // Read in order: the library's last error is set from the feature after
    // which GDAL failed on.
    mitab_handle table = mitab_c_open(path.c_str());
    ASSERT_NE(table, nullptr);
    int given = 0, failedAfter = -1;
    // The error is checked before the loop breaks on -1, so an error raised by the call that ends
    // the reading still counts as coming after every feature given.
    for (int id = mitab_c_next_feature_id(table, -1);; id = mitab_c_next_feature_id(table, id)) {
      if (failedAfter < 0 && mitab_c_getlasterrorno() != 0) failedAfter = given;
      if (id == -1) break;
      ++given;
    }
    // The message is kept so that the readings below must repeat it exactly.
    const std::string message = mitab_c_getlasterrormsg();
    mitab_c_close(table);
    EXPECT_EQ(given, gdal.features);
    EXPECT_EQ(failedAfter, gdal.failedAfter);
    EXPECT_FALSE(message.empty());

    // Counted in the middle, or first: the same features and the same report.
    for (const int countAfter : {0, 1, gdal.features}) {
      SCOPED_TRACE("counted after " + std::to_string(countAfter));
      table = mitab_c_open(path.c_str());
      ASSERT_NE(table, nullptr);
      if (countAfter == 0) {
        // Even on a damaged table, the count must equal the number of features the reading yields.
        EXPECT_EQ(mitab_c_get_feature_count(table), gdal.features);
      }
      int read = 0;
      for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id))
        if (++read == countAfter) {
          EXPECT_EQ(mitab_c_get_feature_count(table), gdal.features);
        }
      EXPECT_EQ(read, gdal.features);
      EXPECT_NE(mitab_c_getlasterrorno(), 0);
      EXPECT_EQ(mitab_c_getlasterrormsg(), message);
      mitab_c_close(table);
    }
    // The intact bytes are restored, because the two .tab cases share many.tab and the two MIF
    // cases share many.mif, and each case must cut an intact file.
    pv_test::WriteBytes(Out(c.cut), whole);
  }
}

}  // namespace
