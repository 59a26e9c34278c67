#include "platform/staged_commit_record.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"
#include "platform/write_and_flush.h"

namespace platform {

namespace {

constexpr std::string_view kRecordVersion = "staged-commit 3";
constexpr size_t kMaxRecordBytes = 64 * 1024;

// A name that stays inside its folder.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// "present type device inode size modified-s modified-ns changed-s changed-ns".
std::string IdentityText(const FileIdentity& identity) {
  char text[256];
  std::snprintf(text, sizeof text, "%d %u %llu %llu %lld %lld %ld %lld %ld", identity.present ? 1 : 0,
                static_cast<unsigned>(identity.type), static_cast<unsigned long long>(identity.device),
                static_cast<unsigned long long>(identity.inode), static_cast<long long>(identity.size),
                static_cast<long long>(identity.modified.tv_sec), identity.modified.tv_nsec,
                static_cast<long long>(identity.changed.tv_sec), identity.changed.tv_nsec);
  return text;
}

bool ParseIdentity(std::string_view text, FileIdentity& identity) {
  long long numbers[9];
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 9; ++i) {
    if (i > 0 && (at == end || *at++ != ' ')) return false;
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc() || next == at) return false;
    at = next;
  }
  if (at != end || (numbers[0] != 0 && numbers[0] != 1) || numbers[4] < 0 || numbers[6] < 0 ||
      numbers[6] >= 1'000'000'000 || numbers[8] < 0 || numbers[8] >= 1'000'000'000)
    return false;
  identity.present = numbers[0] == 1;
  identity.type = static_cast<mode_t>(numbers[1]);
  identity.device = static_cast<dev_t>(numbers[2]);
  identity.inode = static_cast<ino_t>(numbers[3]);
  identity.size = static_cast<off_t>(numbers[4]);
  identity.modified = {static_cast<time_t>(numbers[5]), static_cast<long>(numbers[6])};
  identity.changed = {static_cast<time_t>(numbers[7]), static_cast<long>(numbers[8])};
  return true;
}

// The commit a record file holds for the table; false when it is too long
// or any field does not parse or names anything but the table's own set.
bool ParseRecord(int file, const TableFiles& table, StagedCommit& commit) {
  std::string text(kMaxRecordBytes + 1, '\0');
  size_t size = 0;
  for (ssize_t n; size < text.size() && (n = ::read(file, text.data() + size, text.size() - size)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    size += static_cast<size_t>(n);
  }
  if (size > kMaxRecordBytes || size == 0 || text[size - 1] != '\0') return false;
  std::vector<std::string_view> fields;
  for (size_t at = 0; at < size;) {
    const size_t end = text.find('\0', at);
    fields.emplace_back(text.data() + at, end - at);
    at = end + 1;
  }
  if (fields.size() < 3 || fields[0] != kRecordVersion || fields[1] != table.stem) return false;
  commit = StagedCommit{table.folder, table.stem, std::string(fields[2]), {}, {}};
  if (!IsPlainName(commit.temporaryStem) ||
      TemporaryStemLength(commit.temporaryStem, table.hidden) != commit.temporaryStem.size())
    return false;
  for (size_t i = 3; i < fields.size();) {
    const std::string_view field = fields[i];
    if (field.empty() || !IsExtension(field.substr(1))) return false;
    const std::string extension(field.substr(1));
    if (field[0] == 'M' && i + 2 < fields.size()) {
      StagedMove move{extension, {}, {}};
      if (!ParseIdentity(fields[i + 1], move.staged) || !ParseIdentity(fields[i + 2], move.replaced)) return false;
      commit.moves.push_back(move);
      i += 3;
    } else if (field[0] == 'R' && i + 1 < fields.size()) {
      StagedRemoval removal{extension, {}};
      if (!ParseIdentity(fields[i + 1], removal.identity)) return false;
      commit.removals.push_back(removal);
      i += 2;
    } else {
      return false;
    }
  }
  return !commit.moves.empty();
}

}  // namespace

std::string PartialRecordPath(const std::string& recordPath) { return recordPath + ".part"; }

size_t TemporaryStemLength(std::string_view name, std::string_view hidden) {
  const size_t length = hidden.size() + 1 + 8 + 1;
  if (name.size() < length || name.substr(0, hidden.size()) != hidden || name[hidden.size()] != '.' ||
      name[length - 1] != '~')
    return 0;
  for (const char c : name.substr(hidden.size() + 1, 8))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  return length;
}

bool IsExtension(std::string_view extension) {
  return extension.size() > 1 && extension[0] == '.' && extension.find('/') == std::string_view::npos &&
         extension.find('.', 1) == std::string_view::npos && extension.find('\0') == std::string_view::npos;
}

int WriteStagedCommitRecord(const StagedCommit& commit, const std::string& recordPath) {
  // Fields end with a NUL, which no file name holds.
  std::string text(kRecordVersion);
  text += '\0';
  text += commit.stem + '\0';
  text += commit.temporaryStem + '\0';
  for (const StagedMove& move : commit.moves)
    text += "M" + move.extension + '\0' + IdentityText(move.staged) + '\0' + IdentityText(move.replaced) + '\0';
  for (const StagedRemoval& removal : commit.removals)
    text += "R" + removal.extension + '\0' + IdentityText(removal.identity) + '\0';
  const std::string partial = PartialRecordPath(recordPath);
  // Readable by all who read the table, so that another user's reader finds
  // the set it names.
  ::unlink(partial.c_str());  // what a writer killed while it wrote its record left
  int error = 0;
  {
    const UniqueFd file(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    if (!file.IsOpen()) return errno;
    error = WriteAndFlush(file.Get(), text);
  }
  if (error == 0 && ::rename(partial.c_str(), recordPath.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(partial.c_str());
    return error;
  }
  // A record not surely on disk is taken back: the writer fails and removes
  // its staged set, which a record left behind would name for ever.
  if ((error = SyncFolder(commit.folder)) != 0) ::unlink(recordPath.c_str());
  return error;
}

RecordedCommit ReadStagedCommitRecord(const TableFiles& table) {
  using Found = RecordedCommit::Found;
  const std::string path = StagedCommitRecordPath(table);
  const UniqueFd file = OpenRegularFile(path, O_RDONLY);
  if (!file.IsOpen()) {
    // The name is looked at again only when the failure leaves in doubt whether it holds anything.
    const bool present = errno != ENOENT && errno != ENOTDIR && IdentityAt(path).present;
    return {present ? Found::kUnreadable : Found::kNothing, 0, {}};
  }
  const FileIdentity opened = IdentityOf(file.Get());
  StagedCommit commit;
  if (!opened.present || !ParseRecord(file.Get(), table, commit)) return {Found::kUnreadable, 0, {}};
  return {Found::kCommit, opened.owner, std::move(commit)};
}

}  // namespace platform
