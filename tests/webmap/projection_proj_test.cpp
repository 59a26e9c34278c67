// PROJ loaded by name: the binding, pairs of systems, the converter between
// metres and degrees, and the PROJ-based Gauss-Krueger routines with the
// datum shift to WGS84. References come from PROJ's own command-line
// pipeline and agree with a hand-made Helmert step plus the Krueger series
// to 0.2 mm.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "webmap/projection/coord_convert.h"
#include "webmap/projection/gauss_kruger.h"
#include "webmap/projection/proj4.h"
#include "webmap/projection/proj4_coord_converter.h"
#include "webmap/projection/proj_definitions.h"
#include "webmap/projection/proj_error.h"
#include "webmap/projection/proj_gauss_kruger.h"
#include "webmap/projection/proj_library.h"

namespace pv {
namespace {

// These rows include the datum shift to WGS84. That is why even on the central meridian 93 the
// easting is about 11 m off 16500000.
struct ShiftedGaussKrueger {
  double longitude, latitude, easting, northing;
};

constexpr ShiftedGaussKrueger kShifted[] = {
    {93, 56, 16500011.389441, 6208595.602452},
    {92.8816174062499, 56.0103, 16492627.183793, 6209748.773313},
    {100, 60, 16890124.240794, 6674777.801274},
};

// Both definitions are passed with true, which per the refusal test makes a bad definition throw
// rather than leave an invalid pair.
std::unique_ptr<TProj4> GaussKruegerToWgs84() {
  auto pair = std::make_unique<TProj4>(kGaussKruegerDefinition, true);
  pair->SetDestination(kGeographicDefinition, true);
  return pair;
}

// The resolver is asked for each entry point by name. Each missing name adds a "\r\nMISSING
// FUNCTION" line after the text the report already held.
TEST(ProjBinding, MissingEntryPointsAreEachReported) {
  const std::set<std::string> missing = {"proj_trans", "proj_create_crs_to_crs_from_pj"};
  static int anything;
  TProjApi api;
  // Presetting one entry shows that a failed resolve clears entries it did not bind as well as
  // those it did.
  api.trans = reinterpret_cast<decltype(api.trans)>(&anything);
  std::string report = "start";
  const bool complete = ResolveProjEntryPoints(
      [&](const char* name) -> void* { return missing.count(name) ? nullptr : &anything; }, api,
      report);
  EXPECT_FALSE(complete);
  EXPECT_EQ(report,
            "start\r\nMISSING FUNCTION proj_create_crs_to_crs_from_pj"
            "\r\nMISSING FUNCTION proj_trans");
  EXPECT_EQ(api.create, nullptr);  // nothing half-bound is kept
  EXPECT_EQ(api.trans, nullptr);

  report.clear();
  // When every name resolves, the report gains nothing.
  EXPECT_TRUE(ResolveProjEntryPoints([](const char*) -> void* { return &anything; }, api, report));
  EXPECT_EQ(report, "");
  EXPECT_NE(api.trans, nullptr);
}

// Points PV_LIBRARY_PATH at an empty folder while it lives.
class EmptyLibraryPath {
 public:
  // The old value is kept so the destructor can put it back; setenv's last argument overwrites any
  // existing value.
  EmptyLibraryPath() {
    if (const char* old = std::getenv("PV_LIBRARY_PATH")) previous_ = old;
    setenv("PV_LIBRARY_PATH", folder_.path().toLocal8Bit().constData(), 1);
  }
  // If the variable did not exist before, it is removed rather than left pointing at a deleted
  // folder.
  ~EmptyLibraryPath() {
    if (previous_)
      setenv("PV_LIBRARY_PATH", previous_->c_str(), 1);
    else
      unsetenv("PV_LIBRARY_PATH");
  }

