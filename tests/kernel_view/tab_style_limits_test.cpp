// A MapInfo table numbers each object's pen and brush in one byte: a layer
// whose objects have more than 255 different pens or brushes is refused with
// a message saying so, before any file is made; 255 are written and read
// back by GDAL each as it was.
#include "kernel/model/styles/style_operations.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/written_layers_fixture.h"

#include <QFile>

#include <gdal.h>
#include <ogr_api.h>

#include <cstring>
#include <set>

namespace {

class TabStyleLimits : public WrittenLayers {
 protected:
  // A layer of `count` lines (type 5) or squares (type 7), the i-th with a
  // pen or brush of colour i.
  int32_t StyledLayer(int count, int32_t type) {
    const int32_t index = PointLayer("styled", {}, {});
    polvex::TLayer& layer = *view_->LayerAt(index);
    for (int i = 0; i < count; ++i) {
      const double x = i * 2.0;
      const polvex::TPointD points[] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
      const int32_t id = polvex::CreateObjFromPoints(layer, points, 4, type, 0);
      const uint32_t colour = static_cast<uint32_t>(i) << 8;
      if (type == polvex::FT_POLYLINE)
        EXPECT_TRUE(polvex::SetPenObj(layer, id, {colour, 2, 1}));
      else
        EXPECT_TRUE(polvex::SetBrushObj(layer, id, {colour, 0xFFFFFF, 2, 0}));
    }
    return index;
  }

  // The different colours GDAL reads from the pens or brushes of the table.
  static std::set<std::string> GdalColours(const std::string& path, const char* tool) {
    GDALAllRegister();
    std::set<std::string> colours;
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    EXPECT_NE(ds, nullptr);
    if (!ds) return colours;
    while (OGRFeatureH f = OGR_L_GetNextFeature(GDALDatasetGetLayer(ds, 0))) {
      const std::string style = OGR_F_GetStyleString(f) ? OGR_F_GetStyleString(f) : "";
      const size_t at = style.find(tool);
      if (at != std::string::npos) colours.insert(style.substr(at, style.find(',', at + std::strlen(tool)) - at));
      OGR_F_Destroy(f);
    }
    GDALClose(ds);
    return colours;
  }
};

TEST_F(TabStyleLimits, MoreThan255PensOrBrushesAreRefusedSayingWhy) {
  struct Case {
    int count;
    int32_t type;
    const char* colourTool;  // how GDAL begins each colour
    const char* counted;     // what the refusal counts
  };
  const Case cases[] = {
      {255, polvex::FT_POLYLINE, "PEN(w:1px,c:", nullptr},
      {256, polvex::FT_POLYLINE, nullptr, "стилей линий: 256"},
      {255, polvex::FT_REGION, "BRUSH(fc:", nullptr},
      {300, polvex::FT_REGION, nullptr, "заливок: 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of type " + std::to_string(c.type));
    const int32_t index = StyledLayer(c.count, c.type);
    const std::string path = Out("styled_" + std::to_string(c.count) + "_" + std::to_string(c.type) + ".tab");
    const int written = polvex::WriteLayerToFile(*view_, index, path.c_str());
    const std::vector<std::string> messages = TakeMessages();
    if (c.counted) {
      EXPECT_EQ(written, 0);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("не больше 255 разных стилей"), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(c.counted), std::string::npos) << messages[0];
      EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    } else {
      EXPECT_EQ(written, 1);
      EXPECT_EQ(messages, std::vector<std::string>{});
      EXPECT_EQ(GdalColours(path, c.colourTool).size(), static_cast<size_t>(c.count));
    }
    view_->CloseAll();
  }
}

}  // namespace
