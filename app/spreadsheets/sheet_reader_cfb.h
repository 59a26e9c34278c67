#pragma once
// A stream of a compound file, the container of binary Office documents
// (an .xls keeps its workbook in the stream "Workbook"). Every sector number,
// chain and size the file states is checked against the file itself before
// it is followed or anything is allocated for it.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pv {

// The bytes of the stream of the root storage named `name` (compared without
// regard to case, as the format does for ASCII names); nothing when the file
// is no compound file, is damaged, or has no such stream.
std::optional<std::vector<uint8_t>> CompoundFileStream(std::span<const uint8_t> file, std::u16string_view name);

}  // namespace pv
