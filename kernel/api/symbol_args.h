#pragma once
// A symbol as the exports receive it: a null name is an empty one.
#include <string>

#include "kernel/model/styles/style_operations.h"

namespace polvex {

inline TSymbolAttrs SymbolOf(const char* name, int32_t style, int32_t number, int32_t size, uint32_t color) {
  return {name ? std::string(name) : std::string(), static_cast<uint32_t>(style), number, size, color};
}

}  // namespace polvex
