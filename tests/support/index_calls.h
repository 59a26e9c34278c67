#pragma once
// The harness for exported functions that take a layer index: each is called
// with -1 and with the layer count, must give its failure value, and the
// caller's check of what a host can observe runs after every call.
#include "polvex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace pv::test {

// The result of a call whose function gives nothing back.
inline constexpr int64_t kNoResult = -99;

struct IndexCall {
  const char* name;
  std::function<int64_t(PvMapView*, int32_t)> call;
  int64_t failure;
};

// Calls each function at both indices outside the list of view.
inline void ExpectRefusedOutsideList(PvMapView* view, const std::vector<IndexCall>& calls,
                                     const std::function<void()>& checkAfterCall) {
  for (const IndexCall& c : calls) {
    for (const int32_t index : {-1, GetAmountLays(view)}) {
      SCOPED_TRACE(testing::Message() << c.name << "(" << index << ")");
      EXPECT_EQ(c.call(view, index), c.failure);
      checkAfterCall();
    }
  }
}

}  // namespace pv::test
