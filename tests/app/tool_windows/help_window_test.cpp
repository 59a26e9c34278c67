// The help window and the RTF reader under it.
#include "app/tool_windows/help_window.h"
#include "app/tool_windows/rtf_text.h"

#include "support/message_log.h"
#include "webmap/settings/globals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// Joins the runs' text and drops their bold and italic, so the cases compare only the text.
QString PlainText(const std::vector<pv::TRtfRun>& runs) {
  QString text;
  for (const auto& run : runs) text += run.text;
  return text;
}

TEST(RtfText, ReadsTheTextOfWellFormedDocuments) {
  struct Case {
    const char* rtf;
    QString text;
  };
  const std::vector<Case> cases = {
      {R"({\rtf1\ansi Hello\par World})", "Hello\nWorld"},
      {R"({\rtf1 \'cf\'f0\'e8\'e2\'e5\'f2})", "Привет"},
      {R"({\rtf1\uc1 \u1044?\u-3913?x})", QString::fromUtf8("Д\uF0B7x")},
      {R"({\rtf1\uc2 \u1044\'3f\'3fx})", "Дx"},
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0;}{\*\generator me;}{\info{\title T}}Text})", "Text"},
      {R"({\rtf1 a\{b\}c\\d\tab e})", "a{b}c\\d\te"},
      {"{\\rtf1 line\r\nbreaks\\\nignored}", "linebreaks\nignored"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(PlainText(pv::ReadRtfText(c.rtf)), c.text);
  }
}

TEST(RtfText, KeepsBoldAndItalicPerGroup) {
  // The space after \b0 ends the control word, and the next one is text. A group's italic ends at
  // its closing brace, and \plain resets what is left. That gives four runs, the last being "
  // plain".
  const auto runs = pv::ReadRtfText(R"({\rtf1 \b Bold\b0  plain {\i italic} plain\plain})");
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "Bold");
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[1].text, " plain ");
  EXPECT_FALSE(runs[1].bold || runs[1].italic);
  EXPECT_EQ(runs[2].text, "italic");
  EXPECT_TRUE(runs[2].italic);
  EXPECT_FALSE(runs[3].italic);
}

TEST(RtfText, RefusesDamagedInput) {
  const std::string deep = "{\\rtf1" + std::string(200, '{') + std::string(200, '}') + "}";
  for (const std::string& rtf : {std::string("plain text"), std::string(R"({\rtf1 open)"),
                                 std::string(R"({\rtf1 a}})"), std::string(R"({\rtf1 }trailing)"),
                                 std::string(R"({\rtf1 \'zz})"), std::string(R"({\rtf1 \'4)"),
                                 std::string(R"({\rtf1 \u99999999999 x})"), deep, std::string()}) {
    SCOPED_TRACE(rtf.substr(0, 40));
    EXPECT_THROW(pv::ReadRtfText(rtf), pv::ERtfError);
  }
}

// The saved folder is taken when the fixture is built, before any test changes it, and teardown
// puts it back.
class HelpWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { pv::ProgramDir = savedProgramDir_; }
  // The program folder for this test, with the help file's bytes unless null.
  void UseProgramFolder(const char* helpBytes) {
    // The folder ends in a slash because the window's path is this folder followed directly by
    // help.rtf.
    pv::ProgramDir = folder_.path() + '/';
    if (!helpBytes) return;
    QFile file(pv::ProgramDir + "help.rtf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(helpBytes);
  }
  // The messages and the text of a help window shown and closed.
  std::pair<std::vector<std::string>, QString> ShowHelp() {
    // The log is opened before the window is built and shown, so messages from its loading are
    // caught.
    const pv_test::MessageLog messages;
    pv::TfrmHelp help;
    help.show();
    help.close();
    return {messages.NewLines(), help.reInfo->toPlainText()};
  }
  QTemporaryDir folder_;
  QString savedProgramDir_ = pv::ProgramDir;
};

TEST_F(HelpWindowTest, OursShowsItsRussianText) {
  // This test runs on the unchanged program folder, so it reads the help file shipped with the
  // build.
  ASSERT_TRUE(QFile::exists(pv::ProgramDir + "help.rtf")) << "copied into the build's program folder";
  const auto [messages, text] = ShowHelp();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(text.startsWith(QStringLiteral("Карта Тарвенского края\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("«О программе» (F1)")));
}

TEST_F(HelpWindowTest, AMissingOrDamagedFileIsReportedAndTheWindowStaysEmpty) {
  // Each case first removes the file left by the one before. A null case leaves no file at all. A
  // missing file, an unclosed document and plain text all give the same message and an empty
  // window.
  for (const char* bytes : {static_cast<const char*>(nullptr), "{\\rtf1 never closed", "not RTF at all"}) {
    SCOPED_TRACE(bytes ? bytes : "no file");
    QFile::remove(folder_.filePath("help.rtf"));
    UseProgramFolder(bytes);
    const auto [messages, text] = ShowHelp();
    EXPECT_EQ(messages, std::vector<std::string>{"Tavrix | Не удалось открыть файл справки (" +
                                                 pv::ProgramDir.toStdString() + "help.rtf)."});
    EXPECT_TRUE(text.isEmpty());
  }
}

}  // namespace
