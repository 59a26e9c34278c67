/*
 * Tests a map view's teardown and surface setup. A second DeInit fails, and its error either
 * reaches the extended event callback or, when errors are not events, is written as an "Error |
 * text" line to the file named by PV_MESSAGES. A torn-down view holds no bitmaps and hands back no
 * message. Resource bitmaps the library lacks stay null. An image view without a host takes its
 * surface size and centre from the client rectangle.
 */
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel_view/counting_host.h"
#include "kernel_view/event_recorder.h"
#include "platform/cp1251.h"
#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using polvex::TMapView;

// The whole record is read and written back, so only the error routing changes and every other
// field keeps the value just read.
void SetErrorsAsEvents(TMapView& view) {
  TMapViewParam p;
  GetMapViewParam(view, p);
  p.ErrorsAsEvents = 1;
  SetMapViewParam(view, p);
}

TEST(MapViewLifecycle, SecondDeInitReportsRepeatedTeardownAsAnEvent) {
  CountingHost host;
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  SetErrorsAsEvents(*view);
  EventRecorder recorder;
  SetEventFunctionAdv(*view, &EventRecorder::Extended);
  EXPECT_TRUE(view->IsActive());
  EXPECT_TRUE(view->DeInit());
  EXPECT_FALSE(view->IsInitialised());
  EXPECT_TRUE(recorder.events.empty());

  // The recorder is still empty after the first DeInit, so the single EV_ERROR checked below can
  // only come from this repeated call.
  EXPECT_FALSE(view->DeInit());
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].code, EV_ERROR);
  EXPECT_EQ(recorder.events[0].error, platform::Utf8ToCp1251("Повторная деинициализация"));
}

TEST(MapViewLifecycle, SecondDeInitWithoutErrorEventsShowsAMessageBox) {
  QTemporaryDir dir;
  const QString log = dir.filePath("boxes.log");
  // Message boxes are written as lines to this log file. ScopedEnv sets the variable only for the
  // length of the test.
  ScopedEnv messages("PV_MESSAGES", log.toUtf8().constData());
  auto view = TMapView::CreateOnWidget(nullptr, nullptr, false);
  ASSERT_TRUE(view->DeInit());
  EXPECT_FALSE(view->DeInit());
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), QString("Error | Повторная деинициализация\n"));
}

TEST(MapViewLifecycle, TornDownViewQueuesNothingAndOwnsNoBitmaps) {
  QWidget window;
  CountingHost host;
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  InitEventMessage(*view, &window, 'Q');
  view->SendEvent(EV_MAP_DRAWN, 0);
  EXPECT_EQ(QueuedEventCount(*view), 1u);
  ASSERT_TRUE(view->DeInit());
  EXPECT_TRUE(view->HideBitmap().isNull());
  EXPECT_TRUE(view->OverlayBitmap().isNull());

  // With no callback the error would go to the freed queue: it is dropped instead.
  SetErrorsAsEvents(*view);
  EXPECT_FALSE(view->DeInit());
  // This event is sent after teardown, so GetMessageParam has nothing to return.
  view->SendEvent(EV_SCALE_CHANGED, 1);
  int32_t code = 0, param = 0;
  EXPECT_FALSE(GetMessageParam(*view, code, param));
}

TEST(MapViewLifecycle, ResourceBitmapsThatTheLibraryLacksStayEmpty) {
  auto view = TMapView::CreateOnWidget(nullptr, nullptr, false);
  EXPECT_EQ(view->Bitmaps().Get(polvex::ResourceBitmap::Masks).size(), QSize(64, 72));
  EXPECT_TRUE(view->Bitmaps().Get(polvex::ResourceBitmap::RastrBmp).isNull());
  EXPECT_TRUE(view->Bitmaps().IsTransparent(polvex::ResourceBitmap::NodeSel));
}

TEST(MapViewLifecycle, HostlessSurfaceIsTheClientRectangle) {
  QImage image(50, 50, QImage::Format_RGB32);
  auto view = TMapView::CreateOnImage(&image, true);
  EXPECT_TRUE(view->IsHostless());
  EXPECT_EQ(view->SurfaceSize(), (polvex::PvSize{0, 0}));
  // The rectangle (10,20)-(310,220) is 300 x 200. Its centre at scale 1 is (150, -100), with y
  // negated because the origin is the top left.
  SetClientRect(*view, 10, 20, 310, 220);
  EXPECT_EQ(view->SurfaceSize(), (polvex::PvSize{300, 200}));
  TMapViewParam p;
  GetMapViewParam(*view, p);
  EXPECT_EQ(p.CenterX, 150.0);
  EXPECT_EQ(p.CenterY, -100.0);
}

}  // namespace
