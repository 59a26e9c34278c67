#pragma once
// Features of a table or shapefile as GDAL reads them, for the tests that
// write with the kernel and read back with GDAL, and their comparison to 15
// significant digits.
#include <gdal.h>
#include <ogr_api.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace pv_test {

// One feature as GDAL reads it: its first point and its fields as text by name,
// null fields as empty text.
struct GdalRow {
  bool geometry = false;
  double x = 0, y = 0;
  std::map<std::string, std::string> text;
  std::map<std::string, OGRFieldType> type;
};

// Calls `use` with every feature of the file's first layer, in order.
template <class Use>
void ForEachGdalFeature(const std::string& path, Use use) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  EXPECT_NE(ds, nullptr) << path;
  if (!ds) return;
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  OGR_L_ResetReading(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    use(f);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
}

inline std::vector<GdalRow> ReadWithGdal(const std::string& path) {
  std::vector<GdalRow> rows;
  ForEachGdalFeature(path, [&](OGRFeatureH f) {
    GdalRow row;
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) {
      row.geometry = true;
      // The first point of a point or a line; collections and polygons have none of their own.
      if (OGR_G_GetPointCount(g) > 0) {
        row.x = OGR_G_GetX(g, 0);
        row.y = OGR_G_GetY(g, 0);
      }
    }
    for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) {
      OGRFieldDefnH defn = OGR_F_GetFieldDefnRef(f, i);
      const std::string name = OGR_Fld_GetNameRef(defn);
      row.type[name] = OGR_Fld_GetType(defn);
      row.text[name] = OGR_F_IsFieldSetAndNotNull(f, i) ? OGR_F_GetFieldAsString(f, i) : "";
    }
    rows.push_back(std::move(row));
  });
  return rows;
}

// A number to 15 significant digits; other text as it stands, a date's
// digits alone (a date may come back as the text of its digits).
inline std::string Comparable(const std::string& text, OGRFieldType type) {
  if (text.empty()) return text;
  if (type == OFTReal || type == OFTInteger || type == OFTInteger64) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.14e", std::strtod(text.c_str(), nullptr));
    return digits;
  }
  if (type == OFTDate) {
    std::string kept;
    for (char c : text)
      if (c != '/') kept += c;
    return kept;
  }
  return text;
}

inline void ExpectSameValues(const std::vector<GdalRow>& expected, const std::vector<GdalRow>& actual) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("feature " + std::to_string(i));
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9);
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9);
    for (const auto& [name, text] : expected[i].text) {
      SCOPED_TRACE(name);
      ASSERT_EQ(actual[i].text.count(name), 1u);
      EXPECT_EQ(Comparable(actual[i].text.at(name), actual[i].type.at(name)),
                Comparable(text, expected[i].type.at(name)));
    }
  }
}

}  // namespace pv_test
