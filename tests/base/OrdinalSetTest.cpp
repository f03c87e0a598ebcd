// The set of refused rows' places: in or out of order, across word boundaries,
// far from the last place added, and below the first place.
#include <gtest/gtest.h>

#include <set>

#include "base/OrdinalSet.h"

namespace {

TEST(OrdinalSet, HoldsExactlyThePlacesAdded) {
    const std::set<int64_t> added = {1, 2, 63, 64, 65, 128, 129, 1000, 70000, 3};  // out of order
    base::TOrdinalSet s;
    for (const int64_t n : added) s.Add(n);
    s.Add(64);  // twice: still one place
    for (int64_t n = -2; n <= 70100; ++n) EXPECT_EQ(s.Contains(n), added.count(n) == 1) << n;
}

TEST(OrdinalSet, PlacesBelowTheFirstAreNoPlace) {
    base::TOrdinalSet s;
    s.Add(0);
    s.Add(-5);
    EXPECT_FALSE(s.Contains(0));
    EXPECT_FALSE(s.Contains(-5));
    EXPECT_FALSE(s.Contains(1));
    EXPECT_FALSE(base::TOrdinalSet().Contains(1));
}

}  // namespace
