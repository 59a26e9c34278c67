/*
 * Lets the user fill the tile cache of the map's web layer for a range of levels, over the whole
 * map, the visible area or the boxes of a table's objects. bOKClick checks the levels, marks the
 * run, calls RunPreLoad and reports its TRunOutcome in a message box, and EndRun then restores the
 * controls. While the dialog is shown, its handle is in the global ProgressWnd, so progress
 * messages reach OnProgressMessage through the receiver, and the map's OnError lines go to the log
 * beside the controls. Closing or pressing Escape during a run cancels it and leaves the close to
 * EndRun.
 */
#include "app/tool_windows/cache_preload_window.h"

#include "app/widgets/file_dialogs.h"
#include "app/map_window/map_window.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "webmap/catalog/map_params.h"
#include "webmap/settings/globals.h"
#include "webmap/util/program_identity.h"
#include "webmap/tiles/plan_refusal_text.h"
#include "webmap/tiles/table_preload.h"
#include "webmap/tiles/wms_layer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace pv {

namespace {

const QString kLoadFailed = QStringLiteral("Произошла ошибка при загрузке.");

// The end of a run that was not aborted: tiles that failed are counted.
QString CompletedText(const TPreLoadReport& report) {
  QString text = QStringLiteral("Загрузка завершена.");
  // For example, a report with failedTiles 3 gives the finishing sentence followed by the count 3;
  // with 0 the second sentence is left off.
  if (report.failedTiles > 0) text += QStringLiteral(" Не загружено тайлов: %1.").arg(report.failedTiles);
  return text;
}

// Empty when the box's text does not parse as an integer, which bOKClick reports as a failed load.
std::optional<int> LevelOf(const QLineEdit* box) {
  return platform::TryStrToInt(box->text().toStdString());
}

}  // namespace

TfrmCachePreLoad::TfrmCachePreLoad(TMap* map, QWidget* parent)
    : QDialog(parent, Qt::Tool),
      map_(map),
      receiver_(std::make_unique<platform::MessageReceiver>(
          this, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
            // Only the progress message is handled; any other message gets 0.
            return message == kProgressMessage ? OnProgressMessage(wParam, lParam) : 0;
          })),
      handle_(receiver_->Handle()) {
  setWindowTitle(QStringLiteral("Предзагрузка КЭШа"));
  setModal(true);
  setMinimumSize(kMinimumSize);
  BuildControls();
  // The panel's size is fixed before the first resize, so the window opens at its smallest fitting
  // size.
  FitToControls();
  resize(minimumSize());
}

TfrmCachePreLoad::~TfrmCachePreLoad() {
  platform::WindowHandle mine = handle_;
  // Clears the global only while it still holds this dialog's handle, so a handle set by another
  // window stays in place.
  ProgressWnd.compare_exchange_strong(mine, platform::WindowHandle::None);
}

