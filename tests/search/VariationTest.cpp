/*
 * Checks the move line that a search builds up: how moves are stored, read back by index, written
 * out as text and bounded by a fixed capacity. Moves go in from the deepest position towards the
 * root, while the text and winMove count from the root. Reads outside the line give an empty
 * optional, and writes beyond its limits throw.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "search/Variation.h"
#include "util/IValues.h"

namespace varnek {
namespace {

const Move A(102, 78, WPAWN, FLAG_PAWN_JUMP);  // e2e4
const Move B(42, 66, BPAWN, FLAG_PAWN_JUMP);   // e7e5
const Move C(116, 91, WKNIGHT);                // g1f3

TEST(VariationTest, ANewLineIsEmpty) {
    const Variation line;
    EXPECT_EQ(line.size(), 0);
    EXPECT_EQ(line.getValue(), 0);
    EXPECT_EQ(line.variationToString(), "");
    EXPECT_EQ(line.get(0), std::nullopt);
    EXPECT_EQ(line.get(-1), std::nullopt);
    EXPECT_EQ(line.winMove(0), std::nullopt);
}

TEST(VariationTest, StoredDeepestFirstAndWrittenRootFirst) {
    Variation line(A);
    line.add(B);
    line.add(C);
    line.setValue(-35);
    EXPECT_EQ(line.size(), 3);
    EXPECT_EQ(line.get(0), A);
    EXPECT_EQ(line.get(1), B);
    EXPECT_EQ(line.get(2), C);
    EXPECT_EQ(line.get(3), std::nullopt);
    EXPECT_EQ(line.getValue(), -35);
    EXPECT_EQ(line.variationToString(), "Nf3 e5 e4 ");
}

// winMove(n) reads slot size - 1 - n and gives nothing once that falls below 2. With five moves,
// winMove(2) reads slot 2 and finds C, while winMove(3) would need slot 1.
TEST(VariationTest, WinMoveNeverGivesTheTwoDeepestPositions) {
    Variation three(A);
    three.add(B);
    three.add(C);
    EXPECT_EQ(three.winMove(0), C);
    EXPECT_EQ(three.winMove(1), std::nullopt);
    EXPECT_EQ(three.winMove(-1), std::nullopt);

    Variation two(A);
    two.add(B);
    EXPECT_EQ(two.winMove(0), std::nullopt);

    Variation five;
    for (const Move& m : {A, B, C, A, B}) five.add(m);
    EXPECT_EQ(five.winMove(0), B);
    EXPECT_EQ(five.winMove(2), C);
    EXPECT_EQ(five.winMove(3), std::nullopt);
}

TEST(VariationTest, AFullLineRefusesAMoveAndKeepsItsOwn) {
    Variation line;
    // The start square changes with each step, so neighbouring slots differ and a shifted read of
    // the last one would show.
    for (int i = 0; i < VARIATION_CAPACITY; ++i) line.add(Move(26 + i % 92, 27, WROOK));
    EXPECT_EQ(line.size(), VARIATION_CAPACITY);
    EXPECT_EQ(line.get(VARIATION_CAPACITY - 1),
              Move(26 + (VARIATION_CAPACITY - 1) % 92, 27, WROOK));
    EXPECT_THROW(line.add(C), std::length_error);
    EXPECT_EQ(line.size(), VARIATION_CAPACITY);
    EXPECT_EQ(line.get(VARIATION_CAPACITY), std::nullopt);
}

TEST(VariationTest, SetIndexAndSetMoves) {
    Variation line(A);
    line.add(B);
    line.setIndex(1);
    EXPECT_EQ(line.get(1), std::nullopt);
    line.add(C);
    EXPECT_EQ(line.get(1), C);
    EXPECT_THROW(line.setIndex(-1), std::out_of_range);
    EXPECT_THROW(line.setIndex(VARIATION_CAPACITY + 1), std::out_of_range);

    // setMoves fills the slots but leaves the size at 2, so A is stored in slot 2 yet stays out of
    // reach until setIndex(4).
    const std::array<Move, 3> list = {C, B, A};
    line.setMoves(list);
    EXPECT_EQ(line.size(), 2);
    EXPECT_EQ(line.variationToString(), "e5 Nf3 ");
    line.setIndex(4);
    EXPECT_EQ(line.get(2), A);
    EXPECT_EQ(line.get(3), Move{});
    const std::array<Move, VARIATION_CAPACITY + 1> tooMany{};
    EXPECT_THROW(line.setMoves(tooMany), std::length_error);
}

}  // namespace
}  // namespace varnek
