#pragma once
// The .dbf field a layer field is written as in a shapefile: its kind, width
// and decimals, chosen so that the field holds the layer's values and reads
// back as the same kind of field.
#include <shapefil.h>

#include <cstddef>
#include <cstdint>

namespace polvex {

class TLayer;

struct DbfField {
  DBFFieldType kind;
  int width;
  int decimals;
};

// Character fields keep their width (at most 254; the widest value for one
// declared without a width); Decimal and Float fields are numbers of the
// layout that holds their values (Float 20 wide); Integer and SmallInt fields
// keep a width that holds their values, one declared without a width taking
// what its values need, at most 9 so that the field reads back as integers,
// or 11 for values of 10 characters and more; Date is D(8), Logical L(1).
DbfField DbfFieldOf(const TLayer& layer, size_t field);

// The one field of the .dbf of a layer without fields: the objects' ids, an
// integer as wide as the largest needs, so that every shape has its record.
inline constexpr const char* kDbfIdFieldName = "ID";
DbfField DbfIdField(const TLayer& layer);

}  // namespace polvex
