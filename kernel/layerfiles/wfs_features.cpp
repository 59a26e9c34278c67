// The data side of the WFS reader: GML 2 feature members made into objects.
#include <QString>

#include <cstring>

#include "kernel/layerfiles/wfs_coordinates.h"
#include "kernel/layerfiles/wfs_reader.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

bool IsGeometryElement(const std::string& name) {
  return name == "gml:Point" || name == "gml:LineString" || name == "gml:Polygon";
}

void NotFound(const char* path, const char* text) {
  platform::ShowMessageBox(QString::fromLatin1(path), QString::fromLatin1(text));
}

// The vertices of the next element at that depth (the coordinates); none when there is no such element.
std::vector<TPointD> CoordinatesAt(TXMLBuffer& xml, int depth) {
  // An empty name stands for no element, and the text is then left unread.
  if (NextAtDepth(xml, depth).empty()) return {};
  return ParseCoordinates(xml.GetText());
}

}  // namespace

std::string TWFS::LayerName(std::string_view data) const {
  // Texts in memory have no file name, so one fixed name is used.
  if (fromMemory_) return "Wfs.tab";
  // For "C:/maps/roads.gml" this gives "roads.gml", then "roads", then "roads.tab"; only '/' is
  // taken as a folder separator.
  const size_t slash = data.rfind('/');
  std::string_view name = slash == std::string_view::npos ? data : data.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name) + ".tab";
}

bool TWFS::Load(TXMLBuffer& xml, const char* source, const char* failure) const {
  if (!source) return false;
  if (fromMemory_) {
    // A memory source is taken as a zero-terminated text, and strlen gives its length.
    xml.SetBuffer(source, std::strlen(source));
  } else if (!xml.LoadFromFile(source)) {
    platform::ShowMessageBox(QStringLiteral("Error"), QString::fromLatin1(failure));
    return false;
  }
  // Reset is called after either way of filling the buffer, before any FindPath.
  xml.Reset();
  return true;
}

bool TWFS::IsGeometryProperty(const std::string& name) const {
  // With no geometry name, any property may hold the geometry; once ReadSchema has run, the name
  // is "Geometry" or the schema's own name.
  return geometryName_.empty() || name == geometryName_;
}

int TWFS::ReadFeatures(TLayer& layer, const char* data, std::string_view typeName, int32_t ringMode) {
  // The '.' separator is held for the whole call, across every number read below.
  const platform::ScopedDecimalSeparator dot('.');
  if (!Load(data_, data, "Error on open FileData")) return 0;
  if (!data_.FindPath("//gml:featureMember")) {
    NotFound("//gml:featureMember", "XMLPath is not found");
    return 0;
  }
  // This is reset on each call; ReadPolygon clears it when a ring path is missing, and that turns
  // the result into 0.
  allFound_ = true;
  const int memberDepth = data_.Depth();
  do {
    // A member of another type stops the loop, and the members read before it are kept.
    if (!ReadMember(layer, typeName, ringMode, memberDepth)) break;
  } while (NextAtDepth(data_, memberDepth) == "gml:featureMember");
  return allFound_ ? 1 : 0;
}

bool TWFS::ReadMember(TLayer& layer, std::string_view typeName, int32_t ringMode, int memberDepth) {
  const std::string feature = NextAtDepth(data_, memberDepth + 1);
  // A member with no child is passed over, and reading goes on.
  if (feature.empty()) return true;
  // A type mismatch ends the whole read, not only this member.
  if (!typeName.empty() && feature != typeName) return false;
  // Values are indexed by FindField's result, so there is one slot per layer field.
  std::vector<std::string> values(static_cast<size_t>(GetFieldCount(layer)));
  int32_t id = -1;
  const int depth = memberDepth + 2;
  for (std::string property = NextAtDepth(data_, depth); !property.empty(); property = NextAtDepth(data_, depth)) {
    if (IsGeometryProperty(property)) {
      const std::string element = NextAtDepth(data_, depth + 1);
      if (IsGeometryElement(element)) {
        // Only the first geometry of a member makes an object; later geometry properties are
        // passed over.
        if (id < 0) id = ReadGeometry(layer, element, ringMode, depth + 1);
        continue;
      }
      // Without a schema a property holding no element is a value.
      if (!element.empty() || !geometryName_.empty()) continue;
    }
    const int32_t field = FindField(layer, property);
    const std::string text = data_.GetText();
    // Values are kept in Windows-1251. A property with no matching field is dropped, and a
    // repeated property overwrites the earlier one.
    if (field >= 0) values[static_cast<size_t>(field)] = platform::Utf8ToCp1251(text);
  }
  // Values reach an object only when a geometry was made; without one, the member's values are
  // discarded.
  if (TFeatureM* object = id >= 0 ? layer.GetObjById(id) : nullptr) object->values = std::move(values);
  return true;
}

