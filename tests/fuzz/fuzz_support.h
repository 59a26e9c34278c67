#pragma once
// What several fuzz targets share: an off-screen Qt application for the
// kernel's views and Qt's image readers, and a private scratch folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pv::fuzz {

// Starts the process's off-screen Qt application once, with the C number locale.
void StartQtApplication();

// A folder of this process alone, removed when the process ends.
const std::filesystem::path& ScratchFolder();

// Writes the bytes to a file of the scratch folder, replacing it.
std::filesystem::path WriteScratchFile(std::string_view name, const uint8_t* data, size_t size);

}  // namespace pv::fuzz