void TfrmCachePreLoad::BuildControls() {
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("pControls"));
  auto* column = new QVBoxLayout(panel_);
  auto* heading = new QLabel(QStringLiteral("Предварительное заполнение локального КЭШа"), panel_);
  heading->setObjectName(QStringLiteral("lHeading"));
  heading->setWordWrap(true);
  column->addWidget(heading);
  auto* levels = new QGridLayout;
  eLevelFrom = new QLineEdit(QStringLiteral("0"), panel_);
  eLevelTo = new QLineEdit(QStringLiteral("3"), panel_);
  levels->addWidget(new QLabel(QStringLiteral("с уровня"), panel_), 0, 0);
  levels->addWidget(eLevelFrom, 0, 1);
  levels->addWidget(new QLabel(QStringLiteral("до уровня"), panel_), 1, 0);
  levels->addWidget(eLevelTo, 1, 1);
  column->addLayout(levels);
  rbVis = new QRadioButton(QStringLiteral("Экстент видимой области"), panel_);
  rbAll = new QRadioButton(QStringLiteral("Экстент всей карты"), panel_);
  rbFile = new QRadioButton(QStringLiteral("Экстент объектов слоя"), panel_);
  rbAll->setChecked(true);
  for (QRadioButton* choice : {rbVis, rbAll, rbFile}) column->addWidget(choice);
  auto* fileRow = new QHBoxLayout;
  eFile = new QLineEdit(panel_);
  bOpen = new QPushButton(QStringLiteral("..."), panel_);
  // As narrow as its caption: the file name gets the rest of the row.
  bOpen->setFixedWidth(bOpen->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 2 + 16);
  fileRow->addWidget(eFile, 1);
  fileRow->addWidget(bOpen);
  column->addLayout(fileRow);
  cbSkipExisted = new QCheckBox(QStringLiteral("Пропускать существующие тайлы"), panel_);
  cbSkipExisted->setChecked(true);
  column->addWidget(cbSkipExisted);
  auto* progress = new QGridLayout;
  lCurrentLevel = new QLabel(panel_);
  lTilesCount = new QLabel(panel_);
  lObjectsCount = new QLabel(panel_);
  progress->addWidget(new QLabel(QStringLiteral("текущий уровень:"), panel_), 0, 0);
  progress->addWidget(lCurrentLevel, 0, 1);
  progress->addWidget(new QLabel(QStringLiteral("осталось тайлов:"), panel_), 1, 0);
  progress->addWidget(lTilesCount, 1, 1);
  progress->addWidget(new QLabel(QStringLiteral("осталось объектов:"), panel_), 2, 0);
  progress->addWidget(lObjectsCount, 2, 1);
  // Room for the largest count a level can have.
  const int countWidth = lTilesCount->fontMetrics().horizontalAdvance(QStringLiteral("00000000"));
  for (QLabel* count : {lCurrentLevel, lTilesCount, lObjectsCount}) count->setMinimumWidth(countWidth);
  progress->setColumnStretch(1, 1);
  column->addLayout(progress);
  lProgress = new QLabel(QStringLiteral("..."), panel_);
  // Its line stays reserved while it is hidden, so that showing it moves nothing.
  QSizePolicy keepRoom = lProgress->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  lProgress->setSizePolicy(keepRoom);
  lProgress->hide();
  column->addWidget(lProgress);
  column->addStretch();
  auto* buttons = new QHBoxLayout;
  bOK = new QPushButton(QStringLiteral("Запустить"), panel_);
  bCancel = new QPushButton(QStringLiteral("Отмена"), panel_);
  bCancel->setEnabled(false);
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  column->addLayout(buttons);

  // The log takes no room until it has a line (the window then widens).
  mLog = new QPlainTextEdit(this);
  mLog->setObjectName(QStringLiteral("mLog"));
  mLog->setReadOnly(true);
  mLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mLog->setMinimumWidth(0);
  mLog->hide();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(panel_);
  // Only the log gets stretch, so the width LogLine adds goes to the log and the fixed-width panel
  // stays as fitted.
  row->addWidget(mLog, 1);

  tLoading = new QTimer(this);
  // Every 500 ms while the timer runs, tLoadingTimer moves the dot of lProgress.
  tLoading->setInterval(500);
  connect(tLoading, &QTimer::timeout, this, [this] { tLoadingTimer(); });
  connect(bOpen, &QPushButton::clicked, this, [this] { bOpenClick(); });
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
}

void TfrmCachePreLoad::FitToControls() {
  ensurePolished();
  panel_->ensurePolished();
  QLayout* column = panel_->layout();
  column->activate();
  // The form's size where the controls fit in it, more where their captions need more.
  const int width = std::max(kMinimumSize.width(), column->minimumSize().width());
  panel_->setFixedWidth(width);
  // The heading wraps, so its height depends on the width: at a width of 200 the height is what
  // the wrapped text needs at 200, not the unwrapped minimum.
  const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->minimumSize().height();
  panel_->setMinimumHeight(height);
  setMinimumSize(kMinimumSize.expandedTo(QSize(width, height)));
}

void TfrmCachePreLoad::showEvent(QShowEvent* event) {
  // From here, progress messages sent to ProgressWnd come to this dialog.
  ProgressWnd = handle_;
  // The map's error handler is saved and replaced so that errors during a pre-load land in the
  // log; hideEvent puts the saved one back.
  previousLogHandler_ = map_->OnError;
  map_->OnError = [this](const QString& text) { LogLine(text); };
  mLog->clear();
  mLog->hide();
  FitToControls();
  // Each showing starts narrow with the log hidden and empty, and keeps any greater height the
  // user gave.
  resize(minimumWidth(), std::max(height(), minimumHeight()));
  QDialog::showEvent(event);
}

void TfrmCachePreLoad::hideEvent(QHideEvent* event) {
  map_->OnError = previousLogHandler_;
  previousLogHandler_ = nullptr;
  QDialog::hideEvent(event);
}

