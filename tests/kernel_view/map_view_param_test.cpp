/*
 * Tests the parameter record read by GetMapViewParam and written by SetMapViewParam. It checks the
 * defaults of fresh views with and without a device, background colour and off-screen bitmap
 * sizes, and how scale and centre are applied, clamped or restored with events. It also covers the
 * handling of flags, reserved bytes and harmful values, the ScaleAsWidth conversion of limits, and
 * how ChangeMode and the record's Mode field switch modes. The ViewOnHost fixture gives a 400 x
 * 300 host whose view reports to an extended event callback.
 */
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using polvex::TMapView;

TMapViewParam Read(const TMapView& view) {
  TMapViewParam p;
  // The 0xAB fill makes any byte that GetMapViewParam leaves unwritten differ from a zeroed
  // expectation, so SameBytes catches it.
  std::memset(&p, 0xAB, sizeof p);
  GetMapViewParam(view, p);
  return p;
}

bool SameBytes(const TMapViewParam& a, const TMapViewParam& b) {
  // The comparison is over raw bytes, padding and reserved arrays included, so the whole record
  // must match and not only its named fields.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The record of a fresh view, field by field as the options table gives it.
TMapViewParam ExpectedDefaults(bool withDevice, double centreX, double centreY) {
  TMapViewParam p;
  // The record is zeroed first, so padding and every field not set below compare as 0.
  std::memset(&p, 0, sizeof p);
  p.Scale = 1.0;
  p.CenterX = centreX;
  p.CenterY = centreY;
  // SelectFlags and MouseEnabled are the only defaults that depend on a device: 3 and 1 with one,
  // 2 and 0 without.
  p.SelectFlags = withDevice ? 3 : 2;
  p.KeepViewOnResize = 1;
  p.ScaleMax = 1e14;
  p.MouseEnabled = withDevice ? 1 : 0;
  p.BusyCursor = 1;
  p.EventMask = 15;
  p.FixedXMax = 1.0;
  p.FixedYMax = 1.0;
  p.DrawingEnabled = 1;
  p.ZoomFactor = 1.5f;
  p.WheelDivisor = 200;
  p.ArcPoints = 300;
  return p;
}

class ViewOnHost : public ::testing::Test {
 protected:
  ViewOnHost() {
    // The host is sized before the view is made, so the view's default centre is (200, -150), the
    // middle of 400 x 300 at scale 1.
    host_.resize(400, 300);
    view_ = TMapView::CreateOnWidget(&host_, nullptr, false);
    SetEventFunctionAdv(*view_, &EventRecorder::Extended);
  }
  // Turning on FixedExtent gives the view a map extent. Without one a scale request is refused, as
  // ImpossibleScaleRestoresTheViewAndRewritesTheCentre shows.
  void SetFixedExtent(double xmin, double ymin, double xmax, double ymax) {
    TMapViewParam p = Read(*view_);
    p.FixedExtent = 1;
    p.FixedXMin = xmin;
    p.FixedYMin = ymin;
    p.FixedXMax = xmax;
    p.FixedYMax = ymax;
    SetMapViewParam(*view_, p);
  }
  CountingHost host_;
  std::unique_ptr<TMapView> view_;
  EventRecorder recorder_;
};

TEST(MapViewDefaults, FreshViewsGiveTheTableDefaults) {
  CountingHost host;
  host.resize(400, 300);
  // Centre of a 400 x 300 surface at scale 1 with the origin at the top left.
  EXPECT_TRUE(SameBytes(Read(*TMapView::CreateOnWidget(&host, nullptr, false)),
                        ExpectedDefaults(true, 200.0, -150.0)));
  QImage image(10, 10, QImage::Format_RGB32);
  EXPECT_TRUE(SameBytes(Read(*TMapView::CreateOnImage(&image, true)),
                        ExpectedDefaults(true, 0.0, 0.0)));  // no client rectangle yet

  // A null host or a null image gives a view without a device, which takes the no-device defaults.
  auto noHost = TMapView::CreateOnWidget(nullptr, nullptr, true);
  auto noImage = TMapView::CreateOnImage(nullptr, false);
  for (TMapView* view : {noHost.get(), noImage.get()}) {
    EXPECT_FALSE(view->HasDevice());
    EXPECT_TRUE(SameBytes(Read(*view), ExpectedDefaults(false, 0.0, 0.0)));
    EXPECT_TRUE(view->HideBitmap().isNull());
  }
}

TEST(MapViewDefaults, SurfacesTakeTheirBackgroundAndOffScreenSize) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(qRgb(0x12, 0x34, 0x56));
  auto onImage = TMapView::CreateOnImage(&image, false);
  // qRgb(0x12, 0x34, 0x56) reads back as 0x563412: the colour is kept with red in the low byte.
  EXPECT_EQ(onImage->BGColor(), 0x563412u);
  // The 10 x 10 image gets a 2000 x 1600 off-screen bitmap, while the 1200 x 900 host below gets
  // twice its size, 2400 x 1800.
  EXPECT_EQ(onImage->HideBitmap().size(), QSize(2000, 1600));

  CountingHost host;
  host.resize(1200, 900);
  auto onHost = TMapView::CreateOnWidget(&host, nullptr, false);
  EXPECT_EQ(onHost->HideBitmap().size(), QSize(2400, 1800));
  // The off-screen bitmap starts filled with the host palette's background colour.
  EXPECT_EQ(onHost->HideBitmap().pixel(0, 0), host.palette().color(host.backgroundRole()).rgb());
}

