// What the table library carries of a MapInfo table's objects and fields
// through GDAL: a .MIF written here is read through the library, copied into
// a .TAB with the library's own calls (as the kernel writes a layer), and the
// copy read back through the library and by GDAL.
#include "tests/shims/gdal_handles.h"
#include "shims/mitab/mitab_cdecl.h"
#include "tests/shims/table_copy.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Every object kind whose styles GDAL can hold, one per line of the expectations below.
constexpr const char* kMif = R"(Version 300
Charset "WindowsCyrillic"
Delimiter ","
CoordSys NonEarth Units "m" Bounds (0, 0) (1000, 1000)
Columns 7
  N Integer
  S Smallint
  F Float
  D Decimal(10,2)
  C Char(12)
  DAY Date
  OK Logical
Data

Text
    "Box twenty"
    100 100 300 120
    Font ("Arial",0,0,0)
Text
    "Two\nlines"
    100 200 200 240
    Font ("Courier New",7,0,255,65535)
    Angle 30
    Justify Right
Text
    "Halo"
    100 300 160 310
    Font ("Arial",288,0,16711680,16777215)
    Justify Center
Point 50 50
    Symbol (65,16711680,14,"Wingdings",16,30)
Point 60 60
    Symbol (35,255,12)
Pline 2
0 0
10 10
    Pen (3,5,255)
Pline 2
0 0
20 20
    Pen (160,2,65280)
Region 1
  4
0 0
100 0
100 100
0 0
    Pen (1,2,0)
    Brush (2,16711680,65280)
Region 1
  4
0 0
50 0
50 50
0 0
    Pen (2,2,255)
    Brush (5,255)
Point 70 70
    Symbol ("PIN1.BMP",255,16,3)
)";

// The first name is Cyrillic, in the table's code page.
const std::string kMid = "1,1,1.5,12.25,\"\xEE\xE4\xE8\xED\",20240131,T\n" + std::string(R"(2,2,2.5,0.5,"two",20231231,F
3,3,3.5,1,"three",20240101,T
4,4,4.5,2,"four",20240102,F
5,5,5.5,3,"five",20240103,T
6,6,6.5,4,"six",20240104,F
7,7,7.5,5,"seven",20240105,T
8,8,8.5,6,"eight",20240106,F
9,9,9.5,7,"nine",20240107,T
10,10,10.5,8,"ten",20240108,F
)");

// What the library reports of one object.
struct Object {
  int type = 0;
  std::string text, font;
  int fontStyle = 0;
  double angle = 0, height = 0;
  int fore = 0, back = 0, justification = 0;
  int symbolNo = 0, symbolSize = 0, symbolColor = 0;
  double symbolAngle = 0;
  int penWidth = 0, penPattern = 0, penColor = 0;
  int brushFore = 0, brushBack = 0, brushPattern = 0, brushTransparent = 0;
  std::vector<std::string> values;
  double x = 0, y = 0;
};

std::vector<Object> ReadObjects(const std::string& path) {
  std::vector<Object> objects;
  mitab_handle table = mitab_c_open(path.c_str());
  EXPECT_NE(table, nullptr) << path;
  if (!table) return objects;
  const int fields = mitab_c_get_field_count(table);
  for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id)) {
    mitab_feature f = mitab_c_read_feature(table, id);
    Object o;
    o.type = mitab_c_get_type(f);
    o.text = mitab_c_get_text(f);
    o.font = mitab_c_get_font(f);
    o.fontStyle = mitab_c_get_font_style(f);
    o.angle = mitab_c_get_text_angle(f);
    o.height = mitab_c_get_text_height(f);
    o.fore = mitab_c_get_text_fgcolor(f);
    o.back = mitab_c_get_text_bgcolor(f);
    o.justification = mitab_c_get_text_justification(f);
    o.symbolNo = mitab_c_get_symbol_no(f);
    o.symbolSize = mitab_c_get_symbol_size(f);
    o.symbolColor = mitab_c_get_symbol_color(f);
    o.symbolAngle = mitab_c_get_symbol_angle(f);
    o.penWidth = mitab_c_get_pen_width(f);
    o.penPattern = mitab_c_get_pen_pattern(f);
    o.penColor = mitab_c_get_pen_color(f);
    o.brushFore = mitab_c_get_brush_fgcolor(f);
    o.brushBack = mitab_c_get_brush_bgcolor(f);
    o.brushPattern = mitab_c_get_brush_pattern(f);
    o.brushTransparent = mitab_c_get_brush_transparent(f);
    for (int k = 0; k < fields; ++k) o.values.emplace_back(mitab_c_get_field_as_string(f, k));
    if (mitab_c_get_parts(f) > 0) {
      o.x = mitab_c_get_vertex_x(f, 0, 0);
      o.y = mitab_c_get_vertex_y(f, 0, 0);
    }
    objects.push_back(o);
    mitab_c_destroy_feature(f);
  }
  mitab_c_close(table);
  return objects;
}

