#pragma once
// The map file on disk: written whole into a temporary file beside the target
// that replaces it only once every byte is written, and read whole once its
// first bytes and its size have been accepted.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace polvex {

// 0 when written, else the errno of the call that failed; the target is then
// as it was and no temporary file is left. An existing target's permissions
// are kept. utf8Path is the name as the system takes it.
int ReplaceFileWith(const std::string& utf8Path, std::span<const uint8_t> bytes);

enum class FileReadResult { Ok, OpenFailed, ReadFailed, Refused };
// Looks at the first bytes of a file (all of a shorter one) and its size.
using FileHeadCheck = std::function<bool(std::span<const uint8_t> head, uint64_t size)>;
// The whole file in `bytes`, read only after `accept` took its first headSize
// bytes and its size; Refused, with nothing more read, when it did not.
FileReadResult ReadCheckedFile(const std::string& utf8Path, size_t headSize, const FileHeadCheck& accept,
                               std::vector<uint8_t>& bytes);

}  // namespace polvex
