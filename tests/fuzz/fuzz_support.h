#pragma once
// What several fuzz targets share: an off-screen Qt application for the
// kernel's views and Qt's image readers, and a private scratch folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pv::fuzz {

// Starts the process's off-screen Qt application once, with the C number locale.
void StartQtApplication();

// A folder of this process alone, removed when the process ends.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to a file of the scratch folder, replacing it.
std::filesystem::path WriteScratchFile(std::string_view name, const uint8_t* data, size_t size);

// One input cut into `count` files: each of the first count - 1 is a 4-byte
// little-endian length and that many bytes (fewer when the input ends first),
// the last is the rest.
std::vector<std::span<const uint8_t>> SplitInput(const uint8_t* data, size_t size, size_t count);

// Writes each piece to the scratch folder under `base` and its extension
// (names[i]), replacing what was there; the path of the first.
std::filesystem::path WriteScratchSet(std::string_view base, const std::vector<std::span<const uint8_t>>& pieces,
                                      const std::vector<std::string_view>& extensions);

}  // namespace pv::fuzz