// The objects written into a new table with the calls the kernel's writer makes.
void WriteObjects(const std::string& source, const std::string& path) {
  mitab_handle from = mitab_c_open(source.c_str());
  ASSERT_NE(from, nullptr);
  mitab_handle to = mitab_c_create(path.c_str(), "tab", "", 1000, 0, 1000, 0);
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(shim_test::CopyTable(from, to), mitab_c_get_feature_count(from));
  mitab_c_close(to);
  mitab_c_close(from);
}

// The style strings GDAL itself reads from a table, in feature order.
std::vector<std::string> GdalStyles(const std::string& path) {
  std::vector<std::string> styles;
  const shim_test::Dataset dataset = shim_test::OpenVector(path);
  OGRLayerH layer = shim_test::FirstLayer(dataset);
  if (!layer) return styles;
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    const char* style = OGR_F_GetStyleString(f);
    styles.emplace_back(style ? style : "");
    OGR_F_Destroy(f);
  }
  return styles;
}

class MitabStyles : public ::testing::Test {
 protected:
  MitabStyles() {
    std::ofstream(Path("objects.mif")) << kMif;
    std::ofstream(Path("objects.mid")) << kMid;
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // The objects as read from the .MIF and from its copy.
  void ReadBoth() {
    mif_ = ReadObjects(Path("objects.mif"));
    WriteObjects(Path("objects.mif"), Path("copy.tab"));
    tab_ = ReadObjects(Path("copy.tab"));
    ASSERT_EQ(mif_.size(), 10u);
    ASSERT_EQ(tab_.size(), mif_.size());
  }

  QTemporaryDir dir_;
  std::vector<Object> mif_, tab_;
};

TEST_F(MitabStyles, ATextBoxTwentyHighReadsTwentyAndIsWrittenTwentyHigh) {
  ReadBoth();
  EXPECT_NEAR(mif_[0].height, 20, 0.2);
  EXPECT_NEAR(tab_[0].height, 20, 0.2);
  // Two lines in a box 40 high: the box, not a line.
  EXPECT_NEAR(mif_[1].height, 40, 0.4);
  EXPECT_NEAR(tab_[1].height, 40, 0.4);
  // GDAL's own reading of the copy gives the font size of a box 20 high.
  const std::vector<std::string> styles = GdalStyles(Path("copy.tab"));
  ASSERT_FALSE(styles.empty());
  EXPECT_NE(styles[0].find("s:13.8"), std::string::npos) << styles[0];
}

TEST_F(MitabStyles, TextAngleJustificationColoursAndFontStyleBitsComeThrough) {
  ReadBoth();
  struct Expected {
    std::string text, font;
    int fontStyle;
    double angle;
    int fore, back, justification;
  };
  // Bold, italic, underline with a box; a halo (the MIF's 256) with a shadow.
  const Expected expected[] = {
      {"Box twenty", "Arial", 0, 0, 0, 0, 0},
      {"Two\\nlines", "Courier New", 0x107, 30, 255, 65535, 2},
      {"Halo", "Arial", 0x220, 0, 16711680, 16777215, 1},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(mif_[i].type, 4);
    EXPECT_EQ(mif_[i].text, e.text);
    EXPECT_EQ(mif_[i].font, e.font);
    EXPECT_EQ(mif_[i].fontStyle, e.fontStyle);
    EXPECT_DOUBLE_EQ(mif_[i].angle, e.angle);
    EXPECT_EQ(mif_[i].fore, e.fore);
    EXPECT_EQ(mif_[i].back, e.back);
    EXPECT_EQ(mif_[i].justification, e.justification);
    // The copy: GDAL writes no shadow.
    EXPECT_EQ(tab_[i].text, e.text);
    EXPECT_EQ(tab_[i].font, e.font);
    EXPECT_EQ(tab_[i].fontStyle, e.fontStyle & ~0x20);
    EXPECT_DOUBLE_EQ(tab_[i].angle, e.angle);
    EXPECT_EQ(tab_[i].fore, e.fore);
    EXPECT_EQ(tab_[i].back, e.fontStyle & 0x300 ? e.back : 0);
    EXPECT_EQ(tab_[i].justification, e.justification);
  }
}

TEST_F(MitabStyles, SymbolsPensAndBrushesComeThrough) {
  ReadBoth();
  // A font symbol: its number, size, colour, font, angle and border as read.
  EXPECT_EQ(mif_[3].type, 2);
  EXPECT_EQ(mif_[3].symbolNo, 65);
  EXPECT_EQ(mif_[3].symbolSize, 14);
  EXPECT_EQ(mif_[3].symbolColor, 0xFF0000);
  EXPECT_EQ(mif_[3].font, "Wingdings");
  EXPECT_EQ(mif_[3].fontStyle, 0x10);
  EXPECT_DOUBLE_EQ(mif_[3].symbolAngle, 30);
  EXPECT_EQ(tab_[3].type, 2);
  EXPECT_EQ(tab_[3].symbolNo, 65);
  EXPECT_EQ(tab_[3].symbolSize, 14);
  EXPECT_EQ(tab_[3].symbolColor, 0xFF0000);
  EXPECT_EQ(tab_[3].font, "Wingdings");
  // A MapInfo symbol.
  for (const auto* objects : {&mif_, &tab_}) {
    const Object& o = (*objects)[4];
    EXPECT_EQ(o.type, 1);
    EXPECT_EQ(o.symbolNo, 35);
    EXPECT_EQ(o.symbolSize, 12);
    EXPECT_EQ(o.symbolColor, 255);
  }
  // A picture symbol: its file, its style bits (background shown, colour applied), size and colour.
  for (const auto* objects : {&mif_, &tab_}) {
    const Object& o = (*objects)[9];
    EXPECT_EQ(o.type, 3);
    EXPECT_EQ(o.font, "PIN1.BMP");
    EXPECT_EQ(o.fontStyle, 3);
    EXPECT_EQ(o.symbolSize, 16);
    EXPECT_EQ(o.symbolColor, 255);
  }
  struct Lines {
    size_t index;
    int type, penWidth, penPattern, penColor, brushFore, brushBack, brushPattern, brushTransparent;
  };
  // Pixels and whole points above 10 (160: 15 points), a dashed pen, opaque and
  // transparent brushes.
  const Lines lines[] = {
      {5, 5, 3, 5, 255, 0, 0, 0, 0},
      {6, 5, 160, 2, 65280, 0, 0, 0, 0},
      {7, 7, 1, 2, 0, 16711680, 65280, 2, 0},
      {8, 7, 2, 2, 255, 255, 0, 5, 1},
  };
  for (const Lines& l : lines) {
    for (const auto* objects : {&mif_, &tab_}) {
      SCOPED_TRACE(testing::Message() << l.index << (objects == &mif_ ? " mif" : " tab"));
      const Object& o = (*objects)[l.index];
      EXPECT_EQ(o.type, l.type);
      EXPECT_EQ(o.penWidth, l.penWidth);
      EXPECT_EQ(o.penPattern, l.penPattern);
      EXPECT_EQ(o.penColor, l.penColor);
      if (l.type != 7) continue;
      EXPECT_EQ(o.brushFore, l.brushFore);
      EXPECT_EQ(o.brushPattern, l.brushPattern);
      EXPECT_EQ(o.brushTransparent, l.brushTransparent);
      if (!l.brushTransparent) {
        EXPECT_EQ(o.brushBack, l.brushBack);
      }
    }
  }
}

TEST_F(MitabStyles, FieldValuesComeThrough) {
  ReadBoth();
  const std::vector<std::string> first = {"1", "1", "1.5", "12.25", "\xEE\xE4\xE8\xED", "20240131", "T"};
  const std::vector<std::string> second = {"2", "2", "2.5", "0.50", "two", "20231231", "F"};
  EXPECT_EQ(tab_[0].values, first);
  EXPECT_EQ(tab_[1].values, second);
}

}  // namespace
