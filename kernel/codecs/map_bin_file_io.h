#pragma once
// The map file on disk: written whole into a temporary file beside the target
// that replaces it only once every byte is written, and read whole.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace polvex {

// 0 when written, else the errno of the call that failed; the target is then
// as it was and no temporary file is left. An existing target's permissions
// are kept. utf8Path is the name as the system takes it.
int ReplaceFileWith(const std::string& utf8Path, std::span<const uint8_t> bytes);

enum class FileReadResult { Ok, OpenFailed, ReadFailed };
FileReadResult ReadWholeFile(const std::string& utf8Path, std::vector<uint8_t>& bytes);

}  // namespace polvex
