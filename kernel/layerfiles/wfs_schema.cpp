// The schema side of the WFS reader: xs:element entries made into fields.
#include <QString>

#include <algorithm>

#include "kernel/layerfiles/wfs_reader.h"
#include "kernel/model/objects/layer_fields.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

void PathNotFound(const char* path) {
  platform::ShowMessageBox(QString::fromLatin1(path), QStringLiteral("XMLPath is not found"));
}

// The type and width of the property whose xs:element name was just read.
field_DB_struct FieldOfProperty(TXMLBuffer& xml, const std::string& name, int depth) {
  // A property without an xs:simpleType/xs:restriction pair stays a field of type 0 and width 0.
  field_DB_struct field{name, 0, 0, 0};
  if (NextAtDepth(xml, depth + 1) != "xs:simpleType" || NextAtDepth(xml, depth + 2) != "xs:restriction")
    return field;
  const std::string base = xml.GetAttribute("base");
  // Any other base keeps type 0.
  if (base == "fdo:int32") {
    field.type = 2;
  } else if (base == "xs:double") {
    field.type = 5;
  } else if (base == "xs:string") {
    field.type = 1;
    if (NextAtDepth(xml, depth + 3) == "xs:maxLength")
      field.width = std::max(platform::TryStrToInt(xml.GetAttribute("value")).value_or(0), 0);
  }
  return field;
}

}  // namespace

std::string TWFS::ReadSchema(TLayer& layer, const char* schema) {
  // This is set before loading, so a failed load still leaves the default name in place for
  // ReadFeatures.
  geometryName_ = "Geometry";
  if (!Load(schema_, schema, "Error on open FileSchema")) return {};
  TXMLBuffer& xml = schema_;
  bool found = true;
  std::string typeName;
  if (xml.FindPath("//xs:element")) {
    typeName = xml.GetAttribute("name");
  } else {
    PathNotFound("//xs:element");
    found = false;
  }
  if (xml.FindPath("xs:complexType")) {
    const std::string geometry = xml.GetAttribute("fdo:geometryName");
    // An empty attribute keeps "Geometry".
    if (!geometry.empty()) geometryName_ = geometry;
  } else {
    PathNotFound("xs:complexType");
    found = false;
  }
  // Down to the first property, then along its siblings.
  std::string name;
  // Steps down through first children until it reaches an xs:element; running out of children
  // returns "" before any field is set.
  do {
    name = xml.FirstChild();
    if (name.empty()) return {};
  } while (name != "xs:element");
  const int depth = xml.Depth();
  std::vector<field_DB_struct> fields;
  do {
    const std::string property = xml.GetAttribute("name");
    // The geometry property and elements without a name make no field.
    if (!property.empty() && property != geometryName_) fields.push_back(FieldOfProperty(xml, property, depth));
  } while (NextAtDepth(xml, depth) == "xs:element");
  CopyFieldDefs(layer, &fields);
  // Fields are copied even when a path was missing; only the returned name shows the failure.
  return found ? typeName : std::string();
}

}  // namespace polvex