TEST(MapViewDefaults, SetBGColorReturnsThePreviousAndResolvesSystemColours) {
  auto view = TMapView::CreateOnWidget(nullptr, nullptr, false);
  SetBGColor(*view, 0x00112233);
  // SetBGColor returns the colour it replaces. 0x8000000F has the top bit set and is resolved
  // through the palette, and the stored result has a zero top byte.
  EXPECT_EQ(SetBGColor(*view, 0x8000000F), 0x00112233u);  // button face from the palette
  EXPECT_EQ(view->BGColor() & 0xFF000000u, 0u);
}

TEST_F(ViewOnHost, RecordJustReadChangesNothingAndSendsNoEvent) {
  SetFixedExtent(0, 0, 1000, 500);
  TMapViewParam p = Read(*view_);
  p.Scale = 0.5;
  p.CenterX = 300;
  p.CenterY = 200;
  SetMapViewParam(*view_, p);
  // Events from the setup calls are cleared, so the check below sees only the second write.
  recorder_.events.clear();

  const TMapViewParam before = Read(*view_);
  TMapViewParam again = before;
  // Writing back a record just read must leave both the caller's copy and the view byte-identical
  // and send no event.
  SetMapViewParam(*view_, again);
  EXPECT_TRUE(SameBytes(again, before));
  EXPECT_TRUE(SameBytes(Read(*view_), before));
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(ViewOnHost, ScaleAndCentreAreAppliedWithinTheMapExtent) {
  SetFixedExtent(0, 0, 1000, 500);
  ASSERT_TRUE(view_->HasExtent());
  TMapViewParam p = Read(*view_);
  p.Scale = 2.0;
  p.CenterX = 100;
  p.CenterY = 50;
  SetMapViewParam(*view_, p);
  const TMapViewParam now = Read(*view_);
  EXPECT_EQ(now.Scale, 2.0);
  EXPECT_DOUBLE_EQ(now.CenterX, 100);
  EXPECT_DOUBLE_EQ(now.CenterY, 50);
  // An accepted scale and centre within the extent mark the view dirty and raise no event.
  EXPECT_TRUE(view_->IsDirty());
  EXPECT_TRUE(recorder_.events.empty());

  // Limits clamp the request and write it back into the caller's record. The
  // scale is applied before the limits of the same record are stored.
  p = Read(*view_);
  // Scale 4 is applied even though ScaleMax 1.5 arrives in the same record, because the limit is
  // stored afterwards. The next request for 3 is clamped to 1.5, and that value is written back
  // into p.
  p.ScaleMax = 1.5;
  p.Scale = 4.0;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(view_->Transform().k, 4.0);
  p = Read(*view_);
  p.Scale = 3.0;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(p.Scale, 1.5);
  EXPECT_EQ(view_->Transform().k, 1.5);
}

TEST_F(ViewOnHost, ImpossibleScaleRestoresTheViewAndRewritesTheCentre) {
  struct Case {
    const char* what;
    double scale;
  } const cases[] = {{"no extent", 2.0},
                     {"zero", 0.0},
                     {"not a number", std::numeric_limits<double>::quiet_NaN()},
                     {"infinite", std::numeric_limits<double>::infinity()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = TMapView::CreateOnWidget(&host_, nullptr, false);
    // The "no extent" case is marked by scale 2.0 and keeps a view without an extent. The other
    // cases get a fixed extent from 0 to 100 so that only their scale is at fault.
    if (c.scale != 2.0) {
      TMapViewParam fixed = Read(*view);
      fixed.FixedExtent = 1;
      fixed.FixedXMax = 100;
      fixed.FixedYMax = 100;
      SetMapViewParam(*view, fixed);
    }
    EventRecorder recorder;
    SetEventFunctionAdv(*view, &EventRecorder::Extended);
    TMapViewParam p = Read(*view);
    p.Scale = c.scale;
    p.CenterX = 7777;
    p.CenterY = 8888;
    SetMapViewParam(*view, p);
    // A refused scale sends EV_SCALE_UNCHANGED and then EV_SCALE_CHANGED, leaves the scale at 1,
    // and replaces the requested centre with the host's (200, -150).
    EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{EV_SCALE_UNCHANGED, EV_SCALE_CHANGED}));
    EXPECT_EQ(recorder.events[0].param, 0);
    EXPECT_EQ(recorder.events[1].param, 1000000);
    EXPECT_EQ(view->Transform().k, 1.0);
    EXPECT_EQ(p.CenterX, 200.0);
    EXPECT_EQ(p.CenterY, -150.0);
    // The lambda reads the view again and sets only the centre, so this passes only if the view
    // itself now stores (200, -150).
    EXPECT_TRUE(SameBytes(Read(*view), [&] {
      TMapViewParam expected = Read(*view);
      expected.CenterX = 200.0;
      expected.CenterY = -150.0;
      return expected;
    }()));
  }
}

