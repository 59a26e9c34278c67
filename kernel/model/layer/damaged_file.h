#pragma once
// The one report of a file whose reading stopped at damage (a file cut short,
// a count its bytes cannot hold): what was read before the damage stays.
#include <string>
#include <string_view>

namespace polvex {

// "Файл повреждён: " and the name, in Windows-1251.
std::string DamagedFileText(std::string_view fileName);

}  // namespace polvex
