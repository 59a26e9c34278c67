/*
 * Gathers the problems of one shapefile read and turns them into Windows-1251 message texts.
 * Unreadable and LeftOut are called as records are met, and UnreadableText and LeftOutText build
 * the messages afterwards. ShapeTypeName names the Z, M and MultiPatch types and gives any other
 * type as its number.
 */
#include "kernel/layerfiles/shp_read_report.h"

#include <shapefil.h>

#include <algorithm>

#include "platform/cp1251.h"

namespace polvex {

namespace {

constexpr size_t kNamedRecords = 10;

std::string ShapeTypeName(int type) {
  switch (type) {
    case SHPT_POINTZ: return "PointZ";
    case SHPT_ARCZ: return "PolyLineZ";
    case SHPT_POLYGONZ: return "PolygonZ";
    case SHPT_MULTIPOINTZ: return "MultiPointZ";
    case SHPT_POINTM: return "PointM";
    case SHPT_ARCM: return "PolyLineM";
    case SHPT_POLYGONM: return "PolygonM";
    case SHPT_MULTIPOINTM: return "MultiPointM";
    case SHPT_MULTIPATCH: return "MultiPatch";
    default: return std::to_string(type);
  }
}

}  // namespace

void TShpReadReport::Unreadable(int record) {
  // Only the first ten record numbers are kept, but every call is counted. With 13 unreadable
  // records, ten are named and the remaining 3 are given as a count.
  if (unreadable_.size() < kNamedRecords) unreadable_.push_back(record);
  ++unreadableCount_;
}

void TShpReadReport::LeftOut(int shapeType) {
  // A linear search keeps each type once, in the order first met, with its count.
  const auto known = std::find_if(leftOut_.begin(), leftOut_.end(), [&](const auto& c) { return c.first == shapeType; });
  if (known != leftOut_.end())
    ++known->second;
  else
    leftOut_.emplace_back(shapeType, 1);
}

std::string TShpReadReport::UnreadableText() const {
  if (unreadableCount_ == 0) return {};
  std::string text = platform::Utf8ToCp1251(", записи без геометрии: ");
  // Records are stored from 0 and shown from 1.
  for (size_t i = 0; i < unreadable_.size(); ++i) text += (i ? ", " : "") + std::to_string(unreadable_[i] + 1);
  const int more = unreadableCount_ - static_cast<int>(unreadable_.size());
  if (more > 0) text += platform::Utf8ToCp1251(" и ещё ") + std::to_string(more);
  return text;
}

std::string TShpReadReport::LeftOutText(const std::string& fileName) const {
  if (leftOut_.empty()) return {};
  std::string text = platform::Utf8ToCp1251("Не прочитаны фигуры типа ");
  for (size_t i = 0; i < leftOut_.size(); ++i)
    text += (i ? ", " : "") + ShapeTypeName(leftOut_[i].first) + " (" + std::to_string(leftOut_[i].second) + ")";
  return text + ": " + fileName;
}

}  // namespace polvex
