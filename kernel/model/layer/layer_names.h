#pragma once
// A layer's names: its own, its label font's and its uniform font's
// (Windows-1251; a longer text is cut to the field).
#include <string_view>

#include "kernel/model/layer.h"

namespace polvex {

inline const char* GetLayName(const TLayer& layer) { return layer.Source().name; }
void SetLayName(TLayer& layer, std::string_view text);
inline const char* GetLabelFontName(const TLayer& layer) { return layer.Source().labelFontName; }
// Also measures the labels anew.
void SetLabelFontName(TLayer& layer, std::string_view text);
inline const char* GetFontNameUniform(const TLayer& layer) { return layer.Source().uniformFontName; }
void SetFontNameUniform(TLayer& layer, std::string_view text);

}  // namespace polvex
