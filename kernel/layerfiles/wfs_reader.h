#pragma once
// The answer of a Web Feature Service read into a layer: an XSD schema of one
// feature type made into attribute fields, and a GML 2 document of features
// made into objects (points, polylines, regions) with their values.
// Documents are files (Windows-1251 names) or zero-terminated texts in memory.
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/codecs/xml_buffer.h"
#include "kernel/model/layer.h"

namespace polvex {

class TWFS {
 public:
  explicit TWFS(bool fromMemory) : fromMemory_(fromMemory) {}

  // "Wfs.tab" for texts in memory, else the data file's name without its
  // folders with ".tab" in place of its extension.
  std::string LayerName(std::string_view data) const;
  // Gives the layer one field per schema element other than the geometry
  // property; the feature type name, "" when something was not found.
  std::string ReadSchema(TLayer& layer, const char* schema);
  // Adds the features of the data; an empty type name takes every feature. Ring
  // mode 0: inner boundaries are holes; otherwise holes follow containment.
  // 1 when every path was found, else 0 (what was read stays).
  int ReadFeatures(TLayer& layer, const char* data, std::string_view typeName, int32_t ringMode);

 private:
  bool Load(TXMLBuffer& xml, const char* source, const char* failure) const;
  bool ReadMember(TLayer& layer, std::string_view typeName, int32_t ringMode, int memberDepth);
  int32_t ReadGeometry(TLayer& layer, const std::string& element, int32_t ringMode, int depth);
  int32_t ReadPolygon(TLayer& layer, int32_t ringMode, int depth);
  bool IsGeometryProperty(const std::string& name) const;

  bool fromMemory_;
  TXMLBuffer schema_;
  TXMLBuffer data_;
  // The property holding the geometry; empty until a schema is read, and then
  // the first property whose first child is a geometry is taken.
  std::string geometryName_;
  bool allFound_ = true;
};

}  // namespace polvex
