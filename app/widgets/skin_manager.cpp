#include "app/widgets/skin_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace pv {
namespace {

// A skin name from the settings names a file in the skins folder, nothing else.
bool IsPlainName(const QString& name) {
  return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

}  // namespace

TSkinManager::~TSkinManager() {
  if (active_) qApp->setStyleSheet(QString());
}

bool TSkinManager::SetActive(bool active) {
  QString styleSheet;
  if (active && IsPlainName(SkinName)) {
    QFile file(QDir(SkinDirectory).filePath(SkinName + QStringLiteral(".qss")));
    if (file.open(QIODevice::ReadOnly)) styleSheet = QString::fromUtf8(file.readAll());
  }
  active_ = !styleSheet.isEmpty();
  qApp->setStyleSheet(styleSheet);
  return active_;
}

}  // namespace pv
