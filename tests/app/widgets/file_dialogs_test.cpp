// Qt's own texts in Russian, and the program's file dialogs: Qt's dialog on
// every desktop, in Russian, with every column of the file list whole.
#include "app/widgets/file_dialogs.h"
#include "app/widgets/qt_translations.h"

#include "../drawn_text.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

using pv::test::RunUntil;

bool HasCyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

// Until the dialog and its list's columns keep their places and sizes.
void Settle(const QWidget& dialog, const QTreeView& list) {
  ASSERT_TRUE(pv::test::RunUntilSteady([&] {
    QString state = pv::test::PlaceText(dialog);
    for (int column = 0; column < list.header()->count(); ++column)
      state += QString::number(list.header()->sectionSize(column)) + ',';
    return state + QString::number(list.horizontalScrollBar()->maximum());
  })) << "the dialog keeps changing";
}

// Texts of Qt's file dialogs and standard buttons, translated while the
// translator lives and English again once it is gone.
TEST(QtRussianTexts, QtsDialogTextsAreRussianWhileInstalled) {
  struct Case {
    const char* context;
    const char* source;
  };
  const Case cases[] = {{"QFileDialog", "Look in:"}, {"QFileDialog", "File &name:"}, {"QFileSystemModel", "Name"},
                        {"QFileSystemModel", "Date Modified"}, {"QPlatformTheme", "Cancel"}, {"QPlatformTheme", "Open"}};
  {
    const std::unique_ptr<QTranslator> translator = pv::InstallQtRussianTexts();
    ASSERT_NE(translator, nullptr) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    for (const Case& c : cases)
      EXPECT_TRUE(HasCyrillic(QCoreApplication::translate(c.context, c.source))) << c.context << " " << c.source;
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
  }
  for (const Case& c : cases)
    EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.source)) << c.context;
}

// The file list of both dialogs, in Russian (whose column heads and dates are
// longer than the English ones), with a long file name, a folder and files of
// several kinds: every header and every cell drawn whole, nothing to scroll
// sideways, the dialog on the screen (the test's screen is 800 pixels wide).
TEST(FileDialogs, EveryColumnOfTheFileListIsWhole) {
  const std::unique_ptr<QTranslator> translator = pv::InstallQtRussianTexts();
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Подпапка с таблицами")));
  for (const char* name : {"points.xls", "Районы Тарвенского края, выгрузка.xlsx", "a.csv"}) {
    QFile file(folder.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(123456, 'x'));
  }
  struct Case {
    QFileDialog::AcceptMode mode;
    const char* shot;
  };
  for (const Case& c : {Case{QFileDialog::AcceptOpen, "file_dialog_open.png"}, Case{QFileDialog::AcceptSave, "file_dialog_save.png"}}) {
    const std::unique_ptr<QFileDialog> dialog = pv::MakeFileDialog(
        nullptr, QStringLiteral("Таблица"), QStringLiteral("Excel (*.xls *.xlsx);;CSV (*.csv);;* (*)"), c.mode,
        folder.path());
    dialog->show();
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr) << "Qt's own dialog";
    ASSERT_TRUE(RunUntil([&] { return list->model()->rowCount(list->rootIndex()) >= 3; }));
    Settle(*dialog, *list);
    const auto* lookIn = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_TRUE(HasCyrillic(lookIn->text())) << lookIn->text().toStdString();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << c.shot;
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << c.shot;
    const std::vector<pv_test::TDrawnText> cells = pv_test::DrawnTexts(*list->viewport());
    EXPECT_GE(cells.size(), 11u) << "names, kinds and dates of three entries, sizes of the two files";
    for (const pv_test::TDrawnText& text : cells)
      EXPECT_TRUE(text.Whole()) << c.shot << ": " << text.text.toStdString() << " runs to x " << text.extent.right()
                                << ", clipped at " << text.clip.right();
    for (const pv_test::TDrawnText& text : pv_test::DrawnTexts(*list->header()->viewport()))
      EXPECT_TRUE(text.Whole()) << c.shot << ": head " << text.text.toStdString();
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(TEST_OUTPUT_DIR "/app/") + c.shot));
  }
}

}  // namespace
