// A table's features in order, and their count. GDAL counts a table's
// features only by reading all of them (a .TAB's deleted records are not
// counted, a .MIF has no count at all) and then starts its reading over, so
// the count keeps what it read: the features not yet handed out wait for the
// reading, which takes them instead of reading them again, and a count in
// the middle of a reading leaves it where it was.
#include "mitab_state.h"

namespace mitab {

void DropReadAhead(Table& t) {
  for (OGRFeatureH feature : t.readAhead) OGR_F_Destroy(feature);
  t.readAhead.clear();
  t.readAheadWhole = false;
  t.readToEnd = false;
}

void ReadRestAhead(Table& t) {
  if (t.readToEnd) return;
  while (OGRFeatureH feature = OGR_L_GetNextFeature(t.layer)) t.readAhead.push_back(feature);
  t.readToEnd = true;
}

int CountFeatures(Table& t) {
  if (t.writing) return static_cast<int>(OGR_L_GetFeatureCount(t.layer, TRUE));
  if (!t.readingStarted) {
    DropReadAhead(t);
    OGR_L_ResetReading(t.layer);
    t.handedOut = 0;
    t.readAheadWhole = true;
  }
  ReadRestAhead(t);
  return t.handedOut + static_cast<int>(t.readAhead.size());
}

OGRFeatureH NextFeature(Table& t, bool fromStart) {
  if (fromStart) {
    if (!t.readAheadWhole) {
      DropReadAhead(t);
      OGR_L_ResetReading(t.layer);
    }
    t.handedOut = 0;
  }
  t.readingStarted = true;
  t.readAheadWhole = false;
  OGRFeatureH feature = nullptr;
  if (t.readAhead.empty()) {
    // At the end the layer is not asked again: GDAL may give a damaged
    // table's next record after it reported the end, and a feature read by
    // its number since may have moved its reading.
    if (!t.readToEnd) {
      feature = OGR_L_GetNextFeature(t.layer);
      t.readToEnd = feature == nullptr;
    }
  } else {
    feature = t.readAhead.front();
    t.readAhead.pop_front();
  }
  if (feature) ++t.handedOut;
  return feature;
}

}  // namespace mitab
