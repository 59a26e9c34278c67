// The list of map folders not to load: what it reads, what it writes at the
// end, and how the catalogue leaves its maps out.
#include "app/tool_windows/ignore_list.h"
#include "support/file_bytes.h"
#include "support/message_log.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/program_maps_folder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using pv_test::ReadBytes;
using pv_test::WriteBytes;

// A map's GUID and title to add to the list.
struct Entry {
  const char* guid;
  const char* title;
};

class IgnoreListTest : public ::testing::Test {
 protected:
  fs::path Program() const { return fs::path(folder_.path().toStdString()); }
  fs::path File() const { return Program() / "Maps" / "blacklist.ini"; }
  // The list is built on the ignore file of the maps folder under the temporary program folder,
  // and it writes that file when it is destroyed.
  std::unique_ptr<pv::TIgnorScripsList> Open() const {
    return pv::MakeStored<pv::TIgnorScripsList>(pv::IgnoreListFile(pv::ProgramMapsFolder(folder_.path())));
  }
  // Opens the list, adds the entries and closes it; the file's bytes after.
  std::string AddAndClose(const std::vector<Entry>& entries) const {
    {
      const auto list = Open();
      for (const auto& [guid, title] : entries) {
        pv::TMapParams map;
        map.GUID = guid;
        map.Title = title;
        list->Add(map);
      }
    }
    return ReadBytes(File());
  }
  QTemporaryDir folder_;
};

TEST_F(IgnoreListTest, WhatIsWrittenAtTheEnd) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // no file when empty
    std::vector<Entry> added;
    std::string after;
  };
  // A GUID matches without regard to case, so the lower-cased second add is a duplicate. An
  // existing entry leaves the file byte for byte as it was, with its comment, CRLFs and trailing
  // spaces. A new entry follows a blank line with LF endings. A CRLF in a title becomes two
  // spaces.
  const std::vector<Case> cases = {
      {"one map added twice gives one section", std::nullopt,
       {{"{AB-1}", "Карта"}, {"{ab-1}", "Карта"}},
       "[{AB-1}]\ntitle=Карта\n"},
      {"an entry of the file added again leaves the file as it was",
       "; kept\r\n[{ab-1}]\r\ntitle=old  \r\n\r\n[{CD-2}]\r\n", {{"{AB-1}", "new"}},
       "; kept\r\n[{ab-1}]\r\ntitle=old  \r\n\r\n[{CD-2}]\r\n"},
      {"a new entry goes after the old ones", "[{AB-1}]\ntitle=old\n", {{"{CD-2}", "Second"}},
       "[{AB-1}]\ntitle=old\n\n[{CD-2}]\ntitle=Second\n"},
      {"a title keeps to one line", std::nullopt, {{"{AB-1}", "two\r\nlines"}}, "[{AB-1}]\ntitle=two  lines\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty Maps folder, and a case with no before text has no file.
    fs::remove_all(Program() / "Maps");
    fs::create_directories(Program() / "Maps");
    if (c.before) WriteBytes(File(), *c.before);
    EXPECT_EQ(AddAndClose(c.added), c.after);
  }
}

TEST_F(IgnoreListTest, ReadsSectionNamesInOrderAndComparesWithoutCase) {
  // The file is found under a lower-case folder and a mixed-case name. Its GUIDs come back in file
  // order and as written, while Contains ignores case.
  WriteBytes(Program() / "maps" / "BlackList.INI", "[{cd-2}]\ntitle=x\n[{AB-1}]\n");
  const auto list = Open();
  EXPECT_EQ(list->GUIDs(), (std::vector<std::string>{"{cd-2}", "{AB-1}"}));
  EXPECT_TRUE(list->Contains("{CD-2}"));
  EXPECT_FALSE(list->Contains("{EF-3}"));
}

TEST_F(IgnoreListTest, NoFileGivesAnEmptyListAndWritesNothing) {
  // Opening and destroying a list with nothing added creates no file.
  EXPECT_TRUE(Open()->GUIDs().empty());
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(IgnoreListTest, ALowerCaseSectionLeavesOutTheMap) {
  // The map folder's GUID is stored upper-cased by the catalogue.
  WriteBytes(Program() / "Maps" / "One" / "params.txt",
             "[PARAMS]\r\nGUID={a1b2-c3}\r\nname=One\r\nEPSG=3857\r\n");
  WriteBytes(Program() / "Maps" / "One" / "GetUrlScript.txt", "begin ResultURL := GetURLBase; end.");
  // A first load without an ignore list shows that the folder loads and that its GUID is
  // upper-cased, so the later exclusion must come from the case-blind match.
  pv::TMetaDataWebTool loaded;
  loaded.LoadMaps(Program() / "Maps", false, true);
  ASSERT_EQ(loaded.FolderCount(), 1);
  ASSERT_EQ(loaded.GetMapById(1100).GUID, "{A1B2-C3}");

  WriteBytes(File(), "[{a1b2-c3}]\n");
  pv::TMetaDataWebTool catalog;
  catalog.SetIgnoreList(Open()->GUIDs());
  catalog.LoadMaps(Program() / "Maps", false, true);
  EXPECT_EQ(catalog.FolderCount(), 0);
}

// The read-only file cannot be rewritten. Both additions give one message between them, and the
// file keeps its old bytes.
TEST_F(IgnoreListTest, AnUnwritableFileIsReportedOnceAndKept) {
  WriteBytes(File(), "[{AB-1}]\n");
  ::chmod(File().c_str(), 0444);
  const pv_test::MessageLog messages;
  const std::string after = AddAndClose({{"{CD-2}", "Second"}, {"{EF-3}", "Third"}});
  // The message holds the characters backslash-r backslash-n as text, not a line break.
  EXPECT_EQ(messages.NewLines(), std::vector<std::string>{"Ошибка | Не удалось записать список исключённых карт:\\r\\n" +
                                                          File().string()});
  EXPECT_EQ(after, "[{AB-1}]\n");
}

}  // namespace
