#pragma once
// INI files as the system keeps them: Windows-1251 text, sections and keys
// matched without regard to case, keys and values trimmed of blanks. Reading
// and writing keep everything else of the file as it was: unknown sections
// and keys, their order, comments, blank lines, line ends and bytes.
//
// Every change is written to the file at once, atomically (a private
// temporary file beside it, then a rename), so a failure never leaves a
// half-written file. New files are the user's alone (0600); an existing file
// keeps its permissions, but never stays writable by group or others.
#include <QString>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  // Reads the file now; a missing file is an empty one.
  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }

  // Section and key names are Windows-1251 bytes (plain ASCII in practice).
  std::optional<std::string> ReadRaw(std::string_view section, std::string_view key) const;
  QString ReadString(std::string_view section, std::string_view key, const QString& defaultValue) const;
  // Decimal or hexadecimal ("$1F", "0x1F"); the default when the value is no integer.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // True when the stored integer is not 0.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Key names of a section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;

  // Each of these writes the file; IniFileError when it cannot be written.
  void WriteRaw(std::string_view section, std::string_view key, std::string_view value);
  void WriteString(std::string_view section, std::string_view key, const QString& value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  // General format, 15 significant digits, '.' as the decimal separator.
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // The file's text as it would be written now.
  std::string Text() const;

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n" or "" (last line without one)
    Kind kind = Kind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed and unquoted
  };

  static Line Parse(std::string text, std::string end);
  std::optional<size_t> FindSection(std::string_view section) const;
  // End of the section that starts at sectionLine: the next section's line or the line count.
  size_t SectionEnd(size_t sectionLine) const;
  std::optional<size_t> FindKey(std::string_view section, std::string_view key) const;
  void InsertLine(size_t at, std::string text);
  std::string NewLineEnd() const;
  void Save() const;

  std::filesystem::path path_;
  std::vector<Line> lines_;
  bool unreadable_ = false;  // the file exists but could not be read: never overwrite it
};

}  // namespace platform