int32_t TWFS::ReadGeometry(TLayer& layer, const std::string& element, int32_t ringMode, int depth) {
  if (element == "gml:Polygon") return ReadPolygon(layer, ringMode, depth);
  // Points and line strings read their coordinates one level below the element.
  std::vector<TPointD> points = CoordinatesAt(data_, depth + 1);
  if (element == "gml:Point") {
    if (points.empty()) return -1;
    // A point takes only the first vertex, even when the text holds more.
    const int32_t id = CreateObjFromPoints(layer, points.data(), 1, FT_SYMBOL, 0);
    if (TFeatureM* point = id >= 0 ? layer.GetObjById(id) : nullptr) {
      point->type = FT_SYMBOL;
      NoteObjectsChanged(layer);
    }
    return id;
  }
  // A line string, and each one right after it as a further part.
  int32_t id = -1;
  for (;;) {
    TFeatureM* line = id >= 0 ? layer.GetObjById(id) : nullptr;
    // The first line string that has vertices creates the object, and later ones are added with
    // index -1. Empty ones are skipped, so an empty first line lets the next non-empty one create
    // the object.
    if (line && !points.empty())
      SetVertexFea(layer, *line, -1, points.data(), static_cast<int32_t>(points.size()));
    else if (!line && !points.empty())
      id = CreateObjFromPoints(layer, points.data(), static_cast<int32_t>(points.size()), FT_POLYLINE, 0);
    // Any sibling that is not a line string ends the run and returns the id made so far.
    if (NextAtDepth(data_, depth) != "gml:LineString") return id;
    points = CoordinatesAt(data_, depth + 1);
  }
}

// Rings are boundary elements at depth + 1, each holding a ring whose child
// holds the coordinates.
int32_t TWFS::ReadPolygon(TLayer& layer, int32_t ringMode, int depth) {
  int32_t id = -1;
  bool first = true;
  for (std::string ring = NextAtDepth(data_, depth + 1); !ring.empty(); ring = NextAtDepth(data_, depth + 1)) {
    const bool inner = ring == "gml:innerBoundaryIs";
    // Children other than the two boundary kinds are skipped.
    if (!inner && ring != "gml:outerBoundaryIs") continue;
    // The ring element and its coordinates child must both be present. If either is missing, a
    // message is shown, the polygon stops with what it has, and ReadFeatures returns 0.
    if (NextAtDepth(data_, depth + 2).empty() || NextAtDepth(data_, depth + 3).empty()) {
      if (first)
        NotFound("///", "XMLPath is not found");
      else
        NotFound("//", "Path is  not found");
      allFound_ = false;
      return id;
    }
    first = false;
    const std::vector<TPointD> points = ParseCoordinates(data_.GetText());
    const int32_t count = static_cast<int32_t>(points.size());
    TFeatureM* region = id >= 0 ? layer.GetObjById(id) : nullptr;
    // A ring without vertices is skipped; if it was the outer one, the next ring that has vertices
    // creates the region.
    if (count == 0) continue;
    if (!region)
      id = CreateObjFromPoints(layer, points.data(), count, FT_REGION, 0);
    else if (ringMode == 0)
      SetVertexFeaAdv(layer, *region, -1, points.data(), count, inner ? 1 : 0);
    else
      SetVertexFea(layer, *region, -1, points.data(), count);
  }
  return id;
}

}  // namespace polvex
