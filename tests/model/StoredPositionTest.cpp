/*
 * Checks that a fresh entry reads as zeros with no best move, and that filled fields appear in its
 * one-line text, which leaves out the flag.
 */
#include <gtest/gtest.h>

#include "model/StoredPosition.h"
#include "util/IValues.h"

namespace varnek {
namespace {

TEST(StoredPositionTest, StartsEmptyAndPrintsKeyDepthValueAndBestMove) {
    StoredPosition entry;
    EXPECT_EQ(entry.getKey(), 0);
    EXPECT_EQ(entry.getDepth(), 0);
    EXPECT_EQ(entry.getFlag(), 0);
    EXPECT_EQ(entry.getValue(), 0);
    EXPECT_FALSE(entry.getBest().has_value());
    EXPECT_EQ(entry.toString(), " key = 0 depth = 0 value = 0 best = none");

    entry.setKey(-9000000000LL);
    entry.setDepth(3);
    entry.setValue(-20);
    entry.setFlag(HASH_BETA);
    // Squares 116 and 91 are g1 and f3, which gives Ng1f3.
    entry.setBest(Move(116, 91, WKNIGHT));
    EXPECT_EQ(entry.toString(), " key = -9000000000 depth = 3 value = -20 best = Ng1f3");
}

}  // namespace
}  // namespace varnek
