// The about box: the server's addresses as a list and as a QR code that a
// scanner reads back, an address added by the user, keys and links.
#include "app/tool_windows/about_window.h"
#include "app/tool_windows/qr_code.h"

#include "../drawn_text.h"
#include "app/widgets/skin_manager.h"
#include "platform/scoped_env.h"
#include "support/message_log.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/local_server.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

namespace {

// Opens of addresses caught instead of a browser or mail program.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // http and mailto addresses opened through QDesktopServices reach Open instead of a browser or
  // mail program.
  UrlCatcher() {
    for (const char* scheme : {"http", "mailto"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlCatcher() override {
    // Unset on destruction, so tests that follow get the system handlers back.
    for (const char* scheme : {"http", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QStringList opened;

 public slots:
  // Qt calls this slot by the name "Open" passed in the constructor, so renaming it breaks the
  // catch without a compile error.
  void Open(const QUrl& url) { opened << url.toString(); }
};

// What zbarimg reads from the QR code box, enlarged so that modules are clear.
QString ScannedText(QWidget* box) {
  const QImage grabbed = box->grab().toImage();
  QImage page(grabbed.width() * 4 + 40, grabbed.height() * 4 + 40, QImage::Format_RGB32);
  page.fill(Qt::white);
  // Nearest-neighbour scaling by 4 keeps the module edges sharp, and the 20-pixel white margin
  // gives the scanner a quiet zone around the grab.
  QPainter(&page).drawImage(20, 20, grabbed.scaled(grabbed.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  const QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("code.png"));
  // The failure texts in angle brackets differ from any address, so the EXPECT shows what went
  // wrong; zbarimg must be on the PATH.
  if (!page.save(path)) return QStringLiteral("<not saved>");
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  if (!zbar.waitForFinished(20000)) return QStringLiteral("<zbarimg hangs>");
  // With --raw zbarimg prints only the decoded data; the temporary folder and image are removed on
  // return.
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  // Only a press is sent, synchronously; no release follows.
  QApplication::sendEvent(target, &press);
}

void Click(QWidget* target) {
  // Clicks land two pixels inside the widget's corner, inside the label's area.
  const QPointF at(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

class AboutWindowTest : public ::testing::Test {
 protected:
  QString ConfigPath() const { return folder_.filePath(QStringLiteral("config.ini")); }
  // Each open reads config.ini in this test's own folder, so a later open sees what earlier
  // objects of the same test wrote.
  std::unique_ptr<pv::TParams> OpenParams() const { return pv::MakeStored<pv::TParams>(ConfigPath()); }
  QTemporaryDir folder_;
};

TEST_F(AboutWindowTest, TheServerAddressIsListedSelectedAndEncoded) {
  const auto params = OpenParams();
  params->LastUrl = QStringLiteral("http://192.168.10.20:1024/");
  params->Port = 1024;
  params->ServerUrls = {{QStringLiteral("http://192.168.10.20:1024/"), pv::kOfferedServerUrl},
                        {QStringLiteral("http://127.0.0.1:1024/"), pv::kOfferedServerUrl}};
  pv::TfrmAbout about(*params);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
  EXPECT_EQ(about.cbServiceAddress->count(), 2);
  EXPECT_EQ(about.cbServiceAddress->currentText(), QStringLiteral("http://192.168.10.20:1024/"));
  EXPECT_EQ(about.pbQRCode->toolTip(), QStringLiteral("Сервер запущен. Порт 1024"));
  // 105 pixels square, the size the QRCode test below draws into.
  EXPECT_EQ(about.pbQRCode->size(), QSize(105, 105));
  EXPECT_EQ(ScannedText(about.pbQRCode), QStringLiteral("http://192.168.10.20:1024/"));

  // Ctrl+C copies the selected address; Esc closes with OK.
  QApplication::clipboard()->clear();
  Key(about.cbServiceAddress, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("http://192.168.10.20:1024/"));
  // Shown first, so isVisible after Esc shows that the key closed the dialog.
  about.show();
  Key(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The machine's network changed since the address was saved: the server,
// started as the program starts it, offers its addresses of now, and the About
// box selects and encodes one of them. A saved address on another host stays
// in the list below them; one on an offered host but an old port goes.
TEST_F(AboutWindowTest, TheAddressSelectedIsOneTheServerOffersNow) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  QTcpServer probe;  // a port free now, for the server to listen on
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const int port = probe.serverPort();
  // Closed so the port is free for the server to bind.
  probe.close();
  const auto at = [&](const char* host) { return QStringLiteral("http://%1:%2/").arg(QLatin1String(host)).arg(port); };
  struct Case {
    const char* label;
    QString saved;
    QString shown;  // selected, encoded and saved
    QStringList listed;
  };
  const Case cases[] = {
      {"another host of the offered network", QStringLiteral("http://192.168.10.7:1024/"), at("192.168.10.20"),
       {at("192.168.10.20"), at("10.8.0.1"), QStringLiteral("http://192.168.10.7:1024/")}},
      {"the same host as offered on the same port", at("192.168.10.20"), at("192.168.10.20"),
       {at("192.168.10.20"), at("10.8.0.1")}},
      {"an offered host on its old port", QStringLiteral("http://10.8.0.1:1024"), at("10.8.0.1"),
       {at("192.168.10.20"), at("10.8.0.1")}},
  };
  for (const Case& c : cases) {
    {
      const auto params = OpenParams();
      params->Port = port;
      params->LastUrl = c.saved;
      pv::TMetaDataWebTool catalog;
      pv::TDM server(catalog, *params);
      pv::TLocalServerOptions options;
      // The server is given these interfaces instead of the machine's own; the loopback
      // interface's address is not among the listed ones.
      options.interfaces = {{"127.0.0.1", pv::ifUp | pv::ifLoopback},
                            {"192.168.10.20", pv::ifUp | pv::ifBroadcast},
                            {"10.8.0.1", pv::ifUp | pv::ifPointToPoint}};
      // The server binds only the loopback, yet offers the other interfaces' addresses.
      options.bindAddresses = {"127.0.0.1"};
      server.StartServer(options);
      ASSERT_TRUE(server.Active()) << c.label;

      pv::TfrmAbout about(*params);
      QStringList listed;
      for (int i = 0; i < about.cbServiceAddress->count(); ++i) listed << about.cbServiceAddress->itemText(i);
      EXPECT_EQ(listed, c.listed) << c.label;
      EXPECT_EQ(about.cbServiceAddress->currentText(), c.shown) << c.label;
      EXPECT_EQ(about.pbQRCode->toolTip(), QStringLiteral("Сервер запущен. Порт %1").arg(port)) << c.label;
      EXPECT_EQ(ScannedText(about.pbQRCode), c.shown) << c.label;
    }
    EXPECT_EQ(OpenParams()->LastUrl, c.shown) << c.label;
  }
}

TEST_F(AboutWindowTest, WithoutAServerAddressTheCodeHoldsTheSiteAndTheLinksOpen) {
  const auto params = OpenParams();
  params->ServerUrls = {{QStringLiteral("http://127.0.0.1:1024/"), pv::kOfferedServerUrl}};
  pv::TfrmAbout about(*params);
  // With only the loopback address offered, the list stays empty and the code falls back to the
  // site address.
  EXPECT_EQ(about.cbServiceAddress->count(), 0);
  EXPECT_EQ(ScannedText(about.pbQRCode), params->SiteUrl);

  UrlCatcher catcher;
  Click(about.lSite);
  Click(about.lEmail);
  // The site link opens the site, and the e-mail link opens a mailto address.
  EXPECT_EQ(catcher.opened, (QStringList{params->SiteUrl, "mailto:" + params->SupportEmail}));
}

TEST_F(AboutWindowTest, AnAddedAddressComesFirstIsEncodedAndSaved) {
  const pv_test::MessageLog messages;
  {
    const auto params = OpenParams();
    params->LastUrl = QStringLiteral("http://192.168.10.20:1024/");
    params->ServerUrls = {{QStringLiteral("http://192.168.10.20:1024/"), pv::kOfferedServerUrl}};
    pv::TfrmAbout about(*params);
    // The question's answer comes from this variable instead of a dialog; the log line holds the
    // window title and the prompt.
    const ScopedEnv answer("PV_MESSAGES_ANSWER", "http://10.0.0.5:8080/");
    about.bAdd->click();
    EXPECT_EQ(messages.NewLines(), std::vector<std::string>{"О программе | Введите адрес сервера"});
    EXPECT_EQ(about.cbServiceAddress->itemText(0), QStringLiteral("http://10.0.0.5:8080/"));
    EXPECT_EQ(about.cbServiceAddress->currentIndex(), 0);
    ASSERT_EQ(params->ServerUrls.size(), 2u);
    EXPECT_EQ(params->ServerUrls[0].Url, QStringLiteral("http://10.0.0.5:8080/"));
    // The added address is stored first, marked as added rather than offered.
    EXPECT_EQ(params->ServerUrls[0].Kind, pv::kAddedServerUrl);
    EXPECT_EQ(ScannedText(about.pbQRCode), QStringLiteral("http://10.0.0.5:8080/"));

    // A cancelled question changes nothing.
    const ScopedEnv cancel("PV_MESSAGES_ANSWER", "Cancel");
    about.bAdd->click();
    // Still the added address and the offered one.
    EXPECT_EQ(about.cbServiceAddress->count(), 2);
  }
  EXPECT_EQ(OpenParams()->LastUrl, QStringLiteral("http://10.0.0.5:8080/"));
}

// The opened address list is as wide as its widest address as drawn, with
// no skin and with each skin of the program's folder.
TEST_F(AboutWindowTest, EveryAddressOfTheOpenedListIsDrawnWhole) {
  const auto params = OpenParams();
  params->LastUrl = QStringLiteral("http://192.168.10.20:1024/");
  params->Port = 1024;
  params->ServerUrls = {{QStringLiteral("http://192.168.10.20:1024/"), pv::kOfferedServerUrl},
                        {QStringLiteral("http://[fd12:3456:789a:1:222:33ff:fe44:5566]:1024/"), pv::kOfferedServerUrl},
                        {QStringLiteral("http://127.0.0.1:1024/"), pv::kOfferedServerUrl}};
  // The empty entry stands for no skin; each .qss in the skins folder adds its base name.
  QStringList skins{QString()};
  for (const QString& file : QDir(pv::ProgramDir + QStringLiteral("skins")).entryList({QStringLiteral("*.qss")}))
    skins << QFileInfo(file).completeBaseName();
  ASSERT_GT(skins.size(), 1);
  for (const QString& skin : skins) {
    pv::TSkinManager manager;
    manager.SkinDirectory = pv::ProgramDir + QStringLiteral("skins");
    if (!skin.isEmpty()) manager.SkinName = skin;
    // Activation reports success only when a skin name is set.
    ASSERT_EQ(manager.SetActive(!skin.isEmpty()), !skin.isEmpty());
    pv::TfrmAbout about(*params);
    about.show();
    // Events are processed so the skin and layout take effect before the popup opens, and again so
    // the popup is shown.
    QCoreApplication::processEvents();
    about.cbServiceAddress->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(about.cbServiceAddress->view()->isVisible());
    pv_test::ExpectEveryEntryDrawnWhole(*about.cbServiceAddress, "skin " + skin.toStdString());
    about.cbServiceAddress->hidePopup();
  }
}

TEST(QRCode, ModulesAreWholePixelsCentredWithTheQuietZone) {
  const pv::TQRCode code = pv::TQRCode::Encode(QStringLiteral("http://192.168.10.20:1024/"));
  // A 25-module code, version 2 at level L per the existing note.
  ASSERT_EQ(code.Width(), 25);  // version 2 at level L
  QImage image(105, 105, QImage::Format_RGB32);
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    pv::DrawQRCode(painter, image.rect(), code);
  }
  // 29 modules with the quiet zone: 3 pixels each, 87 pixels, 9 left over on each side.
  EXPECT_EQ(image.pixel(0, 0), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(9 + 6 - 1, 9 + 6), QColor(Qt::white).rgb()) << "quiet zone";
  EXPECT_EQ(image.pixel(9 + 6, 9 + 6), QColor(Qt::black).rgb()) << "finder pattern's corner";
  // A finder pattern is 7 modules, 21 pixels, so its last pixel is 20 past the first.
  EXPECT_EQ(image.pixel(9 + 6 + 20, 9 + 6 + 20), QColor(Qt::black).rgb()) << "its last module";
  // An empty text encodes to an empty code.
  EXPECT_TRUE(pv::TQRCode::Encode(QString()).Empty());
}

}  // namespace

#include "about_window_test.moc"
