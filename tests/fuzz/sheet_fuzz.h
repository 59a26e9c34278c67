#pragma once
// What the spreadsheet targets share: the bytes as a file of the format's
// ending, read by the format's reader, which must give a sheet or say why not.
#include "app/spreadsheets/sheet_reader.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdlib>

namespace pv::fuzz {

using TSheetReader = std::optional<TSheet> (*)(const QString& path, QString& error);

inline void ReadSheetFrom(TSheetReader read, std::string_view fileName, const uint8_t* data, size_t size) {
  const auto path = WriteScratchFile(fileName, data, size);
  QString error;
  const auto sheet = read(QString::fromStdString(path.string()), error);
  if (sheet == std::nullopt && error.isEmpty()) std::abort();  // refused without a word
  if (sheet && !error.isEmpty()) std::abort();                 // read, and yet an error
  if (sheet) (void)sheet->Cell(1, 1);
}

}  // namespace pv::fuzz