TEST(MapViewParamNoDevice, OriginStaysAtZeroScaleAndMouseOptionUntouched) {
  // Without a device, the requested scale 5, centre (100, 100), mouse option and size factor are
  // all left at 1, 0, 0 and 0.
  auto view = TMapView::CreateOnImage(nullptr, true);
  TMapViewParam p = Read(*view);
  p.Scale = 5.0;
  p.CenterX = 100;
  p.CenterY = 100;
  p.MouseEnabled = 1;
  p.HideSizeFactor = 2.0f;
  SetMapViewParam(*view, p);
  const TMapViewParam now = Read(*view);
  EXPECT_EQ(now.Scale, 1.0);
  EXPECT_EQ(now.CenterX, 0.0);
  EXPECT_EQ(now.CenterY, 0.0);
  EXPECT_EQ(view->Transform().x0, 0.0);
  EXPECT_EQ(now.MouseEnabled, 0);
  EXPECT_EQ(now.HideSizeFactor, 0.0f);
  view->FullDraw();  // nothing to draw on: returns at once
}

TEST_F(ViewOnHost, FlagsAreStoredAsAbsoluteValuesAndReservedBytesIgnored) {
  TMapViewParam p = Read(*view_);
  p.KeepViewOnResize = -1;
  p.MouseEnabled = -1;
  p.InfoSetsCurrent = -1;
  p.BusyCursor = -1;
  p.ClampToExtent = -1;
  p.WheelReverse = -1;
  p.ErrorsAsEvents = -1;
  p.HideSizeFromBitmaps = -1;
  p.DrawingEnabled = -1;
  p.RasterPalette = -2;  // stored as given
  p.EventMask = 0xFFFFFFFF;
  p.EditRestrictions = 48;
  // Reserved bytes written as 0x55 read back as 0, so the view does not keep them.
  std::memset(p.Reserved1, 0x55, sizeof p.Reserved1);
  std::memset(p.Reserved3, 0x55, sizeof p.Reserved3);
  SetMapViewParam(*view_, p);
  const TMapViewParam now = Read(*view_);
  // Each flag written as -1 reads back as 1, its absolute value.
  for (int32_t v : {now.KeepViewOnResize, now.MouseEnabled, now.InfoSetsCurrent, now.BusyCursor,
                    now.ClampToExtent, now.WheelReverse, now.ErrorsAsEvents,
                    now.HideSizeFromBitmaps, now.DrawingEnabled})
    EXPECT_EQ(v, 1);
  EXPECT_EQ(now.RasterPalette, -2);
  EXPECT_EQ(now.EventMask, 0xFFFFFFFFu);
  EXPECT_EQ(now.EditRestrictions, 48u);
  EXPECT_EQ(now.Reserved1[0], 0);
  EXPECT_EQ(now.Reserved3[83], 0);
}

TEST_F(ViewOnHost, ValuesThatWouldBreakTheViewKeepTheCurrentOnes) {
  TMapViewParam p = Read(*view_);
  p.ZoomFactor = 0.0f;
  p.WheelDivisor = 0;
  // Each of these values would break the view: a zero zoom factor or divisor, a huge arc count or
  // size factor, a NaN ScaleMin, an infinite centre. Each field keeps its current value, and the
  // off-screen bitmap stays 2000 x 1600.
  p.ArcPoints = 2000000000;
  p.HideSizeFactor = 1e9f;
  p.ScaleMin = std::numeric_limits<double>::quiet_NaN();
  p.CenterX = std::numeric_limits<double>::infinity();
  SetMapViewParam(*view_, p);
  const TMapViewParam now = Read(*view_);
  EXPECT_EQ(now.ZoomFactor, 1.5f);
  EXPECT_EQ(now.WheelDivisor, 200);
  EXPECT_EQ(now.ArcPoints, 300);
  EXPECT_EQ(now.HideSizeFactor, 0.0f);
  EXPECT_EQ(now.ScaleMin, 0.0);
  EXPECT_EQ(now.CenterX, 200.0);
  EXPECT_EQ(view_->HideBitmap().size(), QSize(2000, 1600));
}

