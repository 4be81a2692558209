#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "BoardCheck.h"
#include "Fen.h"
#include "GenerationHelpers.h"
#include "generator/CapturesGenerator.h"
#include "model/Board.h"
#include "util/IValues.h"

namespace varnek {
namespace {

using testing::generate;
using testing::generateCaptures;
using testing::text;
using testing::texts;

TEST(CapturesGeneratorTest, StartPositionHasNone) {
    Board board;
    MoveArray moves;
    EXPECT_EQ(board.genPseudoLegalCaptures(moves), 0);
}

struct CaptureCase {
    const char* name;
    const char* fen;
    std::vector<std::string> moves;
};

// GoogleTest finds this overload through the argument's namespace and prints the name; without it
// a failing case would show as raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class CapturesGeneratorCaseTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CapturesGeneratorCaseTest, ListsOnlyCapturesAndPromotions) {
    const CaptureCase& c = GetParam();
    auto board = boardFromFen(c.fen);
    const auto moves = generateCaptures(*board);
    EXPECT_EQ(texts(moves), c.moves);
    // The texts hold just the two squares, so a promotion push that lost its flag would still
    // match "c7c8"; this loop reads the move itself.
    for (const Move& m : moves) {
        EXPECT_TRUE(m.isCapture() || m.getFlag() == FLAG_PROMOTION) << text(m);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapturesGeneratorCaseTest,
    ::testing::Values(
        CaptureCase{"PromotionPushAlone", "7k/2P5/8/8/8/8/8/K7 w - -", {"c7c8"}},
        CaptureCase{
            "PromotionPushThenCaptures", "1n1r3k/2P5/8/8/8/8/8/K7 w - -", {"c7c8", "c7d8", "c7b8"}},
        CaptureCase{"BlackPromotions", "k7/8/8/8/8/8/3p4/2N1R2K b - -", {"d2d1", "d2c1", "d2e1"}},
        // Pushes that do not promote, double steps included, are never listed.
        CaptureCase{"NoOtherPush", "7k/8/4P3/8/8/8/4P3/K7 w - -", {}},
        // Slides pass over empty squares to the first piece; an own piece gives nothing.
        CaptureCase{"RookTakesAtTheFarEnd", "r3k3/8/8/8/8/8/8/R3K3 w - -", {"a1a8"}},
        CaptureCase{"RookBlockedByItsOwnPiece", "r3k3/8/8/8/P7/8/8/R3K3 w - -", {}},
        // A king that could castle yields only its captures.
        CaptureCase{"KingCapturesButNeverCastles",
                    "r3k2r/8/8/8/8/8/3p4/R3K2R w KQkq -",
                    {"a1a8", "e1d2", "h1h8"}},
        CaptureCase{"EnPassantAfterTheOrdinaryCapture",
                    "4k3/8/5n2/3pP3/8/8/8/4K3 w - d6",
                    {"e5f6", "e5d6"}},
        CaptureCase{"EnPassantFromTheOtherSide", "4k3/8/8/2Pp4/8/8/8/4K3 w - d6", {"c5d6"}},
        CaptureCase{"BlackEnPassant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3", {"d4e3"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CapturesGeneratorTest, EnPassantCarriesTheCapturedPawnAndItsFlag) {
    auto board = boardFromFen("4k3/8/8/2Pp4/8/8/8/4K3 w - d6");
    const auto moves = generateCaptures(*board);
    // The index 0 below needs an element, hence the fatal check. The captured pawn stands on d5
    // while the move ends on d6, so it cannot be read off the destination square.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].getPieceMoved(), WPAWN);
    EXPECT_EQ(moves[0].getPieceCaptured(), BPAWN);
    EXPECT_EQ(moves[0].getFlag(), FLAG_EN_PASSANT_CAPTURE);
}

// The piece list holds the 16 men of the start position, so the promoted queen takes
// slot 16; its captures are listed like any other piece's.
TEST(CapturesGeneratorTest, ListsCapturesOfAPieceInTheSpareSlots) {
    auto board = boardFromFen("rnbqkbn1/pppppppP/7r/8/8/8/PPPPPPP1/RNBQKBNR w - -");
    board->doMove(Move(testing::sq("h7"), testing::sq("h8"), WPAWN, FLAG_PROMOTION));
    board->doMove(Move(testing::sq("a7"), testing::sq("a6"), BPAWN));
    ASSERT_EQ(board->getPiecesLocator()[16], testing::sq("h8"));
    ASSERT_EQ(board->pieceAt(testing::sq("h8")), WQUEEN);

    std::vector<Move> expected;
    for (const Move& m : generate(*board)) {
        if (m.isCapture() || m.getFlag() == FLAG_PROMOTION) expected.push_back(m);
    }
    const auto captures = generateCaptures(*board);
    EXPECT_EQ(captures, expected);
    // The h1 rook comes first: slot 15.
    EXPECT_EQ(texts(captures), (std::vector<std::string>{"h1h6", "h8g7", "h8h6", "h8g8"}));
}

// The capture generator must agree with the move generator filtered to captures and
// promotions, move for move and in the same order, wherever play may lead. Random
// games from positions rich in captures, castling, en passant and promotions.
TEST(CapturesGeneratorTest, EqualsTheMoveGeneratorFilteredOverRandomPlay) {
    const char* starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    };
    // For a given seed mt19937 yields the same numbers on every platform, so a failure can be
    // replayed. The games share this one stream: changing a start or the game count changes the
    // games after it.
    std::mt19937 random(20240611);
    int positions = 0;
    for (const char* start : starts) {
        for (int game = 0; game < 12; ++game) {
            auto board = boardFromFen(start);
            for (int ply = 0; ply < 160; ++ply) {
                const auto all = generate(*board);
                std::vector<Move> expected;
                for (const Move& m : all) {
                    if (m.isCapture() || m.getFlag() == FLAG_PROMOTION) expected.push_back(m);
                }
                ASSERT_EQ(generateCaptures(*board), expected)
                    << start << " game " << game << " ply " << ply;
                ++positions;

                // Play a random legal move; stop when there is none.
                const bool white = board->isPlayWhite();
                // The square, like the side above, is read before the first make, which flips the
                // side to play and overwrites the en-passant square.
                const int enPassant = board->getEnPassant();
                std::vector<Move> legal;
                for (const Move& m : all) {
                    board->doMove(m);
                    if (!board->isInCheck(white)) legal.push_back(m);
                    board->undoMove(m);
                    board->setEnPassant(enPassant);
                }
                if (legal.empty()) break;
                board->doMove(legal[random() % legal.size()]);
                ASSERT_EQ(findInconsistency(*board), "");
            }
        }
    }
    // Four starts by 12 games by 160 plies allow at most 7680 positions; the floor catches games
    // ending so early that little was compared.
    EXPECT_GT(positions, 2000);
}

}  // namespace
}  // namespace varnek