 private:
  // The temporary folder is empty and is removed when this object is destroyed.
  QTemporaryDir folder_;
  std::optional<std::string> previous_;
};

// With the search path empty, Load fails with exactly this report, and Api stays null.
TEST(ProjBinding, MissingLibraryFailsTheLoad) {
  EmptyLibraryPath noLibraries;
  TProjBinding binding("proj.dll");
  EXPECT_FALSE(binding.Load());
  EXPECT_FALSE(binding.IsLoaded());
  EXPECT_EQ(binding.Api(), nullptr);
  EXPECT_EQ(binding.LoadReport(), "loadLibrary failed");
}

// A library that loads but lacks the entry points still leaves the binding unloaded. The report
// names the file found, libsqlite3, although sqlite3.dll was asked for.
TEST(ProjBinding, LibraryWithoutTheEntryPointsIsNotLoaded) {
  // SQLite's library is there, but holds none of PROJ's functions.
  TProjBinding binding("sqlite3.dll");
  EXPECT_FALSE(binding.Load());
  EXPECT_FALSE(binding.IsLoaded());
  EXPECT_EQ(binding.Api(), nullptr);
  const std::string report = binding.LoadReport();
  EXPECT_NE(report.find("libsqlite3"), std::string::npos);
  for (const char* name : {"proj_context_create", "proj_create", "proj_trans", "proj_destroy"})
    EXPECT_NE(report.find(std::string("\r\nMISSING FUNCTION ") + name), std::string::npos) << name;
}

TEST(ProjBinding, ProgramLoadsProjByName) {
  // LoadProj fills the program-wide binding; its report is printed if loading fails.
  ASSERT_TRUE(LoadProj()) << ProgramProjBinding().LoadReport();
  EXPECT_TRUE(IsProjLoaded());
  EXPECT_TRUE(Proj4Available());
  EXPECT_NE(ProjApi(), nullptr);
  EXPECT_NE(ProgramProjBinding().LoadReport().find("libproj"), std::string::npos);
}

TEST(Proj4, GaussKruegerPairMatchesReferenceBothWays) {
  auto pair = GaussKruegerToWgs84();
  ASSERT_TRUE(pair->Valid());
  for (const auto& r : kShifted) {
    SCOPED_TRACE(testing::Message() << r.longitude << ", " << r.latitude);
    // A first argument of true goes from longitude and latitude to easting and northing; false
    // goes back.
    const TPlanePoint projected = pair->Transform(true, true, r.longitude, r.latitude);
    EXPECT_NEAR(projected.x, r.easting, 1e-3);
    EXPECT_NEAR(projected.y, r.northing, 1e-3);
    const TPlanePoint degrees = pair->Transform(false, true, r.easting, r.northing);
    EXPECT_NEAR(degrees.x, r.longitude, 1e-8);
    EXPECT_NEAR(degrees.y, r.latitude, 1e-8);
  }
  EXPECT_FALSE(pair->HasError());
}

TEST(Proj4, RefusedDefinitionsAndInvalidPairs) {
  try {
    TProj4 refused("+proj=no_such_projection +no_defs", true);
    FAIL() << "a refused definition must raise";
  } catch (const EProj4Error& error) {
    // The message of the exception is "Proj4: " followed by a non-empty reason.
    EXPECT_EQ(std::string(error.what()).rfind("Proj4: ", 0), 0u);
    EXPECT_GT(std::string(error.what()).size(), std::string("Proj4: ").size());
  }

  // Passing false leaves an invalid object with its error recorded instead of throwing.
  TProj4 quiet("+proj=no_such_projection +no_defs", false);
  EXPECT_FALSE(quiet.Valid());
  EXPECT_TRUE(quiet.HasError());
  quiet.SetDestination(kGeographicDefinition, false);
  EXPECT_FALSE(quiet.Valid());
  EXPECT_THROW(
      {
        try {
          // An invalid pair throws even though the second argument is false, with this fixed
          // message.
          quiet.Transform(true, false, 93, 56);
        } catch (const EProj4Error& error) {
          EXPECT_STREQ(error.what(), "Proj4: Projection system is not valid.");
          throw;
        }
      },
      EProj4Error);
  EXPECT_FALSE(quiet.TryTransform(true, 93, 56));

  // A source alone, with no destination set, does not make a valid pair.
  TProj4 withoutDestination(kGaussKruegerDefinition, true);
  EXPECT_FALSE(withoutDestination.Valid());
  EXPECT_THROW(withoutDestination.Transform(true, true, 93, 56), EProj4Error);
}

TEST(Proj4, PointProjCannotTransformKeepsTheInput) {
  auto pair = GaussKruegerToWgs84();
  // Latitude 95 cannot be projected. With the second argument true, this raises.
  EXPECT_THROW(pair->Transform(true, true, 93, 95), EProj4Error);

  // With false, the input point is returned unchanged and the error is recorded with its text.
  const TPlanePoint kept = pair->Transform(true, false, 93, 95);
  EXPECT_EQ(kept, (TPlanePoint{93, 95}));
  EXPECT_TRUE(pair->HasError());
  EXPECT_FALSE(pair->ErrorText().empty());
  EXPECT_FALSE(pair->TryTransform(false, 1e30, 1e30));

  // A good point afterwards clears the error.
  pair->Transform(true, false, 93, 56);
  EXPECT_FALSE(pair->HasError());
}

// Four threads share one pair for 500 points each. Each thread counts its misses in its own slot,
// so the counters never race.
TEST(Proj4, OnePairServesSeveralThreads) {
  auto pair = GaussKruegerToWgs84();
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        const auto& r = kShifted[(i + t) % 3];
        const TPlanePoint p = pair->Transform(true, false, r.longitude, r.latitude);
        if (std::abs(p.x - r.easting) > 1e-3 || std::abs(p.y - r.northing) > 1e-3) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Unlike ConvertCoords, kinds 1 and 2 here are Mercator metres, not tile space; kind 4 is
// Gauss-Krueger and kind 3 is degrees.
TEST(Proj4CoordConverter, ConvertsBetweenMetresAndDegrees) {
  TProj4CoordConverter converter;
  ASSERT_TRUE(converter.HasPairs());

  double x = kShifted[0].easting, y = kShifted[0].northing;
  converter.Convert(4, 3, x, y);
  EXPECT_NEAR(x, 93, 1e-8);
  EXPECT_NEAR(y, 56, 1e-8);

  // Degrees to both Mercators in metres (EPSG 3857 and 3395 values).
  x = 37.6, y = 55.75;
  converter.Convert(3, 1, x, y);
  EXPECT_NEAR(x, 4185612.853827, 1e-3);
  EXPECT_NEAR(y, 7508807.851302, 1e-3);
  x = 37.6, y = 55.75;
  converter.Convert(3, 2, x, y);
  EXPECT_NEAR(y, 7473460.434527, 1e-3);

  // Projected to projected goes through degrees.
  x = kShifted[1].easting, y = kShifted[1].northing;
  // Gauss-Krueger to Web Mercator reproduces the 3857 metres of the point in kShifted[1], which
  // passes through degrees.
  converter.Convert(4, 1, x, y);
  EXPECT_NEAR(x, 10339534.353719, 1e-3);
  EXPECT_NEAR(y, 7560466.368055, 1e-3);

  // Equal kinds, and pairs using kind 0 or 9, leave the point as it was.
  for (auto [from, to] : {std::pair{4, 4}, {0, 3}, {3, 9}}) {
    double ux = 1234.5, uy = 6789.5;
    converter.Convert(from, to, ux, uy);
    EXPECT_EQ(ux, 1234.5);
    EXPECT_EQ(uy, 6789.5);
  }
}

TEST(UseProj4GaussKrueger, InstallsTheShiftedRoutines) {
  // The PROJ pair is made once: a second call returns true and keeps the same pointer.
  ASSERT_TRUE(UseProj4GaussKrueger());
  ASSERT_NE(GaussKruegerPair(), nullptr);
  EXPECT_FALSE(BuiltInGaussKruegerInstalled());
  TProj4* pair = GaussKruegerPair();
  EXPECT_TRUE(UseProj4GaussKrueger());
  EXPECT_EQ(GaussKruegerPair(), pair);  // made once

  double x = 93, y = 56;
  // With the shifted routines installed, ConvertCoords kind 4 uses them, so easting and northing
  // match kShifted[0].
  ConvertCoords(3, 4, x, y);
  EXPECT_NEAR(x, 16500011.389441, 1e-3);
  EXPECT_NEAR(y, 6208595.602452, 1e-3);
  ConvertCoords(4, 3, x, y);
  EXPECT_NEAR(x, 93, 1e-8);
  EXPECT_NEAR(y, 56, 1e-8);

  // The datum shift separates the two: about 76 m of northing here.
  const TPlanePoint builtIn = GeoToGaussKrueger(56, 93);
  // Here the built-in series lies about 76.17 m north of the shifted result.
  EXPECT_NEAR(builtIn.y - GaussKruegerForward(56, 93).y, 76.17, 0.01);

  // The routines are restored so later tests again see the built-in series.
  InstallBuiltInGaussKrueger();
}

}  // namespace
}  // namespace pv
