// Pen widths of 0.1, 20, 100 and 203.7 points and 7 pixels, from a
// hand-written MIF and from a .TAB GDAL wrote from style strings, read into
// layers and written as .TAB: GDAL reads from each copy the pens it reads
// from its own copy of the same table (whole points above 10 points, pixels
// below), and a copy of the copy is the same again.
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/written_layers_fixture.h"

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

}  // namespace
