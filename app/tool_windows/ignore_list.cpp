/*
 * Keeps the GUIDs of excluded maps. Load replaces the items with the INI file's section names. Add
 * appends a new GUID, marked as added, with its title on one line. Save writes a title key only
 * for added items. GUIDs are compared without regard to case, so the same GUID in other case is
 * never added twice.
 */
#include "app/tool_windows/ignore_list.h"

#include "platform/ascii_text.h"
#include "platform/message_box.h"
#include "webmap/catalog/folder_listing.h"
#include "webmap/catalog/map_params.h"

#include <QFile>

#include <algorithm>
#include <exception>

namespace pv {

namespace {

// A title goes on one INI line.
std::string OneLine(std::string text) {
  // For example, "A\r\nB" becomes "A  B": one space for each line-break character.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

std::vector<std::string> TIgnorScripsList::GUIDs() const {
  std::vector<std::string> guids;
  guids.reserve(items_.size());
  for (const auto& item : items_) guids.push_back(item.guid);
  return guids;
}

bool TIgnorScripsList::Contains(const std::string& guid) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return platform::EqualsNoCase(item.guid, guid); });
}

void TIgnorScripsList::Add(const TMapParams& entry) {
  if (Contains(entry.GUID)) return;
  items_.push_back({entry.GUID, OneLine(entry.Title), true});
}

void TIgnorScripsList::Load() {
  items_.clear();
  // Loaded items keep an empty title and are never written back.
  for (auto& section : FIniFile->ReadSections()) items_.push_back({std::move(section), {}, false});
}

void TIgnorScripsList::Save() {
  try {
    for (const auto& item : items_)
      if (item.added) FIniFile->WriteRaw(item.guid, "title", item.addedTitle);
  } catch (const std::exception&) {
    platform::ShowMessageBox(QStringLiteral("Ошибка"),
                             QStringLiteral("Не удалось записать список исключённых карт:\r\n") + FFileName,
                             platform::MB_OK | platform::MB_ICONERROR);
  }
}

QString IgnoreListFile(const std::filesystem::path& mapsFolder) {
  const auto found = FindFileNoCase(ListFolderSorted(mapsFolder), "blacklist.ini");
  // When no file of that name exists in any case, the default path in the folder is used.
  return QFile::decodeName(found.value_or(mapsFolder / "blacklist.ini").string().c_str());
}

}  // namespace pv
