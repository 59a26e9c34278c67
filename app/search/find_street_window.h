#pragma once
// The street search window "Поиск по адресу": an address typed into the box
// is looked up by the search client; the addresses found fill the list, and
// the chosen one is shown on the main map with the chosen positioning.
#include "app/search/search_window.h"
#include "webmap/web/search_results.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace pv {

class TApplicationLayers;
class TMap;

class TfrFindStreet : public TSearchWindow {
  Q_OBJECT
 public:
  // The map and its layers show the results; either may be null.
  TfrFindStreet(TSearchWebTool& tool, TMap* map, TApplicationLayers* layers, QWidget* parent);
  ~TfrFindStreet() override;

  QLineEdit* eFindStreet = nullptr;
  QPushButton* bbSearch = nullptr;
  QToolButton* bClear = nullptr;
  QLabel* stTitle = nullptr;
  QListWidget* lbSR = nullptr;
  QPushButton* bShowOnMap = nullptr;
  QComboBox* cbPosition = nullptr;

 protected:
  void SearchFailed() override;
  void showEvent(QShowEvent* event) override;

 private:
  void eFindStreetChange();
  void bbSearchClick();
  void bClearClick();
  void bShowOnMapClick();
  void ClearResults(const QString& title);
  void ShowResults(std::unique_ptr<TSearchResultList> results);

  QPointer<TMap> map_;
  TApplicationLayers* layers_;
  TSearchResultList results_;
};

}  // namespace pv
