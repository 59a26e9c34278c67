/*
 * Finds the picture of a custom symbol. A bitmap the host associated under that name is tried
 * first; after it comes a fixed list of paths built from the name and the process's folders, each
 * resolved without regard to case. Pictures from either source get automatic transparency.
 * ProcessSymbolFolders gives the folders that CustomSymbolCandidates combines with the name.
 */
#include "kernel/model/symbols/custom_symbols.h"

#include <QFile>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"
#include "platform/library_loader.h"

namespace polvex {

namespace {

constexpr std::string_view kCustomSymbolFolder = "..\\Custsymb\\";

// Both sources pass through here, so associated bitmaps and files follow the same transparency
// rule.
TSymbolBitmap AutomaticallyTransparent(std::unique_ptr<platform::Bitmap> bitmap) {
  bitmap->SetTransparent(true);
  bitmap->SetTransparentColorAutomatic();
  return bitmap;
}

TSymbolBitmap LoadPictureFile(const std::filesystem::path& file) {
  auto bitmap = std::make_unique<platform::Bitmap>();
  if (!bitmap->LoadFromFile(QFile::decodeName(file.c_str())) || bitmap->Empty()) return nullptr;
  return AutomaticallyTransparent(std::move(bitmap));
}

}  // namespace

TSymbolFolders ProcessSymbolFolders() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  const std::string executable = platform::ExecutableFolder();
  // The executable folder gets its separator here, so the candidates can append paths directly; a
  // failed current_path leaves current empty.
  return {executable.empty() ? std::string() : executable + "/", error ? std::string() : current.string()};
}

std::vector<std::string> CustomSymbolCandidates(std::string_view name, const TSymbolFolders& folders) {
  const std::string path = platform::Cp1251ToUtf8(name);
  const std::string sub = std::string(kCustomSymbolFolder) + path;
  // Both separators are searched, since a name can use either.
  const size_t slash = path.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string& exe = folders.executable;
  const std::string cur = folders.current + "/";
  return {path, sub, exe + path, exe + sub, cur + sub, file, exe + file, cur + file};
}

TSymbolBitmap LoadCustomSymbolBitmap(std::string_view name, std::span<const TAssocBitmap> associated,
                                     const TSymbolFolders& folders) {
  for (const TAssocBitmap& named : associated)
    if (platform::EqualsNoCase(named.name, name) && !named.bitmap.isNull())
      return AutomaticallyTransparent(std::make_unique<platform::Bitmap>(named.bitmap));
  for (const std::string& candidate : CustomSymbolCandidates(name, folders))
    if (const std::optional<std::filesystem::path> file = platform::FindFileNoCase(candidate))
      return LoadPictureFile(*file);
  return nullptr;
}

}  // namespace polvex
