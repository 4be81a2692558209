/*
 * Pins the evaluator's two scores, one for the normal game and one for the endgame, to exact
 * values worked out term by term. Table rows are turned into fresh boards by setUp, and scores are
 * taken from the side to move, so the same position changes sign with the mover. The later tests
 * cover what a table cannot: the rook memory that positionalRookValue keeps between calls, a piece
 * beyond the usual 16 slots, and an evaluator that stays attached to its board while moves are
 * made and taken back. Changing an evaluation term means working out the sums here again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fen.h"
#include "model/Board.h"
#include "search/Evaluator.h"
#include "util/IValues.h"

namespace varnek {
namespace {

// Most positions below put the kings on e1 and e8 without castling rights, so the two
// kings' terms cancel in the normal evaluation (-45 each) and in the endgame (30 each).
using Setup = std::function<void(Board&)>;

// The two flags act separately. The castled flag alone is worth 10 and lifts the king's penalty of
// 45, as the last row of the first table shows; the short or long flag brings in the pawn shelter
// of that wing.
void shortCastledWhite(Board& b) {
    b.setCastledWhite(true);
    b.setShortCastledWhite(true);
}
void longCastledWhite(Board& b) {
    b.setCastledWhite(true);
    b.setLongCastledWhite(true);
}
// Black's castled rows have Black to move, so their sums are positive and equal White's mirrored
// ones: g6 and h7 give 15 + 10 + 102 + 100 + 45, just like g3 and h2.
void shortCastledBlack(Board& b) {
    b.setCastledBlack(true);
    b.setShortCastledBlack(true);
}
void longCastledBlack(Board& b) {
    b.setCastledBlack(true);
    b.setLongCastledBlack(true);
}
// At move number 24 a queen on d3 costs nothing, while a board fresh from its FEN string takes 27
// off: 920 against 893.
void middleGame(Board& b) { b.setMoveNumber(24); }

struct Case {
    const char* what;
    const char* fen;
    // Seen from the side to move: the black queen on d6 is worth 893 with Black to move and -893
    // with White to move.
    int expected;
    // Applied after the FEN string is read, for state that is set directly on the board, such as
    // the castled flags and the move number.
    Setup setup = nullptr;
};

std::unique_ptr<Board> setUp(const Case& c) {
    auto board = boardFromFen(c.fen);
    // Rows without a setup hold an empty function, and calling an empty std::function throws.
    if (c.setup) c.setup(*board);
    return board;
}

// Kings on mirrored squares cancel, but in the castled rows they do not. Short castled without the
// g-pawn is 15 for g1, 10 for castling, -60 for the shelter, 200 for two pawns and 45 because the
// other king's penalty now stands alone: 210. The short shelter loses 40 for the h-pawn, 60 for
// the g-pawn and 100 for both; the long one loses 50 for either pawn.
TEST(EvaluatorTest, NormalEvaluation) {
    // A rook is 510, plus 8 when no pawn of its own colour stands on the file, in front or behind,
    // plus 25 on the opponent's pawn rank. A second rook on the same file gets 20 in place of the
    // 8. Black rooks on d8 and d2 therefore add 8 and 20 + 25 to their 1020.
    const Case cases[] = {
        {"start, white to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
        {"start, black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", 0},
        {"1.e4: the e-pawn goes from -5 to 10",
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", -15},

        // Knights, rooks and kings the same on both sides; only the queen differs.
        {"white queen at home", "rn2k1nr/8/8/8/8/8/8/RN1QK1NR w - -", 920},
        {"white queen out in the opening", "rn2k1nr/8/8/8/8/3Q4/8/RN2K1NR w - -", 893},
        {"white queen out in the middle game", "rn2k1nr/8/8/8/8/3Q4/8/RN2K1NR w - -", 920,
         middleGame},
        {"black queen at home", "rn1qk1nr/8/8/8/8/8/8/RN2K1NR b - -", 920},
        {"black queen out in the opening", "rn2k1nr/8/3q4/8/8/8/8/RN2K1NR b - -", 893},
        {"black queen out in the middle game", "rn2k1nr/8/3q4/8/8/8/8/RN2K1NR b - -", 920,
         middleGame},
        {"black queen seen by white", "rn2k1nr/8/3q4/8/8/8/8/RN2K1NR w - -", -893},

        {"rook a1, own pawn a2", "4k3/8/8/8/8/8/P7/R3K3 w - -", 510 + 0 + 100},
        {"rook a1, open file", "4k3/8/8/8/8/8/8/R3K3 w - -", 510 + 8},
        {"rook a7, open file", "4k3/R7/8/8/8/8/8/4K3 w - -", 510 + 33},
        {"rook a7, black pawn a6 does not close the file", "4k3/R7/p7/8/8/8/8/4K3 w - -",
         510 + 33 - (100 + 1)},
        {"rook a7, own pawn a3", "4k3/R7/8/8/8/P7/8/4K3 w - -", 510 + 25 + 100 + 1},
        {"rook a1, own pawn a5 behind a knight", "4k3/8/8/P7/8/N7/8/R3K3 w - -",
         510 + 0 + (320 - 4) + (100 + 3)},
        {"white rooks d4 (met first) and d1", "4k3/8/8/8/3R4/8/8/3RK3 w - -", 2 * 510 + 8 + 20},
        {"black rooks d8 (met first) and d2", "3rk3/8/8/8/8/8/3r4/4K3 b - -", 2 * 510 + 8 + 45},

        // Castled white king on g1 (15) with +10; the pawns' material is kept equal by
        // moving a lost shield pawn to a2 or b2 (both 0).
        {"short castled, g3 and h2", "4k3/8/8/8/8/6P1/7P/6K1 w - -", 15 + 10 + 102 + 100 + 45,
         shortCastledWhite},
        {"short castled, no h-pawn", "4k3/8/8/8/8/6P1/P7/6K1 w - -", 15 + 10 - 40 + 102 + 100 + 45,
         shortCastledWhite},
        {"short castled, no g-pawn", "4k3/8/8/8/8/8/P6P/6K1 w - -", 15 + 10 - 60 + 200 + 45,
         shortCastledWhite},
        {"short castled, neither", "4k3/8/8/8/8/8/PP6/6K1 w - -", 15 + 10 - 100 + 200 + 45,
         shortCastledWhite},
        {"short castled, king back on e1: shelter by flags only", "4k3/8/8/8/8/8/PP6/4K3 w - -",
         0 + 10 - 100 + 200 + 45, shortCastledWhite},
        {"both flags: the short one decides", "4k3/8/8/8/8/8/6PP/6K1 w - -", 15 + 10 + 0 + 200 + 45,
         [](Board& b) {
             // The pawns on g2 and h2 are the full short shelter and cost nothing. Had the long
             // flag decided, the missing a- and b-pawns would take off 100, so the sum tells which
             // flag was used.
             shortCastledWhite(b);
             b.setLongCastledWhite(true);
         }},
        {"long castled (c1 4), a2 and b3", "4k3/8/8/8/8/1P6/P7/2K5 w - -", 4 + 10 + 100 + 102 + 45,
         longCastledWhite},
        {"long castled, only a2", "4k3/8/8/8/8/8/P6P/2K5 w - -", 4 + 10 - 50 + 200 + 45,
         longCastledWhite},
        {"long castled, only b3", "4k3/8/8/8/8/1P6/7P/2K5 w - -", 4 + 10 - 50 + 102 + 100 + 45,
         longCastledWhite},
        {"long castled, neither", "4k3/8/8/8/8/8/6PP/2K5 w - -", 4 + 10 - 100 + 200 + 45,
         longCastledWhite},
        // The a-file shield is a2 or a3, never a4.
        {"long castled, a3 and b2", "4k3/8/8/8/8/P7/1P6/2K5 w - -", 4 + 10 + 101 + 100 + 45,
         longCastledWhite},
        {"long castled, a4 and b2", "4k3/8/8/8/P7/8/1P6/2K5 w - -", 4 + 10 - 50 + 102 + 100 + 45,
         longCastledWhite},
        {"black short castled, g6 and h7", "6k1/7p/6p1/8/8/8/8/4K3 b - -", 15 + 10 + 102 + 100 + 45,
         shortCastledBlack},
        {"black short castled, no g-pawn", "6k1/p6p/8/8/8/8/8/4K3 b - -", 15 + 10 - 60 + 200 + 45,
         shortCastledBlack},
        {"black long castled (c8 4), a7 and b6", "2k5/p7/1p6/8/8/8/8/4K3 b - -",
         4 + 10 + 100 + 102 + 45, longCastledBlack},
        {"black long castled, neither", "2k5/6pp/8/8/8/8/8/4K3 b - -", 4 + 10 - 100 + 200 + 45,
         longCastledBlack},
        {"black long castled, a6 and b7", "2k5/1p6/p7/8/8/8/8/4K3 b - -", 4 + 10 + 101 + 100 + 45,
         longCastledBlack},
        {"black long castled, a5 and b7", "2k5/1p6/8/p7/8/8/8/4K3 b - -",
         4 + 10 - 50 + 102 + 100 + 45, longCastledBlack},

        {"bare kings without rights", "4k3/8/8/8/8/8/8/4K3 w - -", 0},
        {"white keeps a castling right: no penalty", "4k3/8/8/8/8/8/8/4K2R w K -", 518 + 45},
        {"white lost its right", "4k3/8/8/8/8/8/8/4K2R w - -", 518},
        {"white keeps only the long right: no penalty", "4k3/8/8/8/8/8/8/R3K3 w Q -", 518 + 45},
        {"black keeps a castling right", "4k2r/8/8/8/8/8/8/4K3 w k -", -518 - 45},
        {"black keeps only the long right", "r3k3/8/8/8/8/8/8/4K3 w q -", -518 - 45},
        {"black lost its right", "r3k3/8/8/8/8/8/8/4K3 w - -", -518},
        {"castled without a shelter flag", "4k3/8/8/8/8/8/8/4K3 w - -", 10 + 45,
         [](Board& b) { b.setCastledWhite(true); }},
    };
    for (const auto& c : cases) {
        auto board = setUp(c);
        Evaluator evaluator(*board);
        EXPECT_EQ(evaluator.normalEvaluation(), c.expected) << c.what << ": " << c.fen;
        // The rook memory is state inside the evaluator, so a second call on the same object must
        // not be influenced by the first.
        EXPECT_EQ(evaluator.normalEvaluation(), c.expected) << "again, " << c.what;
    }
}

// When the side to move is behind and its opponent has only a bishop, only knights or a bare king,
// the score becomes 0: a lone bishop is 325 with White to move but 0, not -325, with Black to
// move. Bishop and knight, the bishop pair, a rook, a queen or a pawn keep the full deficit. The
// bare kings follow the same rule: e4 against a8 is 60 for White and 0, not -60, for Black.
TEST(EvaluatorTest, EndEvaluation) {
    const Case cases[] = {
        {"bishop, white to move", "4k3/8/8/8/8/8/8/2B1K3 w - -", 325},
        {"bishop, black to move: no mate, draw", "4k3/8/8/8/8/8/8/2B1K3 b - -", 0},
        {"two knights", "4k3/8/8/8/8/8/8/1N2K1N1 w - -", 640},
        {"two knights, black to move", "4k3/8/8/8/8/8/8/1N2K1N1 b - -", 0},
        {"three knights, black to move", "4k3/8/8/8/8/8/8/1N2KNN1 b - -", 0},
        {"bishop and knight", "4k3/8/8/8/8/8/8/1NB1K3 w - -", 645},
        {"bishop and knight, black to move", "4k3/8/8/8/8/8/8/1NB1K3 b - -", -645},
        {"rook", "4k3/8/8/8/8/8/8/R3K3 w - -", 510},
        {"rook, black to move", "4k3/8/8/8/8/8/8/R3K3 b - -", -510},
        {"queen, black to move", "4k3/8/8/8/8/8/8/3QK3 b - -", -920},
        {"pawn a7", "4k3/P7/8/8/8/8/8/4K3 w - -", 190},
        {"pawn a7, black to move", "4k3/P7/8/8/8/8/8/4K3 b - -", -190},
        {"black pawn a2", "4k3/8/8/8/8/8/p7/4K3 b - -", 190},
        {"black pawn b2, white to move", "4k3/8/8/8/8/8/1p6/4K3 w - -", -200},
        {"bishop pair", "6k1/8/8/8/8/8/8/2B2BK1 w - -", 650 + 19},
        {"bishop pair, black to move", "6k1/8/8/8/8/8/8/2B2BK1 b - -", -669},
        {"bare kings, e4 against a8", "k7/8/8/8/4K3/8/8/8 w - -", 60},
        {"bare kings, black to move", "k7/8/8/8/4K3/8/8/8 b - -", 0},
        {"lone black knight, white to move", "4k3/8/8/8/8/8/8/1n2K3 w - -", 0},
        {"lone black knight, black to move keeps its lead", "4k3/8/8/8/8/8/8/1n2K3 b - -", 320},
        {"rook against knight", "1n2k3/8/8/8/8/8/8/R3K3 w - -", 190},
        {"rook against knight, black to move", "1n2k3/8/8/8/8/8/8/R3K3 b - -", -190},
        {"no piece-square, castling or rook terms", "4k3/8/8/8/3N4/8/8/R3K2R w K -", 2 * 510 + 320},
    };
    for (const auto& c : cases) {
        auto board = setUp(c);
        Evaluator evaluator(*board);
        EXPECT_EQ(evaluator.endEvaluation(), c.expected) << c.what << ": " << c.fen;
    }
}

TEST(EvaluatorTest, RookRemembersTheFirstRookOfItsColour) {
    auto board = boardFromFen("3rk3/8/8/8/3R4/8/P2r4/R2RK3 w - -");
    const int a1 = squareOf("a1"), d1 = squareOf("d1"), d4 = squareOf("d4");
    const int d2 = squareOf("d2"), d8 = squareOf("d8");

    Evaluator evaluator(*board);
    // The result is the positional part alone, without the 510. As the first white rook seen, d1
    // gets 8 for the open file and is remembered; d4 then finds it on its own file and gets 20.
    EXPECT_EQ(evaluator.positionalRookValue(d1, WHITE), 8);
    EXPECT_EQ(evaluator.positionalRookValue(d4, WHITE), 20);
    EXPECT_EQ(evaluator.positionalRookValue(d4, WHITE), 20);  // d1 stays remembered
    // The colours keep separate memories, and the order changes the parts, not the sum.
    EXPECT_EQ(evaluator.positionalRookValue(d2, BLACK), 33);
    // 33 + 20 is 53, the same as the 8 + 45 of the table row that meets d8 first.
    EXPECT_EQ(evaluator.positionalRookValue(d8, BLACK), 20);

    // A rook on a file with an own pawn is remembered too, so later rooks on another
    // file never pair up with each other.
    Evaluator other(*board);
    EXPECT_EQ(other.positionalRookValue(a1, WHITE), 0);
    EXPECT_EQ(other.positionalRookValue(d1, WHITE), 8);
    // This is 8 where the first evaluator gave 20, because the memory still holds a1: the first
    // rook is kept and d1 did not replace it.
    EXPECT_EQ(other.positionalRookValue(d4, WHITE), 8);

    // Each normal evaluation forgets the rooks of the one before.
    const int first = other.normalEvaluation();
    EXPECT_EQ(other.normalEvaluation(), first);
}

TEST(EvaluatorTest, PiecesInTheSpareSlotsCount) {
    // The extra knight pushes the h1 rook into the 17th slot of the piece list.
    auto board = boardFromFen("rnbqkbnr/8/8/8/3N4/8/8/RNBQKBNR w - -");
    // Guards the premise of the test. Eight black pieces, the d4 knight and White's back rank make
    // 17 entries, so h1 ends up at index 16.
    ASSERT_EQ(board->getPiecesLocator()[16], squareOf("h1"));
    Evaluator evaluator(*board);
    // The back ranks cancel and leave the knight's 320 + 10 for d4. A loop that stopped after 16
    // slots would miss the h1 rook and give a far lower score.
    EXPECT_EQ(evaluator.normalEvaluation(), 320 + 10);
    EXPECT_EQ(evaluator.endEvaluation(), 320);
}

// Both evaluators are built before the moves are made and are not rebuilt, so they have to read
// the board's current state on each call.
TEST(EvaluatorTest, FollowsMakeAndUnmake) {
    auto board = boardFromFen("r3k3/8/8/8/8/N7/8/4K3 b - -");
    Evaluator evaluator(*board);
    EXPECT_EQ(evaluator.normalEvaluation(), 518 - (320 - 4));

    // The captured knight's slot is freed and reads as nothing.
    Move rookTakesKnight(squareOf("a8"), squareOf("a3"), BROOK);
    // The captured piece is not among the constructor's arguments and has to be set before the
    // move is made.
    rookTakesKnight.setPieceCaptured(WKNIGHT);
    board->doMove(rookTakesKnight);
    EXPECT_EQ(evaluator.normalEvaluation(), -518);
    EXPECT_EQ(evaluator.endEvaluation(), -510);

    board->undoMove(rookTakesKnight);
    // The knight is back with its 316, and the score returns to the 202 of before the capture.
    EXPECT_EQ(evaluator.normalEvaluation(), 518 - 316);

    Board start;
    Evaluator fromStart(start);
    start.doMove(Move(squareOf("e2"), squareOf("e4"), WPAWN, FLAG_PAWN_JUMP));
    EXPECT_EQ(fromStart.normalEvaluation(), -15);
    Move exd5(squareOf("e4"), squareOf("d5"), WPAWN);
    exd5.setPieceCaptured(BPAWN);
    start.doMove(Move(squareOf("d7"), squareOf("d5"), BPAWN, FLAG_PAWN_JUMP));
    start.doMove(exd5);
    // White: e2 (-5) gone, d5 (12) won; black: d7 (-5) and a pawn gone.
    EXPECT_EQ(fromStart.normalEvaluation(), (700 - 5) - (800 - 5 + 12));
    // Both sides come to 695 - 807 = -112: the board's own evaluation must agree with a separately
    // built evaluator.
    EXPECT_EQ(start.eval(), fromStart.normalEvaluation());
}

}  // namespace
}  // namespace varnek
