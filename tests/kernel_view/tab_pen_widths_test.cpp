// Pen widths of 0.1, 20, 100 and 203.7 points and 7 pixels, from a
// hand-written MIF and from a .TAB GDAL wrote from style strings, read into
// layers and written as .TAB: GDAL reads from each copy the pens it reads
// from its own copy of the same table (whole points above 10 points, pixels
// below), and a copy of the copy is the same again.
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/written_layers_fixture.h"
#include "support/file_bytes.h"

#include <gdal.h>
#include <ogr_api.h>

namespace {

// The PEN tool of every feature's style as GDAL reads it, cut to its width,
// colour and pattern id.
std::vector<std::string> GdalPens(const std::string& path) {
  GDALAllRegister();
  std::vector<std::string> pens;
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  EXPECT_NE(ds, nullptr) << path;
  if (!ds) return pens;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    const std::string style = OGR_F_GetStyleString(f) ? OGR_F_GetStyleString(f) : "";
    const size_t pen = style.find("PEN(");
    const size_t end = pen == std::string::npos ? pen : style.find(",ogr-pen", pen);
    pens.push_back(pen == std::string::npos ? style : style.substr(pen, end - pen));
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return pens;
}

class PenWidths : public WrittenLayers {
 protected:
  static std::string PenFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/styled_text/" + name; }

  std::vector<int32_t> WidthCodes(polvex::TLayer& layer) {
    std::vector<int32_t> widths;
    for (const auto& object : layer.Content().objects) widths.push_back(polvex::FindPen(layer, object->pen)->width);
    return widths;
  }

  // Writes the layer last opened; the written table's name.
  std::string WriteLast(const std::string& name) {
    const std::string path = Out(name);
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, view_->LayerCount() - 1, path.c_str()), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    return path;
  }
};

TEST_F(PenWidths, ComeBackAsGdalsOwnCopyKeepsThem) {
  struct Case {
    const char* source;
    const char* gdalCopy;
    std::vector<int32_t> widthCodes;  // as the layer keeps them
    std::vector<std::string> widths;  // as GDAL reads them from either copy
  };
  const Case cases[] = {
      // GDAL gives 0.1 pt as "0pt" (the least width in points) and 203.7 as 203.
      {"pens.mif", "pens_mif_gdal_copy.tab", {11, 210, 1010, 2040, 7}, {"1px", "20pt", "100pt", "203pt", "7px"}},
      // GDAL writes 0.1 pt as 1 pixel.
      {"pens_styles.tab", "pens_styles_gdal_copy.tab", {1, 210, 1010, 2040, 7}, {"1px", "20pt", "100pt", "203pt", "7px"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    polvex::TLayer* layer = Open(PenFixture(c.source));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(WidthCodes(*layer), c.widthCodes);
    const std::string copy = WriteLast(std::string("copy_") + c.source + ".tab");
    const std::vector<std::string> ours = GdalPens(copy), gdals = GdalPens(PenFixture(c.gdalCopy));
    EXPECT_EQ(ours, gdals);
    ASSERT_EQ(ours.size(), c.widths.size());
    for (size_t i = 0; i < ours.size(); ++i)
      EXPECT_EQ(ours[i].substr(0, ours[i].find(',')), "PEN(w:" + c.widths[i]) << ours[i];
    // .TAB to .TAB again: the same pens.
    ASSERT_NE(Open(copy), nullptr);
    EXPECT_EQ(GdalPens(WriteLast(std::string("copy_of_copy_") + c.source + ".tab")), ours);
  }
}

// MIF widths up to 10 are pixels, from 11 up tenths of a point plus 10 (GDAL
// gives them as whole points, under one point as 0.1 point): a fraction of a
// point draws one pixel, whole points their number, and the plain-body styles
// above 10 pixels one.
TEST_F(PenWidths, PointWidthsDrawTheirPointsInPixels) {
  struct Case {
    int32_t code, pattern, codeRead, pixels;
  };
  const Case cases[] = {{11, 5, 11, 1},     {15, 3, 11, 1},     {19, 5, 11, 1},    {19, 2, 11, 1},
                        {20, 5, 20, 1},     {25, 3, 20, 1},     {7, 2, 7, 7},      {160, 5, 160, 15},
                        {160, 2, 160, 1},   {160, 63, 160, 1},  {310, 3, 310, 30}};
  std::string mif = "Version 300\nCharset \"WindowsCyrillic\"\nDelimiter \",\"\nCoordSys Earth Projection 1, 104\n"
                    "Columns 1\n  N Integer\nData\n\n";
  std::string mid;
  for (const Case& c : cases) {
    mif += "Pline 2\n37 55\n38 56\n    Pen (" + std::to_string(c.code) + "," + std::to_string(c.pattern) + ",0)\n";
    mid += std::to_string(c.code) + "\n";
  }
  pv_test::WriteBytes(Out("points.mif"), mif);
  pv_test::WriteBytes(Out("points.mid"), mid);
  polvex::TLayer* layer = Open(Out("points.mif"));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->Content().objects.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const polvex::TIdPen* pen = polvex::FindPen(*layer, layer->Content().objects[i]->pen);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->width, cases[i].codeRead) << i;
    EXPECT_EQ(polvex::PenPixels(*pen), cases[i].pixels) << "code " << cases[i].code << " pattern " << cases[i].pattern;
  }
}

}  // namespace
