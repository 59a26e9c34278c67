#pragma once
// One pair of coordinate systems over PROJ: a source system (projected) and a
// destination system (geographic). Coordinates are in longitude/latitude
// order in degrees on the geographic side, easting/northing on the projected.
//
// Each pair has its own PROJ context, and every call into PROJ for the pair
// runs under the pair's lock, so one pair may be used from several threads.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <proj.h>

#include "webmap/projection/projection_kinds.h"

namespace pv {

struct TProjApi;

class TProj4 {
 public:
  // Sets up the source system from a PROJ definition ("+proj=... +no_defs",
  // or WKT).
  // With raiseOnError, a definition PROJ refuses (or PROJ missing) raises
  // EProj4Error with PROJ's error text.
  TProj4(std::string_view definition, bool raiseOnError);
  ~TProj4();
  TProj4(const TProj4&) = delete;
  TProj4& operator=(const TProj4&) = delete;

  void SetDestination(std::string_view definition, bool raiseOnError);
  // Both systems set up and the transform between them made.
  bool Valid() const;

  // toSource: (x, y) are longitude and latitude of the destination and come
  // back in source units; otherwise the other way. An invalid pair raises
  // "Proj4: Projection system is not valid.". A point PROJ cannot transform
  // raises with raiseOnError, otherwise comes back unchanged.
  TPlanePoint Transform(bool toSource, bool raiseOnError, double x, double y);
  // Nothing when the pair is invalid or PROJ cannot transform the point.
  std::optional<TPlanePoint> TryTransform(bool toSource, double x, double y);

  int ErrorNumber() const;
  bool HasError() const { return ErrorNumber() != 0; }
  std::string ErrorText() const;

 private:
  struct ObjectDeleter {
    const TProjApi* api;
    void operator()(PJ* object) const;
  };
  struct ContextDeleter {
    const TProjApi* api;
    void operator()(PJ_CONTEXT* context) const;
  };
  using ObjectPtr = std::unique_ptr<PJ, ObjectDeleter>;
  using ContextPtr = std::unique_ptr<PJ_CONTEXT, ContextDeleter>;

  ObjectPtr MakeSystem(std::string_view definition, bool raiseOnError);
  std::string ErrorTextLocked(int number) const;
  void MakeTransformLocked(bool raiseOnError);
  std::optional<TPlanePoint> TransformLocked(bool toSource, double x, double y);

  const TProjApi* api_;
  mutable std::mutex mutex_;
  // Declared so that the transform goes first and the context last.
  ContextPtr context_;
  ObjectPtr source_;
  ObjectPtr destination_;
  ObjectPtr transform_;
  int lastError_ = 0;
};

}  // namespace pv
