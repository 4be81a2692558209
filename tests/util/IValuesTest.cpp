/*
 * Pins down the constants and small helpers that board code builds on: the start position, the
 * step tables, the parity of piece codes, move comparison and square geometry. The tests work on
 * literal square numbers of the 12 by 12 array, where 26 is a8 and 117 is h1.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "util/IValues.h"
#include "util/XBoard.h"

namespace varnek {
namespace {

bool isBorder(int sq) {
    const int row = sq / 12, col = sq % 12;
    return row < 2 || row > 9 || col < 2 || col > 9;
}

TEST(IValuesTest, StartPositionHoldsPiecesBorderAndEmptySquares) {
    EXPECT_EQ(INIT_POSICION[30], BKING);
    EXPECT_EQ(INIT_POSICION[114], WKING);
    EXPECT_EQ(INIT_POSICION[29], BQUEEN);
    EXPECT_EQ(INIT_POSICION[113], WQUEEN);
    const std::array<int, 8> black = {8, 4, 6, 10, 12, 6, 4, 8};
    const std::array<int, 8> white = {7, 3, 5, 9, 11, 5, 3, 7};
    int out = 0, empty = 0;
    for (int sq = 0; sq < 144; ++sq) {
        if (isBorder(sq)) {
            EXPECT_EQ(INIT_POSICION[sq], OUT) << sq;
        }
        out += INIT_POSICION[sq] == OUT;
        empty += INIT_POSICION[sq] == EMPTY;
    }
    // 144 squares less the 64 playing ones leave 80 for the border.
    EXPECT_EQ(out, 80);
    EXPECT_EQ(empty, 32);
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(INIT_POSICION[26 + f], black[f]);
        EXPECT_EQ(INIT_POSICION[38 + f], BPAWN);
        EXPECT_EQ(INIT_POSICION[98 + f], WPAWN);
        EXPECT_EQ(INIT_POSICION[110 + f], white[f]);
    }
}

TEST(IValuesTest, OffsetTablesCancelAndStayInsideTheArray) {
    // Each sum is zero when every step has its opposite, so a wrong sign in one entry shows.
    EXPECT_EQ(std::accumulate(knightOffsets.begin(), knightOffsets.end(), 0), 0);
    EXPECT_EQ(std::accumulate(kingOffsets.begin(), kingOffsets.end(), 0), 0);
    EXPECT_EQ(std::accumulate(rookOffsets.begin(), rookOffsets.end(), 0), 0);
    EXPECT_EQ(std::accumulate(bishopOffsets.begin(), bishopOffsets.end(), 0), 0);
    for (int sq = 0; sq < 144; ++sq) {
        if (isBorder(sq)) continue;
        // The longest knight step is 25 (two rows and a column), so the extremes are 26 - 25 = 1
        // and 117 + 25 = 142.
        for (int d : knightOffsets) EXPECT_TRUE(sq + d >= 0 && sq + d < 144);
        for (int d : kingOffsets) EXPECT_TRUE(sq + d >= 0 && sq + d < 144);
    }
}

// Odd codes count as white, so a bare parity test takes EMPTY for a white piece; callers must rule
// out EMPTY and OUT first.
TEST(IValuesTest, ParityCallsEmptyWhiteAndBorderBlack) {
    EXPECT_NE(EMPTY % 2, 0);
    EXPECT_EQ(OUT % 2, 0);
}

TEST(MoveTest, EqualityLooksAtSquaresOnly) {
    Move anyKing(114, 116, WQUEEN);
    EXPECT_TRUE(anyKing.isEqual(WHITE_SHORT_CASTLING));
    EXPECT_FALSE(Move(114, 112, WKING).isEqual(WHITE_SHORT_CASTLING));
    EXPECT_FALSE(Move(52, 36, WPAWN).isEqual(std::optional<Move>{}));
    // Piece and flag differ here, yet the moves are equal.
    EXPECT_TRUE(Move(52, 36, WPAWN).isEqual(Move(52, 36, BQUEEN, FLAG_PROMOTION)));
}

TEST(MoveTest, CaptureOnlyAfterSetPieceCaptured) {
    Move a(98, 86, WPAWN);
    Move b(98, 74, WPAWN, FLAG_PAWN_JUMP);
    EXPECT_FALSE(a.isCapture());
    EXPECT_FALSE(b.isCapture());
    a.setPieceCaptured(BKNIGHT);
    EXPECT_TRUE(a.isCapture());
    EXPECT_EQ(b.getFlag(), FLAG_PAWN_JUMP);
    for (int code = 1; code <= 12; ++code) EXPECT_EQ(Move(26, 27, code).isWhite(), code % 2 == 1);
}

TEST(XBoardTest, Geometry) {
    EXPECT_EQ(XBoard::row(26), 8);
    EXPECT_EQ(XBoard::row(117), 1);
    EXPECT_EQ(XBoard::column(26), 0);
    EXPECT_EQ(XBoard::column(117), 7);
    // The seventh row is counted from the given side: h7 (45) for White, a2 (98) for Black. Square
    // 46 lies beside h7 on the border.
    EXPECT_TRUE(XBoard::isIn_7_Row(45, true));
    EXPECT_FALSE(XBoard::isIn_7_Row(46, true));
    EXPECT_TRUE(XBoard::isIn_7_Row(98, false));
    EXPECT_FALSE(XBoard::isIn_7_Row(38, false));
    EXPECT_TRUE(XBoard::shareDiagonals(26, 117));
    EXPECT_TRUE(XBoard::shareDiagonals(33, 110));
    EXPECT_FALSE(XBoard::shareDiagonals(26, 27));
    EXPECT_TRUE(XBoard::shareRow(26, 33));
    EXPECT_TRUE(XBoard::shareColumn(26, 110));
}

}  // namespace
}  // namespace varnek
