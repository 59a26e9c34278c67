// Exported functions: single geometries exchanged with the host as WKB.
#include "kernel/layerfiles/wkb_geometry.h"
#include "kernel/layerfiles/wkb_objects.h"
#include "kernel/model/layer.h"
#include "kernel/api/export_guard.h"
#include "platform/message_box.h"

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;
using polvex::WkbGeometry;
using polvex::WkbStatus;

namespace {

// When a part has more points than this, ReadHostWkb shows a warning, and the geometry is still
// used.
constexpr size_t kBigPart = 1000000;

// Copies the host's bytes into the view's buffer and reads them. A broken
// geometry of a known kind is announced; parts of more than a million points
// are announced and still read.
WkbStatus ReadHostWkb(TMapView& view, const void* wkb, int32_t size, WkbGeometry& geometry) {
  // Null bytes or a size of zero or less count as Truncated. SetOGRObj then returns -1, and
  // UpdateOGRObj returns -1 for an existing id, with no message shown.
  if (!wkb || size <= 0) return WkbStatus::Truncated;
  std::vector<uint8_t>& buffer = view.WkbBuffer();
  const auto* bytes = static_cast<const uint8_t*>(wkb);
  // The copy goes into the view's one WKB buffer, which GetOGRObjById also writes its output into.
  buffer.assign(bytes, bytes + size);
  const WkbStatus status = polvex::ReadWkb(buffer.data(), buffer.size(), geometry);
  if (polvex::IsRefusedStructure(status))
    platform::ShowMessageBox(QStringLiteral("Error"), QStringLiteral("OGR Object is not correct!"));
  if (status == WkbStatus::Ok && geometry.largestPart > kBigPart)
    platform::ShowMessageBox(QString(), QStringLiteral("Very big size of arrays"));
  return status;
}

}  // namespace

extern "C" {

int32_t SetOGRObj(PvMapView* view, int32_t index, const void* wkb, int32_t size) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView& v, TLayer& layer) -> int32_t {
    WkbGeometry geometry;
    if (ReadHostWkb(v, wkb, size, geometry) != WkbStatus::Ok) return -1;
    // ArcPoints from the view's options goes to polvex::CreateObjFromWkb along with the geometry.
    return polvex::CreateObjFromWkb(layer, geometry, v.Options().ArcPoints);
  });
}

int32_t UpdateOGRObj(PvMapView* view, int32_t index, int32_t id, const void* wkb, int32_t size) noexcept {
  return WithLayer<int32_t>(view, index, 0, [&](TMapView& v, TLayer& layer) -> int32_t {
    // An unknown id gives 0 before any bytes are read, so no message box appears for it.
    if (!layer.GetObjById(id)) return 0;
    WkbGeometry geometry;
    // Truncated or Malformed input gives -1 and an unknown geometry kind gives 0, so the host can
    // tell bad bytes from an unhandled kind.
    switch (ReadHostWkb(v, wkb, size, geometry)) {
      case WkbStatus::Ok:
        return polvex::UpdateObjFromWkb(layer, id, geometry);
      case WkbStatus::Truncated:
      case WkbStatus::Malformed:
        return -1;
      case WkbStatus::UnknownType:
        return 0;
    }
    // This is reached only for a status outside the enumerators listed above.
    return 0;
  });
}

pv_bool GetOGRObjById(PvMapView* view, int32_t index, int32_t id, const uint8_t** buffer,
                      int32_t* size) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) -> pv_bool {
    // size is cleared first so that every false return leaves it at 0.
    if (size) *size = 0;
    const polvex::TFeatureM* object = layer.GetObjById(id);
    std::vector<uint8_t>& out = v.WkbBuffer();
    if (!object || !polvex::WriteWkb(*object, out)) return 0;
    // The pointer points into the view's buffer and holds only until the next SetOGRObj,
    // UpdateOGRObj or GetOGRObjById on the same view; buffer and size may each be null.
    if (buffer) *buffer = out.data();
    if (size) *size = static_cast<int32_t>(out.size());
    return 1;
  });
}

}  // extern "C"
