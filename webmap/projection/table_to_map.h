#pragma once
// Boxes of a table's objects, given in the table's coordinate system, as
// boxes of the program's own coordinates for a map of one projection kind.
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace pv {

class TProj4;

// A rectangle: left and right along x, bottom and top along y.
struct TMapBox {
  double left = 0, bottom = 0, right = 0, top = 0;
  friend bool operator==(const TMapBox&, const TMapBox&) = default;
};

// Widens the box to hold the point; the point's own box when there is none yet.
inline void WidenToHold(std::optional<TMapBox>& box, double x, double y) {
  if (!box) {
    box = TMapBox{x, y, x, y};
    return;
  }
  box->left = std::min(box->left, x);
  box->right = std::max(box->right, x);
  box->bottom = std::min(box->bottom, y);
  box->top = std::max(box->top, y);
}

class TTableToMap {
 public:
  // The table's system as a PROJ definition; mapKind one of the projection kinds.
  TTableToMap(std::string_view tableDefinition, int mapKind);
  ~TTableToMap();
  TTableToMap(const TTableToMap&) = delete;
  TTableToMap& operator=(const TTableToMap&) = delete;

  // Whether PROJ took the table's system.
  bool Valid() const;
  // The box in the map's coordinates that holds the table box's edges, which
  // are followed point by point since a grid's straight edge may curve on the
  // map; nothing when no point of it converts.
  std::optional<TMapBox> Convert(const TMapBox& box) const;

 private:
  std::unique_ptr<TProj4> toDegrees_;
  int mapKind_;
};

}  // namespace pv