void TfrmCachePreLoad::closeEvent(QCloseEvent* event) {
  if (running_) {
    // Closing during a run cancels it; the window goes once the run has ended.
    closeAfterRun_ = true;
    bCancelClick();
    // Ignoring the event keeps the window open until EndRun closes it.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmCachePreLoad::reject() {
  // Escape and other rejects act like closing: during a run they cancel it and leave the closing
  // to EndRun.
  if (running_) {
    closeAfterRun_ = true;
    bCancelClick();
    return;
  }
  QDialog::reject();
}

void TfrmCachePreLoad::LogLine(const QString& text) {
  mLog->show();
  // Only a window still at its minimum width is widened, to 600 or to the minimum when that is
  // larger; a window that is already wider keeps its width.
  if (width() == minimumWidth()) resize(std::max(kLogWidth, minimumWidth()), height());
  mLog->appendPlainText(QLocale().toString(QTime::currentTime(), QLocale::LongFormat) + QStringLiteral(": ") + text);
}

std::intptr_t TfrmCachePreLoad::OnProgressMessage(std::uintptr_t wParam, std::intptr_t lParam) {
  // wParam 1, 2 and 3 pick the level, tiles and objects labels; for example, wParam 2 with lParam
  // 1500 shows 1500 as the tiles left. Other values change nothing.
  QLabel* target = wParam == 1 ? lCurrentLevel : wParam == 2 ? lTilesCount : wParam == 3 ? lObjectsCount : nullptr;
  if (target) target->setText(QString::number(lParam));
  return 0;
}

void TfrmCachePreLoad::tLoadingTimer() {
  const QString marks = lProgress->text();
  // Cycles ".", " .", "  ." and back; any other text, such as the empty text bOKClick leaves,
  // restarts at ".".
  if (marks == QStringLiteral("."))
    lProgress->setText(QStringLiteral(" ."));
  else if (marks == QStringLiteral(" ."))
    lProgress->setText(QStringLiteral("  ."));
  else
    lProgress->setText(QStringLiteral("."));
}

void TfrmCachePreLoad::bOpenClick() {
  const QString name = AskOpenFileName(this, QString(), QStringLiteral("TAB (*.tab)"));
  if (!name.isEmpty()) eFile->setText(name);
}

void TfrmCachePreLoad::bCancelClick() {
  // aborted_ makes bOKClick report the run as interrupted whatever the report holds; the button is
  // disabled so that a second cancel cannot be asked for.
  aborted_ = true;
  bCancel->setEnabled(false);
  // With no web layer there is nothing to stop, and only the flag is set.
  if (TpvWMS* layer = map_->WebMap()) layer->AbortPreLoad();
}

void TfrmCachePreLoad::Message(const QString& text) {
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), text, platform::MB_OK, this);
}

void TfrmCachePreLoad::bOKClick() {
  // A click during a run is ignored.
  if (running_) return;
  const std::optional<int> from = LevelOf(eLevelFrom);
  const std::optional<int> to = LevelOf(eLevelTo);
  if (!from || !to) {
    Message(kLoadFailed);
    return;
  }
  // For example, levels 2 to 1 are refused, while levels 3 to 3 run a single level.
  if (*to < *from) {
    Message(QStringLiteral("Начальный уровень д.б. не больше конечного."));
    return;
  }
  aborted_ = false;
  running_ = true;
  bOK->setEnabled(false);
  bCancel->setEnabled(true);
  // The dots restart from empty, and the tile and object counts of the previous run are cleared;
  // the level label keeps its text until a new message comes.
  lProgress->clear();
  lProgress->show();
  lTilesCount->clear();
  lObjectsCount->clear();
  tLoading->start();
  TRunOutcome outcome;
  try {
    outcome = RunPreLoad(*from, *to);
  } catch (...) {
    outcome = TRunOutcome{};
  }
  tLoading->stop();
  // A refusal's own text comes first; after that, a missing report means a failed load; only a
  // report gets the interrupted or completed text.
  if (!outcome.refusal.isEmpty())
    Message(outcome.refusal);
  else if (!outcome.report)
    Message(kLoadFailed);
  else
    Message(aborted_ ? QStringLiteral("Загрузка прервана.") : CompletedText(*outcome.report));
  EndRun();
}

TfrmCachePreLoad::TRunOutcome TfrmCachePreLoad::RunPreLoad(int fromLevel, int toLevel) {
  TpvWMS* layer = map_->WebMap();
  const TMapParams* current = layer ? layer->CurrentMap() : nullptr;
  // No web layer or no current map gives an empty outcome, which bOKClick reports as a failed
  // load.
  if (!current) return {};
  // Levels the current map does not have are refused before anything is planned.
  const std::string missing =
      MissingLevelsText(fromLevel, toLevel, current->LevelsCount, platform::Cp1251ToUtf8(current->Title));
  // The map's title in that text is converted from Windows-1251; a non-empty text ends the run as
  // a refusal.
  if (!missing.empty()) return {std::nullopt, QString::fromStdString(missing)};
  const bool skipExisting = cbSkipExisted->isChecked();
  if (rbFile->isChecked()) {
    // The objects' boxes in the map's own coordinates; a table that gives the
    // map nothing to load says why, and nothing runs.
    const TTablePreLoad table = TablePreLoadBoxes(eFile->text().toStdString(), layer->ProjKind(), layer->Grid());
    if (!table.refusal.empty()) return {std::nullopt, QString::fromStdString(table.refusal)};
    // The table's boxes go to the layer with the same levels and skip setting that an area run
    // uses.
    return {layer->PreLoadBoxes(fromLevel, toLevel, skipExisting, table.boxes), QString()};
  }
  // The last argument is 0 when the whole map is chosen and 1 otherwise, which covers the
  // visible-area choice.
  return {layer->PreLoadArea(fromLevel, toLevel, skipExisting, rbAll->isChecked() ? 0 : 1), QString()};
}

void TfrmCachePreLoad::EndRun() {
  // Runs after every started run, whatever its outcome, so the Run button can be used again.
  running_ = false;
  bOK->setEnabled(true);
  bCancel->setEnabled(false);
  lProgress->hide();
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    // A close asked for during the run happens now; running_ is already false, so calling the base
    // reject directly closes the dialog the way the override would.
    QDialog::reject();
  }
}

}  // namespace pv
