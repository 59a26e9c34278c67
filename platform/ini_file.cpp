/*
 * Keeps an INI file as a list of lines, each holding its own text and line ending. Reads search
 * that list, and writes change or insert single lines. The constructor splits the bytes and Parse
 * sorts each line into section, key or other. FindSection, SectionEnd and FindKey locate entries
 * by case-folded names. Every write or delete ends in Save, which writes the whole text to a
 * temporary file beside the target and renames it over the target. A file that existed but could
 * not be read is never rewritten.
 */
#include "platform/ini_file.h"

#include "platform/ascii_text.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"
#include "platform/unique_fd.h"
#include "platform/write_and_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace platform {
namespace {

// Windows-1251 case folding: ASCII letters, the Cyrillic alphabet and Ё.
unsigned char FoldCase(unsigned char c) {
  // Upper-case letters fold by adding 32, both in ASCII and in the 0xC0 to 0xDF block; Ё lies
  // apart and maps on its own.
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);
  if (c == 0xA8) return 0xB8;
  return c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A value cannot span lines: line breaks inside it become blanks.
std::string OneLine(std::string_view value) {
  std::string result(value);
  for (char& c : result)
    if (c == '\r' || c == '\n') c = ' ';
  return result;
}

std::string ErrnoText(const std::string& what, const std::filesystem::path& path) {
  // errno must still hold the failing call's code when this runs.
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code error;
  // A missing file starts empty, and the first write creates it. The error_code form keeps exists
  // from throwing.
  if (!std::filesystem::exists(path_, error)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // Marks the file so that Save refuses to overwrite content it never read.
    unreadable_ = true;
    return;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    unreadable_ = true;
    return;
  }
  size_t start = 0;
  while (start < bytes.size()) {
    // Each line keeps its own "\r\n" or "\n"; a last line without a newline gets an empty ending.
    // Text() therefore returns the same bytes. A trailing "\n" adds no empty line, because start
    // reaches the size.
    const size_t newline = bytes.find('\n', start);
    if (newline == std::string::npos) {
      lines_.push_back(Parse(bytes.substr(start), ""));
      break;
    }
    // A '\r' only counts directly before '\n'; anywhere else it stays part of the text.
    const bool crlf = newline > start && bytes[newline - 1] == '\r';
    const size_t textEnd = crlf ? newline - 1 : newline;
    lines_.push_back(Parse(bytes.substr(start, textEnd - start), crlf ? "\r\n" : "\n"));
    start = newline + 1;
  }
}

IniFile::Line IniFile::Parse(std::string text, std::string end) {
  Line line{std::move(text), std::move(end), Kind::Other, {}, {}};
  const std::string_view trimmed = Trimmed(line.text);
  // Blank lines and ';' comments stay Other and are written back as they were.
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    const auto close = trimmed.find(']');
    line.kind = Kind::Section;
    // A header without ']' takes the rest of the line as its name: "[Main" gives "Main".
    line.name = Trimmed(trimmed.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return line;
  }
  const auto equals = trimmed.find('=');
  // A line without '=' is kept but never matches a key.
  if (equals == std::string_view::npos) return line;
  line.kind = Kind::Key;
  line.name = Trimmed(trimmed.substr(0, equals));
  std::string_view value = Trimmed(trimmed.substr(equals + 1));
  // One pair of matching quotes is stripped: "'a b'" reads as a b. A lone quote character stays.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  line.value = value;
  return line;
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
  return std::nullopt;
}

size_t IniFile::SectionEnd(size_t sectionLine) const {
  size_t i = sectionLine + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::optional<size_t> IniFile::FindKey(std::string_view section, std::string_view key) const {
  const auto start = FindSection(section);
  if (!start) return std::nullopt;
  const size_t end = SectionEnd(*start);
  const std::string_view wanted = Trimmed(key);
  for (size_t i = *start + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, wanted)) return i;
  return std::nullopt;
}

std::optional<std::string> IniFile::ReadRaw(std::string_view section, std::string_view key) const {
  const auto line = FindKey(section, key);
  if (!line) return std::nullopt;
  return lines_[*line].value;
}

QString IniFile::ReadString(std::string_view section, std::string_view key,
                            const QString& defaultValue) const {
  const auto raw = ReadRaw(section, key);
  return raw ? FromCp1251(*raw) : defaultValue;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  auto raw = ReadRaw(section, key);
  if (!raw) return defaultValue;
  // A "0x" or "0X" prefix is replaced by '$' before TryStrToInt. A bare "0x" is left as it is, and
  // text that does not parse gives the default.
  if (raw->size() > 2 && (*raw)[0] == '0' && ((*raw)[1] == 'x' || (*raw)[1] == 'X'))
    *raw = "$" + raw->substr(2);
  return TryStrToInt(*raw).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any nonzero number reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section).has_value(); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const auto start = FindSection(section);
  if (!start) return keys;
  const size_t end = SectionEnd(*start);
  for (size_t i = *start + 1; i < end; ++i)
    if (lines_[i].kind == Kind::Key) keys.push_back(lines_[i].name);
  return keys;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> sections;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) sections.push_back(line.name);
  return sections;
}

