#pragma once
// Label text helpers shared by drawing and measuring labels.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace polvex {

// Label font style bits beyond the font styles.
inline constexpr uint32_t kLabelBoxBit = 0x100;
inline constexpr uint32_t kLabelHaloBit = 0x200;
inline constexpr uint32_t kLabelCapitalsBit = 0x400;

// The lines of a multi-line label: the text split at every backslash followed
// by the letter n.
QStringList SetStringsFromEscapedText(const QString& text);

}  // namespace polvex
