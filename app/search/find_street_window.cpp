/*
 * Builds the address search window and lets the search client's address answers reach it. Typing
 * enables "Искать" and drops any shown results. When the client accepts a search, the window shows
 * as busy and the list is titled with the query. ShowResults ends the busy state and fills the
 * list. "Показать на карте" frames the selected result's box on the map. results_ and the list
 * rows share indices, so filling or clearing one must do the same to the other.
 */
#include "app/search/find_street_window.h"

#include "app/map_window/application_layers.h"
#include "app/map_window/map_window.h"
#include "webmap/web/search_web_tool.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

TfrFindStreet::TfrFindStreet(TSearchWebTool& tool, TMap* map, TApplicationLayers* layers, QWidget* parent)
    : TSearchWindow(tool, QStringLiteral("Поиск по адресу"), parent), map_(map), layers_(layers) {
  setObjectName(QStringLiteral("frFindStreet"));
  auto* searchRow = new QHBoxLayout;
  eFindStreet = new QLineEdit(this);
  eFindStreet->setObjectName(QStringLiteral("eFindStreet"));
  bbSearch = MakeSearchButton("bbSearch");
  bClear = MakeClearButton(QStringLiteral("Очистить результаты поиска"));
  searchRow->addWidget(eFindStreet, 1);
  searchRow->addWidget(bbSearch);
  searchRow->addWidget(bClear);
  Body()->addLayout(searchRow);
  Body()->addWidget(lBusy);

  stTitle = new QLabel(this);
  stTitle->setObjectName(QStringLiteral("stTitle"));
  stTitle->setTextFormat(Qt::PlainText);
  lbSR = new QListWidget(this);
  lbSR->setObjectName(QStringLiteral("lbSR"));
  lbSR->setEnabled(false);
  bShowOnMap = new QPushButton(QStringLiteral("Показать на карте"), this);
  bShowOnMap->setObjectName(QStringLiteral("bShowOnMap"));
  bShowOnMap->setAutoDefault(false);
  cbPosition = new QComboBox(this);
  cbPosition->setObjectName(QStringLiteral("cbPosition"));
  cbPosition->addItems({QStringLiteral("в центре карты не меняя масштаба"),
                        QStringLiteral("максимально возможный масштаб"),
                        QStringLiteral("в центре карты с отдалением")});
  cbPosition->setCurrentIndex(0);
  Body()->addWidget(stTitle);
  Body()->addWidget(lbSR, 1);
  Body()->addWidget(new QLabel(QStringLiteral("Позиционирование"), this));
  Body()->addWidget(cbPosition);
  Body()->addWidget(bShowOnMap);
  resize(360, 420);

  connect(eFindStreet, &QLineEdit::textChanged, this, [this] { eFindStreetChange(); });
  connect(eFindStreet, &QLineEdit::returnPressed, this, [this] {
    // Return searches only when the button is enabled, which is only when the box holds text, the
    // same condition as a click.
    if (bbSearch->isEnabled()) bbSearchClick();
  });
  connect(bbSearch, &QPushButton::clicked, this, [this] { bbSearchClick(); });
  connect(bClear, &QToolButton::clicked, this, [this] { bClearClick(); });
  connect(bShowOnMap, &QPushButton::clicked, this, [this] { bShowOnMapClick(); });
  // The client holds one address callback. The QPointer turns an answer that arrives after this
  // window is deleted into a no-op, and the destructor resets the callback.
  Tool().OnAddressFound = [window = QPointer<TfrFindStreet>(this)](std::unique_ptr<TSearchResultList> results) {
    if (window) window->ShowResults(std::move(results));
  };
}

TfrFindStreet::~TfrFindStreet() { Tool().OnAddressFound = nullptr; }

void TfrFindStreet::eFindStreetChange() {
  bbSearch->setEnabled(!eFindStreet->text().isEmpty());
  // Editing the query throws away a shown result list, since it no longer matches. The list is
  // enabled only while it holds a finished search's results.
  if (lbSR->isEnabled()) ClearResults(QString());
}

void TfrFindStreet::bbSearchClick() {
  const QString text = eFindStreet->text();
  // A false return means the client refused because another search is running. The window's busy
  // state and list are left as they were.
  if (!Tool().FindAddress(text.toStdString())) {
    ReportAnotherSearch();
    return;
  }
  SearchStarted(true);
  // The query becomes the title while the emptied, disabled list waits for the answer.
  ClearResults(text);
}

void TfrFindStreet::bClearClick() {
  ClearResults(QString());
  eFindStreet->clear();
  eFindStreet->setFocus();
}

void TfrFindStreet::bShowOnMapClick() {
  const int row = lbSR->currentRow();
  // The list row indexes results_. Nothing selected (row -1), or a missing map or layers, ends the
  // click silently.
  if (row < 0 || row >= static_cast<int>(results_.size()) || !map_ || !layers_) return;
  const TSearchResult& result = results_[static_cast<size_t>(row)];
  layers_->ClearMarker();
  ShowSearchResult(*map_, *layers_, TSearchBox{result.X1, result.Y1, result.X2, result.Y2},
                   static_cast<TSearchResultView>(cbPosition->currentIndex()));
}

void TfrFindStreet::ClearResults(const QString& title) {
  results_.clear();
  stTitle->setText(title);
  lbSR->clear();
  lbSR->setEnabled(false);
  // The emptied list takes the window's background.
  lbSR->setStyleSheet(QStringLiteral("QListWidget { background: palette(window); }"));
}

void TfrFindStreet::ShowResults(std::unique_ptr<TSearchResultList> results) {
  SearchEnded();
  // A null list means the search failed. The client's LastError text becomes the title and the
  // list stays disabled and empty.
  if (!results) {
    stTitle->setText(QString::fromStdString(Tool().LastError()));
    return;
  }
  results_ = std::move(*results);
  for (const TSearchResult& result : results_) lbSR->addItem(QString::fromStdString(result.Address));
  lbSR->setStyleSheet(QString());
  lbSR->setEnabled(true);
}

void TfrFindStreet::SearchFailed() { stTitle->setText(QString::fromStdString(Tool().LastError())); }

void TfrFindStreet::showEvent(QShowEvent* event) {
  TSearchWindow::showEvent(event);
  // A list left enabled with no rows is disabled again when the window is shown.
  if (lbSR->isEnabled() && lbSR->count() == 0) lbSR->setEnabled(false);
}

}  // namespace pv
