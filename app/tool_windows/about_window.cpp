/*
 * Builds the about dialog in code and keeps the QR code in step with the chosen server address.
 * Whether an address list is filled depends on the settings carrying a last used URL. Choosing or
 * adding an address writes it back to the settings and encodes the code again. The link labels and
 * the address box are watched through an event filter: a mouse release opens the site or mail
 * link, and the copy shortcut on the box puts its current text on the clipboard.
 */
#include "app/tool_windows/about_window.h"
#include "app/widgets/whole_items_combo_box.h"

#include "app/startup/program_resources.h"
#include "platform/input_query.h"
#include "webmap/settings/params.h"
#include "webmap/util/program_version.h"
#include "webmap/util/shell_open.h"
#include "app/widgets/window_effects.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// Both sides of the fixed-size QR paint box, in pixels.
constexpr int kQRBoxSide = 105;

// An underlined label with a hand cursor that runs the action when clicked.
QLabel* MakeLinkLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TQRCodeBox::TQRCodeBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pbQRCode"));
  setFixedSize(kQRBoxSide, kQRBoxSide);
}

void TQRCodeBox::SetCode(TQRCode code) {
  code_ = std::move(code);
  update();
}

void TQRCodeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Draws code_ over the whole widget rectangle.
  DrawQRCode(painter, rect(), code_);
}

TfrmAbout::TfrmAbout(TParams& params, QWidget* parent) : QDialog(parent), params_(params) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("О программе"));
  BuildControls();
  // Set after BuildControls, which creates lVersion.
  lVersion->setText(GetExeFileVersion());
  FillAddresses();
}

void TfrmAbout::BuildControls() {
  auto* layout = new QHBoxLayout(this);
  auto* ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  const QPixmap picture = ProgramPicture();
  // Scaled down to at most 96 pixels high and never enlarged.
  ProgramIcon->setPixmap(picture.scaledToHeight(std::min(picture.height(), 96), Qt::SmoothTransformation));
  layout->addWidget(ProgramIcon, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout;
  auto* lProgram = new QLabel(QStringLiteral("Карта Тарвенского края"), this);
  QFont bold = lProgram->font();
  bold.setBold(true);
  lProgram->setFont(bold);
  right->addWidget(lProgram);

  auto* grid = new QGridLayout;
  lSite = MakeLinkLabel(params_.SiteUrl, this);
  lEmail = MakeLinkLabel(params_.SupportEmail, this);
  lVersion = new QLabel(this);
  grid->addWidget(new QLabel(QStringLiteral("Адрес в интернет:"), this), 0, 0);
  grid->addWidget(lSite, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("E-mail техподдержки:"), this), 1, 0);
  grid->addWidget(lEmail, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Версия программы:"), this), 2, 0);
  grid->addWidget(lVersion, 2, 1);
  right->addLayout(grid);

  auto* server = new QHBoxLayout;
  pbQRCode = new TQRCodeBox(this);
  server->addWidget(pbQRCode);
  auto* addresses = new QVBoxLayout;
  auto* addressRow = new QHBoxLayout;
  cbServiceAddress = new TWholeItemsComboBox(this);
  cbServiceAddress->setObjectName(QStringLiteral("cbServiceAddress"));
  // Filtered for the copy shortcut, which eventFilter handles.
  cbServiceAddress->installEventFilter(this);
  bAdd = new QToolButton(this);
  bAdd->setObjectName(QStringLiteral("bAdd"));
  bAdd->setText(QStringLiteral("+"));
  addressRow->addWidget(cbServiceAddress, 1);
  addressRow->addWidget(bAdd);
  addresses->addLayout(addressRow);
  addresses->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  addresses->addWidget(ok, 0, Qt::AlignRight);
  server->addLayout(addresses, 1);
  right->addLayout(server);
  layout->addLayout(right, 1);

  lSite->installEventFilter(this);
  lEmail->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(bAdd, &QToolButton::clicked, this, &TfrmAbout::bAddClick);
  // activated fires only on the user's choice, not on setCurrentIndex, so filling the list writes
  // nothing back to the settings.
  connect(cbServiceAddress, &QComboBox::activated, this, &TfrmAbout::cbServiceAddressChange);
}

void TfrmAbout::FillAddresses() {
  // With no last URL, no addresses are listed and the code holds the web site.
  if (params_.LastUrl.isEmpty()) {
    pbQRCode->setToolTip(params_.SiteUrl);
    SetQRText(params_.SiteUrl);
    return;
  }
  for (const TServerUrl& url : params_.ServerUrls) cbServiceAddress->addItem(url.Url, url.Kind);
  // findText gives -1 when the last URL is not among the listed ones, which leaves no item
  // current.
  cbServiceAddress->setCurrentIndex(cbServiceAddress->findText(params_.LastUrl));
  pbQRCode->setToolTip(QStringLiteral("Сервер запущен. Порт ") + QString::number(params_.Port));
  SetQRText(params_.LastUrl);
}

void TfrmAbout::SetQRText(const QString& text) {
  qrText_ = text;
  pbQRCode->SetCode(TQRCode::Encode(text));
}

void TfrmAbout::cbServiceAddressChange(int index) {
  // An index of -1 means no item is chosen, and the settings are then left alone.
  if (index < 0) return;
  params_.LastUrl = cbServiceAddress->itemText(index);
  SetQRText(params_.LastUrl);
}

void TfrmAbout::bAddClick() {
  QString address = QStringLiteral("http://адрес:порт/");
  // Cancelled input leaves everything as it was.
  if (!platform::InputQuery(windowTitle(), QStringLiteral("Введите адрес сервера"), address, this)) return;
  address = address.trimmed();
  if (address.isEmpty()) return;
  // The new address goes first both in the settings and in the box, so index 0 matches in each.
  // The change handler is called directly to store it as LastUrl, since setCurrentIndex emits no
  // activated.
  params_.ServerUrls.insert(params_.ServerUrls.begin(), TServerUrl{address, kAddedServerUrl});
  cbServiceAddress->insertItem(0, address, kAddedServerUrl);
  cbServiceAddress->setCurrentIndex(0);
  cbServiceAddressChange(0);
}

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The fade runs at the first show only.
  if (faded_) return;
  faded_ = true;
  if (WindowOpacitySupported()) FadeInForm(this, 1);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    // Any release on a link label opens it, and the event still goes on to the base filter.
    if (watched == lSite) ShellOpen(params_.SiteUrl);
    if (watched == lEmail) ShellOpen(QStringLiteral("mailto:") + params_.SupportEmail);
  }
  if (watched == cbServiceAddress && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    if (cbServiceAddress->currentIndex() >= 0) QApplication::clipboard()->setText(cbServiceAddress->currentText());
    // The copy key is swallowed even when nothing is current, so the box never handles it itself.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape accepts the dialog instead of the usual reject.
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pv
