#pragma once
// The names a layer's fields get in a .dbf, where a name holds at most 10
// characters and readers compare names without regard to case.
#include <string>
#include <vector>

#include "kernel/model/feature.h"

namespace polvex {

// One name per field, in field order: the field's name cut to 10 characters;
// a name that meets one given before (letters compared without case) ends in
// "_" and the smallest number that makes it unique instead.
std::vector<std::string> DbfFieldNames(const std::vector<field_DB_struct>& fields);

}  // namespace polvex