TEST_F(ViewOnHost, ScaleAsWidthConvertsTheLimitsBothWays) {
  TMapViewParam p = Read(*view_);
  p.ScaleMin = 0.0;
  p.ScaleMax = 8.0;
  // With ScaleAsWidth set, -1 is stored as 1. The limits are converted and written into p:
  // ScaleMin 0 becomes 1e14, and ScaleMax 8 becomes 400 / 8 = 50.
  p.ScaleAsWidth = -1;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(p.ScaleMin, 1e14);
  EXPECT_EQ(p.ScaleMax, 50.0);  // 400 pixels / 8
  EXPECT_EQ(Read(*view_).ScaleAsWidth, 1);

  // Switching back converts the limits the other way: here both arrive as 1e14 and come out as 0.
  p.ScaleAsWidth = 0;
  p.ScaleMax = 1e14;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(p.ScaleMin, 0.0);
  EXPECT_EQ(p.ScaleMax, 0.0);
}

TEST_F(ViewOnHost, OffScreenSizeFollowsTheSizeFactor) {
  // The host is resized after the view exists. With factor 1.5 and HideSizeExact, the bitmap
  // becomes 600 * 1.5 by 400 * 1.5 = 900 x 600.
  host_.resize(600, 400);
  TMapViewParam p = Read(*view_);
  p.HideSizeFactor = 1.5f;
  p.HideSizeExact = 1;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(view_->HideBitmap().size(), QSize(900, 600));
  // The overlay is made only when a semi-transparent layer needs it, at the off-screen size.
  EXPECT_TRUE(view_->OverlayBitmap().isNull());
  MakeOverlay(*view_);
  EXPECT_EQ(view_->OverlayBitmap().size(), QSize(900, 600));

  host_.resize(500, 400);
  p = Read(*view_);
  p.HideSizeExact = 0;
  SetMapViewParam(*view_, p);  // grows only: stays
  EXPECT_EQ(view_->HideBitmap().size(), QSize(900, 600));
  // With HideSizeExact the bitmap also shrinks, to 500 * 1.5 by 400 * 1.5 = 750 x 600, and the
  // next overlay takes that size.
  p.HideSizeExact = 1;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(view_->HideBitmap().size(), QSize(750, 600));
  MakeOverlay(*view_);
  EXPECT_EQ(view_->OverlayBitmap().size(), QSize(750, 600));
}

TEST(ChangeMode, SelectFlagsAroundTheInformationMode) {
  struct Case {
    const char* what;
    std::vector<uint8_t> before;  // modes set first
    uint8_t mode;
    bool result;
    int32_t modeAfter;
    uint32_t selectFlags;
  } const cases[] = {
      {"current mode again", {}, 0, true, 0, 3},
      {"information forces 1", {}, 5, true, 5, 1},
      {"5 then 16 keeps 1", {5}, 16, true, 16, 1},
      {"5 then 3 restores", {5}, 3, true, 3, 3},
      {"5 then 17 restores", {5}, 17, true, 17, 3},
      {"5 again keeps 1", {5}, 5, true, 5, 1},
      {"line by clicks without edit layer", {}, 7, false, 0, 3},
      {"node editing without edit layer", {}, 14, false, 0, 3},
      {"edit mode refused after 5", {5}, 6, false, 5, 1},
      {"beyond the table", {}, 200, true, 200, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingHost host;
    auto view = TMapView::CreateOnWidget(&host, nullptr, false);
    // Each earlier mode must be accepted. A refused mode then leaves the mode and SelectFlags as
    // they were, and entering mode 5 makes SelectFlags 1 until a mode such as 3 or 17 restores 3.
    for (uint8_t m : c.before) ASSERT_TRUE(ChangeMode(*view, m));
    EXPECT_EQ(ChangeMode(*view, c.mode), c.result);
    const TMapViewParam p = Read(*view);
    EXPECT_EQ(p.Mode, c.modeAfter);
    EXPECT_EQ(p.SelectFlags, c.selectFlags);
  }
}

TEST_F(ViewOnHost, ModeComesFromTheLowByteOfTheRecord) {
  TMapViewParam p = Read(*view_);
  // Only the low byte of Mode is used, so 0x7701 sets mode 1.
  p.Mode = 0x7701;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(view_->Mode(), 1);
  p.Mode = 7;  // refused without an edit layer, the rest still applied
  p.WheelDivisor = 120;
  SetMapViewParam(*view_, p);
  EXPECT_EQ(view_->Mode(), 1);
  // The refused mode does not stop the rest of the record, so WheelDivisor 120 is still stored.
  EXPECT_EQ(Read(*view_).WheelDivisor, 120);
}

}  // namespace
