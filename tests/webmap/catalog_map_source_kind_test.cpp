// A map source's kind from its id, at the edges of each block of ids.
#include "webmap/catalog/map_source_kind.h"

#include <gtest/gtest.h>

namespace {

using pv::MapSourceKind;

TEST(CatalogMapSourceKind, EachBlockOfIdsAndTheGapsBetween) {
  const struct {
    int id;
    MapSourceKind kind;
  } cases[] = {
      {-1, MapSourceKind::kNone},       {0, MapSourceKind::kNone},
      {1, MapSourceKind::kWmsService},  {100, MapSourceKind::kWmsService},
      {101, MapSourceKind::kBuiltIn},   {103, MapSourceKind::kBuiltIn},
      {500, MapSourceKind::kBuiltIn},   {501, MapSourceKind::kNone},
      {1000, MapSourceKind::kNone},     {1099, MapSourceKind::kNone},
      {1100, MapSourceKind::kMapFolder}, {2000, MapSourceKind::kMapFolder},
      {2001, MapSourceKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(pv::MapSourceKindOf(c.id), c.kind) << c.id;
}

}  // namespace
