/*
 * Pins down the full pseudo-legal generator: which moves it lists, in which order, and with which
 * piece, victim and flag. Lists of expected moves go through expectMoves, which compares entry by
 * entry; the piece cases first narrow the generated list to one origin square. A change of
 * direction order or slot order therefore fails here even when the set of moves stays the same.
 * The later tests play moves to follow castling rights, hand the board an odd piece list, and use
 * boards full of queens to show that no move is dropped.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Fen.h"
#include "GenerationHelpers.h"
#include "generator/Generator.h"
#include "model/Board.h"
#include "util/IValues.h"

namespace varnek {
namespace {

using testing::generate;
using testing::movesFrom;
using testing::text;
using testing::texts;

// A move as the tests expect it: coordinates, piece moved, piece captured, flag.
struct Expected {
    std::string move;
    int piece;
    // 0 when nothing is taken; for en passant it is the pawn taken, although the destination
    // square is empty.
    int captured;
    int flag;
};

// Compares index by index, so the order must match too. The size check is fatal because the loop
// indexes both vectors; it leaves this helper but not the calling test, which goes on.
void expectMoves(const std::vector<Move>& actual, const std::vector<Expected>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(texts(actual));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i) + " " + expected[i].move);
        EXPECT_EQ(text(actual[i]), expected[i].move);
        EXPECT_EQ(actual[i].getPieceMoved(), expected[i].piece);
        EXPECT_EQ(actual[i].getPieceCaptured(), expected[i].captured);
        EXPECT_EQ(actual[i].getFlag(), expected[i].flag);
    }
}

TEST(GeneratorTest, StartPositionListsPawnsInFileOrderThenKnightsInSlotOrder) {
    Board board;
    MoveArray moves;
    // A marker to recognise entries the generator did not write: it runs between border squares 1
    // and 2, which no generated move can do.
    const Move untouched(1, 2, 3);
    moves.fill(untouched);
    const int n = board.genPseudoLegalMoves(moves);

    std::vector<Expected> expected;
    for (char file = 'a'; file <= 'h'; ++file) {
        const std::string from = {file, '2'};
        expected.push_back({from + file + "3", WPAWN, 0, FLAG_NO_FLAG});
        expected.push_back({from + file + "4", WPAWN, 0, FLAG_PAWN_JUMP});
    }
    // The slots run in square order, so b1 (111) comes before g1 (116). Each knight tries -23
    // before -25: from 111 that gives 88, c3, and then 86, a3.
    for (const char* knight : {"b1c3", "b1a3", "g1h3", "g1f3"}) {
        expected.push_back({knight, WKNIGHT, 0, FLAG_NO_FLAG});
    }
    // Sixteen pawn moves and four knight moves. The check is fatal because n bounds the range
    // copied below.
    ASSERT_EQ(n, 20);
    expectMoves({moves.begin(), moves.begin() + n}, expected);
    // The array past the count is the caller's and stays as it was.
    EXPECT_EQ(moves[n], untouched);
    EXPECT_EQ(moves.back(), untouched);
}

TEST(GeneratorTest, BlackFirstMovesAfterWhitesDoubleStep) {
    Board board;
    // The double step sets the en-passant square e3, but no black pawn stands beside e4, so the
    // list below holds no en-passant capture.
    board.doMove(Move(squareOf("e2"), squareOf("e4"), WPAWN, FLAG_PAWN_JUMP));

    std::vector<Expected> expected;
    for (char file = 'a'; file <= 'h'; ++file) {
        const std::string from = {file, '7'};
        expected.push_back({from + file + "6", BPAWN, 0, FLAG_NO_FLAG});
        expected.push_back({from + file + "5", BPAWN, 0, FLAG_PAWN_JUMP});
    }
    // The order mirrors white's: +23 before +25, so b8 (27) gives 50, a6, and then 52, c6.
    for (const char* knight : {"b8a6", "b8c6", "g8f6", "g8h6"}) {
        expected.push_back({knight, BKNIGHT, 0, FLAG_NO_FLAG});
    }
    expectMoves(generate(board), expected);
}

struct PieceCase {
    const char* name;
    const char* fen;
    const char* from;
    std::vector<Expected> moves;
};

void PrintTo(const PieceCase& c, std::ostream* out) { *out << c.name; }

class GeneratorPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(GeneratorPieceTest, ListsTheMovesOfOnePieceInOrder) {
    const PieceCase& c = GetParam();
    auto board = boardFromFen(c.fen);
    // movesFrom keeps the relative order of the moves it picks, so the order within one piece is
    // still tested here.
    expectMoves(movesFrom(generate(*board), squareOf(c.from)), c.moves);
}

constexpr int P = FLAG_PROMOTION;
constexpr int EP = FLAG_EN_PASSANT_CAPTURE;
constexpr int CA = FLAG_CASTLING;

// The rows record the order as offsets on the 12-wide board. A rook on d4 (77) goes +12, -12, +1,
// -1: down, up, right, left. The black pawn on d2 lists c1 before e1, whereas the white pawn on c7
// lists d8 before b8. The name function at the end turns each name into part of a test name, so
// names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Pieces, GeneratorPieceTest,
    ::testing::Values(
        // Push first, then the capture toward the h-file, then toward the a-file.
        PieceCase{"WhitePromotions",
                  "1n1r3k/2P5/8/8/8/8/8/K7 w - -",
                  "c7",
                  {{"c7c8", WPAWN, 0, P}, {"c7d8", WPAWN, BROOK, P}, {"c7b8", WPAWN, BKNIGHT, P}}},
        PieceCase{"BlackPromotions",
                  "k7/8/8/8/8/8/3p4/2N1R2K b - -",
                  "d2",
                  {{"d2d1", BPAWN, 0, P}, {"d2c1", BPAWN, WKNIGHT, P}, {"d2e1", BPAWN, WROOK, P}}},
        // An occupied push square rules out the double step, though e4 is free.
        PieceCase{"BlockedPushHasNoDoubleStep",
                  "4k3/8/8/8/8/3pn3/4P3/4K3 w - -",
                  "e2",
                  {{"e2d3", WPAWN, BPAWN, FLAG_NO_FLAG}}},
        PieceCase{"EnPassantComesLast",
                  "4k3/8/5n2/3pP3/8/8/8/4K3 w - d6",
                  "e5",
                  {{"e5e6", WPAWN, 0, FLAG_NO_FLAG},
                   {"e5f6", WPAWN, BKNIGHT, FLAG_NO_FLAG},
                   {"e5d6", WPAWN, BPAWN, EP}}},
        PieceCase{"EnPassantFromTheOtherSide",
                  "4k3/8/8/2Pp4/8/8/8/4K3 w - d6",
                  "c5",
                  {{"c5c6", WPAWN, 0, FLAG_NO_FLAG}, {"c5d6", WPAWN, BPAWN, EP}}},
        PieceCase{"BlackEnPassant",
                  "4k3/8/8/8/3pP3/8/8/4K3 b - e3",
                  "d4",
                  {{"d4d3", BPAWN, 0, FLAG_NO_FLAG}, {"d4e3", BPAWN, WPAWN, EP}}},
        // Nearest square first; an enemy ends a direction with its capture, an own
        // piece with nothing.
        PieceCase{"RookDirections",
                  "4k3/3n4/8/8/3R1P2/8/8/4K3 w - -",
                  "d4",
                  {{"d4d3", WROOK, 0, 0},
                   {"d4d2", WROOK, 0, 0},
                   {"d4d1", WROOK, 0, 0},
                   {"d4d5", WROOK, 0, 0},
                   {"d4d6", WROOK, 0, 0},
                   {"d4d7", WROOK, BKNIGHT, 0},
                   {"d4e4", WROOK, 0, 0},
                   {"d4c4", WROOK, 0, 0},
                   {"d4b4", WROOK, 0, 0},
                   {"d4a4", WROOK, 0, 0}}},
        PieceCase{"BishopDirections",
                  "4k3/8/8/n7/8/2B5/1P6/4K3 w - -",
                  "c3",
                  {{"c3d4", WBISHOP, 0, 0},
                   {"c3e5", WBISHOP, 0, 0},
                   {"c3f6", WBISHOP, 0, 0},
                   {"c3g7", WBISHOP, 0, 0},
                   {"c3h8", WBISHOP, 0, 0},
                   {"c3d2", WBISHOP, 0, 0},
                   {"c3b4", WBISHOP, 0, 0},
                   {"c3a5", WBISHOP, BKNIGHT, 0}}},
        // Diagonal and straight directions alternate: 11, 12, -11, -12, 13, 1, -13, -1.
        PieceCase{"QueenAlternatesDiagonalAndStraight",
                  "k7/8/8/8/3Q4/8/8/7K w - -",
                  "d4",
                  {{"d4c3", WQUEEN, 0, 0}, {"d4b2", WQUEEN, 0, 0}, {"d4a1", WQUEEN, 0, 0},
                   {"d4d3", WQUEEN, 0, 0}, {"d4d2", WQUEEN, 0, 0}, {"d4d1", WQUEEN, 0, 0},
                   {"d4e5", WQUEEN, 0, 0}, {"d4f6", WQUEEN, 0, 0}, {"d4g7", WQUEEN, 0, 0},
                   {"d4h8", WQUEEN, 0, 0}, {"d4d5", WQUEEN, 0, 0}, {"d4d6", WQUEEN, 0, 0},
                   {"d4d7", WQUEEN, 0, 0}, {"d4d8", WQUEEN, 0, 0}, {"d4e3", WQUEEN, 0, 0},
                   {"d4f2", WQUEEN, 0, 0}, {"d4g1", WQUEEN, 0, 0}, {"d4e4", WQUEEN, 0, 0},
                   {"d4f4", WQUEEN, 0, 0}, {"d4g4", WQUEEN, 0, 0}, {"d4h4", WQUEEN, 0, 0},
                   {"d4c5", WQUEEN, 0, 0}, {"d4b6", WQUEEN, 0, 0}, {"d4a7", WQUEEN, 0, 0},
                   {"d4c4", WQUEEN, 0, 0}, {"d4b4", WQUEEN, 0, 0}, {"d4a4", WQUEEN, 0, 0}}},
        PieceCase{"KnightCapturesAndOwnPieces",
                  "4k3/8/8/8/8/2p5/3P4/1N2K3 w - -",
                  "b1",
                  {{"b1c3", WKNIGHT, BPAWN, 0}, {"b1a3", WKNIGHT, 0, 0}}},
        // Short castling, then long, then the steps in kingOffsets order.
        PieceCase{"WhiteKingCastlesShortThenLong",
                  "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
                  "e1",
                  {{"e1g1", WKING, 0, CA},
                   {"e1c1", WKING, 0, CA},
                   {"e1d2", WKING, 0, 0},
                   {"e1f2", WKING, 0, 0},
                   {"e1e2", WKING, 0, 0},
                   {"e1f1", WKING, 0, 0},
                   {"e1d1", WKING, 0, 0}}},
        PieceCase{"BlackKingCastlesShortThenLong",
                  "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
                  "e8",
                  {{"e8g8", BKING, 0, CA},
                   {"e8c8", BKING, 0, CA},
                   {"e8f7", BKING, 0, 0},
                   {"e8d7", BKING, 0, 0},
                   {"e8e7", BKING, 0, 0},
                   {"e8f8", BKING, 0, 0},
                   {"e8d8", BKING, 0, 0}}},
        PieceCase{"NoShortCastlingWithoutItsRight",
                  "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -",
                  "e1",
                  {{"e1c1", WKING, 0, CA},
                   {"e1d2", WKING, 0, 0},
                   {"e1f2", WKING, 0, 0},
                   {"e1e2", WKING, 0, 0},
                   {"e1f1", WKING, 0, 0},
                   {"e1d1", WKING, 0, 0}}},
        // The board refuses castling onto an attacked square.
        PieceCase{"NoCastlingIntoAttack",
                  "r3k2r/8/8/8/8/7n/8/R3K2R w KQkq -",
                  "e1",
                  {{"e1c1", WKING, 0, CA},
                   {"e1d2", WKING, 0, 0},
                   {"e1f2", WKING, 0, 0},
                   {"e1e2", WKING, 0, 0},
                   {"e1f1", WKING, 0, 0},
                   {"e1d1", WKING, 0, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GeneratorTest, NoCastlingOnceTheSideHasCastled) {
    auto board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // From this placement and these rights white gets both castlings in the cases above, so the
    // flag alone must remove them.
    board->setCastledWhite(true);
    for (const Move& m : generate(*board)) EXPECT_NE(m.getFlag(), FLAG_CASTLING) << text(m);
}

// Rights are read from the position as it stands: a rook that leaves its corner and
// comes back, with no real move recorded, has its right again; a king that went away
// and came back has not.
TEST(GeneratorTest, CastlingFollowsTheDerivedRights) {
    auto board = boardFromFen("4k3/8/8/8/8/8/8/4K2R w K -");
    // Generates for the side to play, so it answers for white only when white is to move; the
    // four-ply sequences below see to that.
    const auto castles = [&] {
        for (const Move& m : generate(*board)) {
            if (m.getFlag() == FLAG_CASTLING) return true;
        }
        return false;
    };
    // Plays the generator's own move, so piece, victim and flag are filled in. The loop runs over
    // a copied vector, and the return leaves it as soon as the move is made. FAIL ends just this
    // lambda, so the test would go on with the move unplayed.
    const auto play = [&](const char* from, const char* to) {
        for (const Move& m : generate(*board)) {
            if (m.from() == squareOf(from) && m.to() == squareOf(to)) return board->doMove(m);
        }
        FAIL() << from << to << " not generated";
    };
    ASSERT_TRUE(castles());
    play("h1", "h2");
    play("e8", "d8");
    play("h2", "h1");
    play("d8", "e8");
    EXPECT_TRUE(castles()) << "rook back on h1";
    // The king makes the same round trip as the rook did, with black's king again passing the
    // time. Rook and king end on h1 and e1, so the squares match the start and the difference must
    // come from the recorded king moves.
    play("e1", "f1");
    play("e8", "d8");
    play("f1", "e1");
    play("d8", "e8");
    EXPECT_FALSE(castles()) << "king has moved";
}

// The walk goes by slot, not by square; free slots and entries whose square holds a
// pawn or nothing yield nothing.
TEST(GeneratorTest, PieceListIsWalkedInSlotOrderSkippingFreeAndStaleEntries) {
    Board board;
    // Value-initialised to zeros, and 0 marks a free slot; slots 0 and 4 stay free between used
    // ones, so a walk that stopped at the first gap would miss the knights.
    PiecesLocator list{};
    list[1] = squareOf("g1");
    list[2] = squareOf("e2");  // a pawn
    list[3] = squareOf("e4");  // empty
    list[5] = squareOf("b1");
    list[6] = squareOf("g8");  // the other side's knight
    board.setPiecesLocator(list);
    const auto moves = texts(generate(board));
    // The first 16 moves are the pawns' single and double steps; they come from the separate pawn
    // lists, which setPiecesLocator leaves alone. The pawn of e2 put in slot 2 adds nothing after
    // them.
    const std::vector<std::string> pieces(moves.begin() + 16, moves.end());
    EXPECT_EQ(pieces, (std::vector<std::string>{"g1h3", "g1f3", "b1c3", "b1a3"}));
}

TEST(GeneratorTest, GenMovesForListsEveryMoveWhateverItIsAsked) {
    auto board = boardFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    const auto all = generate(*board);
    // Without this, four empty lists would compare equal and the test would prove nothing.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(board->genMovesFor(WKNIGHT, squareOf("e5")), all);
    EXPECT_EQ(board->genMovesFor(0, 0), all);
    EXPECT_EQ(board->genMovesFor(BQUEEN, squareOf("e7")), all);
}

// Nine queens and seventeen non-pawn men on the board: far more moves than 97, all
// of them kept.
TEST(GeneratorTest, KeepsEveryMoveOfAPositionRichInQueens) {
    auto board = boardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -");
    MoveArray moves;
    const int n = board->genPseudoLegalMoves(moves);
    EXPECT_GT(n, MAX_MOVES_IN_STACK);
    EXPECT_LE(n, MOVE_ARRAY_CAPACITY);
    // At depth 1 perft counts the moves that do not leave the mover's king in check, so 218 is the
    // legal count, while n above also includes pseudo-legal moves that perft would reject.
    EXPECT_EQ(testing::perft(*board, 1), 218);
}

// A hand-set board may hold far more queens than play can make: twenty-six white
// queens round the rim keep every move.
TEST(GeneratorTest, KeepsEveryMoveOfTheRichestBoardThatSetUpAccepts) {
    auto board = boardFromFen("QQQQQQQQ/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/Q6Q/kQQQQQKQ w - -");
    MoveArray moves;
    const int n = board->genPseudoLegalMoves(moves);
    // Each queen's moves, counted square by square the plain way.
    int expected = 0;
    // The range runs from a8 to h1 and crosses the border columns between the ranks; those hold
    // OUT, so the queen test skips them.
    for (int from = 26; from <= 117; ++from) {
        if (board->pieceAt(from) != WQUEEN) continue;
        for (int d : kingOffsets) {
            // The loop has no bound of its own: the OUT border ends each ray.
            for (int to = from + d;; to += d) {
                const int piece = board->pieceAt(to);
                // White codes are odd, and so is EMPTY, which is why EMPTY must be ruled out
                // before the parity test; otherwise each ray would stop at its first empty square.
                if (piece == OUT || (piece != EMPTY && piece % 2 == 1)) break;
                ++expected;
                // The one enemy man is the black king on a1. Pseudo-legal generation lists its
                // capture like that of another piece, so it is counted before the ray ends.
                if (piece != EMPTY) break;
            }
        }
    }
    expected += 2;  // the white king on g1: f2 and g2
    EXPECT_GT(n, MAX_MOVES_IN_STACK);
    EXPECT_EQ(n, expected);
}

}  // namespace
}  // namespace varnek
