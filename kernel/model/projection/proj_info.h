#pragma once
// Projection records: which coordinates a layer's objects hold, their PROJ.4
// definition and the handle made from it, and the zone rules.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "kernel/model/projection/proj_adapter.h"

namespace polvex {

enum TProjType : int32_t { PROJ_PLAIN = 0, PROJ_LONGLAT = 1, PROJ_TMERC = 8 };
enum TEllipsoid : int32_t { ELLPS_KRASOVSKY = 3, ELLPS_WGS84 = 28, ELLPS_INTERNATIONAL = 29 };
inline constexpr int32_t kUnitDegrees = 13;
inline constexpr int32_t kUnitMetre = 7;
// The false northing of the UTM zones south of the equator, in metres.
inline constexpr double kUtmSouthNorthing = 10000000.0;

// The record as the kernel holds it. Its 48-byte image (the binary map file's
// form) is made by ProjInfoImage: the same fields at offsets 0..43, the handle
// slot at 44 written as 0. Of false northings the image keeps only that of a
// UTM zone south of the equator, in the padding word at 12 (0 otherwise). A
// grid that is no zone is written with zone 0, and a transverse Mercator image
// whose zone is not one of 1-60 is read as such a grid.
struct TProjInfo {
  double unitSize = 1.0;  // length of one coordinate unit in km (plain coordinates)
  int32_t type = PROJ_PLAIN;
  double lon0 = 0;  // central meridian, degrees
  double x0 = 0;    // false easting
  int32_t ellipsoid = 0;
  int32_t unitCode = 0;
  int32_t zone = 0;
  // False northing in metres, as a table gives it for a transverse Mercator
  // grid (kUtmSouthNorthing for a UTM zone south of the equator).
  double y0 = 0;
  // A transverse Mercator grid that is no Gauss-Krueger or UTM zone (its
  // meridian, scale or false origin are not a zone's): the kernel keeps it as
  // a table gives it, makes no definition for it and converts nothing.
  bool otherGrid = false;
  ProjHandlePtr handle;  // owned; never shared by copies

  TProjInfo() = default;
  TProjInfo(const TProjInfo&) = delete;
  TProjInfo& operator=(const TProjInfo&) = delete;
  TProjInfo(TProjInfo&&) = default;
  TProjInfo& operator=(TProjInfo&&) = default;
};

inline constexpr size_t kProjInfoImageSize = 48;
std::array<uint8_t, kProjInfoImageSize> ProjInfoImage(const TProjInfo& p);
// A record read from a file has no handle.
TProjInfo ReadProjInfoImage(std::span<const uint8_t, kProjInfoImageSize> image);

void FreeProjHandle(TProjInfo& p);
// Copies every field; the target gets no handle (the source keeps its own).
void CopyProjInfo(TProjInfo& target, const TProjInfo& source);
// A copy with a handle of its own when its type needs one.
TProjInfo CloneProjInfo(const TProjInfo& source);

// The record's PROJ.4 definition; empty for a record that has none (a type
// the kernel does not convert, or a grid that is no zone). A UTM
// record whose false northing is kUtmSouthNorthing names the southern zone.
std::string Proj4Definition(const TProjInfo& p);
// Replaces the record's handle by one made from its definition; null when the
// type is not supported or the definition is refused.
ProjHandle* CreateProj4Handle(TProjInfo& p);
void InitProjHandle(TProjInfo& p);

// Whether converting between the two records would change nothing.
int SameProj(const TProjInfo& a, const TProjInfo& b);

const char* UnitName(int32_t unitCode);
double UnitToKm(int32_t unitCode);
// Whether a UTM record's false northing is that of a southern zone (to within
// a millimetre, so that one given in other units still counts).
bool IsUtmSouthNorthing(double y0);
// Whether a zone can be found for the longitude: a finite number of degrees
// within one turn either way. The zone of any other longitude is 0.
bool IsZoneLongitude(double lon);
// The zone of a longitude is one of 1-60 whichever turn the longitude is
// given in: Gauss-Krueger zone 31 has the meridian 183, written -177 as well.
void GaussKrugerZoneParams(int32_t zone, double& lon0, double& x0);
int32_t GaussKrugerZoneOf(double lon);
void UTMZoneParams(int32_t zone, double& lon0, double& x0);
int32_t UTMZoneOf(double lon);
// Whether a zone number is one of the 60 zones.
bool IsZoneNumber(int32_t zone);
// Whether a transverse Mercator grid on Krasovsky (Gauss-Krueger) or WGS 84
// (UTM, north or south) is exactly a zone: its central meridian (in any turn),
// latitude of origin, scale and false origin in metres are the zone's; zone
// receives it (0 when not).
bool IsGaussKrugerZone(double lon0, double lat0, double scale, double x0, double y0, int32_t& zone);
bool IsUtmZone(double lon0, double lat0, double scale, double x0, double y0, int32_t& zone);

// Projection kinds through which the host names a projection:
// 0 the view's, 2 plain, 3 Gauss-Krueger (Krasovsky), 4 UTM (WGS 84),
// 5 longitude/latitude (International). forLayer keeps unitSize 1.0 for degrees.
TProjInfo MakeProjInfoOfKind(int32_t kind, int32_t zone, int32_t unitCode, const TProjInfo* viewProj,
                             bool forLayer);
// The kind a record is reported as, with its zone (unit code as stored):
// kinds 3-5 only for the systems they name (degrees, or a grid that is exactly
// a Gauss-Krueger or UTM zone, on their ellipsoid); any other earth system,
// another transverse Mercator grid among them, is kind 1.
int32_t ProjKindOf(const TProjInfo& p, int32_t& zone);

// Shortest general form, at most 15 significant digits, '.' as separator.
std::string FormatProjNumber(double value);

}  // namespace polvex