std::string IniFile::NewLineEnd() const {
  // New lines copy the ending of the first line that has one, so a CRLF file stays CRLF. An empty
  // file gets "\n".
  for (const Line& line : lines_)
    if (!line.end.empty()) return line.end;
  return "\n";
}

void IniFile::InsertLine(size_t at, std::string text) {
  const std::string end = NewLineEnd();
  // The old last line may have no ending; without one, the new line would join it.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = end;
  // Parsing the inserted text makes it findable by later lookups at once.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Parse(std::move(text), end));
}

void IniFile::WriteRaw(std::string_view section, std::string_view key, std::string_view value) {
  const std::string oneLineValue = OneLine(value);
  if (const auto line = FindKey(section, key)) {
    Line& found = lines_[*line];
    // Parse classed this line as a key only because it found '=', so equals is never npos here.
    const size_t equals = found.text.find('=');
    // Keep what stood before the '=' (the key as it was spelt, its indent).
    found = Parse(found.text.substr(0, equals + 1) + oneLineValue, found.end);
  } else if (const auto start = FindSection(section)) {
    // After the section's last key or other non-blank line, before the blank
    // lines that separate it from the next section.
    size_t at = SectionEnd(*start);
    while (at > *start + 1 && Trimmed(lines_[at - 1].text).empty()) --at;
    // Stepping back over blank lines places the key before the gap: with lines [A] x=1, a blank,
    // then [B], the key goes right after x=1.
    InsertLine(at, std::string(Trimmed(key)) + "=" + oneLineValue);
  } else {
    // A new section is set off by one blank line, unless the file is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !Trimmed(lines_.back().text).empty()) InsertLine(lines_.size(), "");
    InsertLine(lines_.size(), "[" + std::string(Trimmed(section)) + "]");
    InsertLine(lines_.size(), std::string(Trimmed(key)) + "=" + oneLineValue);
  }
  // lines_ has already changed when Save runs, so if Save throws, the object and the file
  // disagree.
  Save();
}

void IniFile::WriteString(std::string_view section, std::string_view key, const QString& value) {
  WriteRaw(section, key, ToCp1251(value));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteRaw(section, key, IntToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteRaw(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  // The point is always '.', so the file reads back the same under any separator setting.
  WriteRaw(section, key, FloatToStr(value, '.'));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const auto line = FindKey(section, key);
  if (!line) return;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  Save();
}

void IniFile::EraseSection(std::string_view section) {
  const auto start = FindSection(section);
  if (!start) return;
  // Removes the header and everything up to the next header, comments and blank lines included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*start),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*start)));
  Save();
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.end;
  return text;
}

void IniFile::Save() const {
  if (unreadable_) throw IniFileError("cannot read " + path_.string() + ", so it is not rewritten");
  std::error_code error;
  // Write through a symbolic link to the file it names, never over the link.
  std::filesystem::path target = path_;
  // The target is the link's resolved file, so the rename replaces that file and the link remains.
  if (std::filesystem::is_symlink(path_, error)) {
    target = std::filesystem::weakly_canonical(path_, error);
    if (error) throw IniFileError("cannot resolve " + path_.string());
  }
  // A new file is readable and writable by its owner only.
  mode_t mode = 0600;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    // A file without write permission is read-only for everybody, the
    // super-user included, as a file marked read-only is on Windows.
    if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
      throw IniFileError("cannot write " + target.string() + ": the file is read-only");
    // Example: an existing 0664 becomes 0664 & 0755 = 0644, while execute and owner bits are kept.
    mode = existing.st_mode & 0755;  // group and others never get write access
  }

  // The mkstemp template sits in the target's own directory, so the rename stays within one file
  // system.
  std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd file(::mkstemp(temporary.data()));
  if (file.Get() < 0) throw IniFileError(ErrnoText("cannot create a file beside", target));
  try {
    if (::fchmod(file.Get(), mode) != 0) throw IniFileError(ErrnoText("cannot write", target));
    if (const int error = WriteAndFlush(file.Get(), Text()); error != 0) {
      // WriteAndFlush returns its error code instead of leaving it in errno, so the code is copied
      // there for ErrnoText.
      errno = error;
      throw IniFileError(ErrnoText("cannot write", target));
    }
    // Release hands the descriptor over, so the close result can be checked and UniqueFd does not
    // close it again.
    if (::close(file.Release()) != 0) throw IniFileError(ErrnoText("cannot write", target));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
      throw IniFileError(ErrnoText("cannot replace", target));
  } catch (...) {
    ::unlink(temporary.c_str());
    // The temporary file has been unlinked, so on any failure the target keeps its old content.
    throw;
  }
  // Syncing the directory makes the rename durable. If the directory cannot be opened, the sync is
  // skipped.
  UniqueFd folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY));
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

}  // namespace platform
