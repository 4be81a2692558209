#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Fen.h"
#include "GenerationHelpers.h"
#include "model/Board.h"

namespace varnek {
namespace {

// Legal-move tree sizes: generation, making, taking back and the check test together.
// Counts marked "queen only" were counted over another engine's legal-move lists with
// every under-promotion left out, since making a promotion here always gives a queen;
// the others are the published counts, free of promotions at these depths. The
// depths stay where this engine's own castling rule (rights read from the position,
// so a rook back in its corner has its right again) cannot yet differ: that takes a
// rook out and back before castling, five plies of one side's moves.
struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<std::int64_t> counts;  // depth 1, 2, ...
};

void PrintTo(const PerftCase& c, std::ostream* out) { *out << c.name; }

// The optimised build runs every depth; the sanitizer build, many times slower, the
// first ones, so the suite stays quick.
#ifdef NDEBUG
constexpr bool FULL_DEPTH = true;
#else
constexpr bool FULL_DEPTH = false;
#endif

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsLegalMoveTrees) {
    const PerftCase& c = GetParam();
    const int depths = static_cast<int>(c.counts.size()) - (FULL_DEPTH ? 0 : 1);
    auto board = boardFromFen(c.fen);
    for (int depth = 1; depth <= depths; ++depth) {
        EXPECT_EQ(testing::perft(*board, depth), c.counts[depth - 1]) << "depth " << depth;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftTest,
    ::testing::Values(
        PerftCase{"Start",
                  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                  {20, 400, 8902, 197281, 4865609}},
        // Castling both ways for both sides, pins, en passant from depth 3; queen only
        // at depth 4, where promotions begin.
        PerftCase{"Kiwipete",
                  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                  {48, 2039, 97862, 4074224}},
        // En passant into and out of rank pins, checks along the fifth rank.
        PerftCase{
            "RankPins", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238, 674624}},
        // Queen only. Promotions with and without capture, black castling rights,
        // white already castled with its a1 rook still in the corner.
        PerftCase{"PromotionsAndCastling",
                  "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
                  {6, 228, 8087, 320802}},
        // Queen only. A promotion with capture at the root, white castling rights.
        PerftCase{"PromotionCapture",
                  "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
                  {41, 1373, 54007}},
        // The en-passant capture would uncover the king on the a8-g2 diagonal; no
        // promotion is reached at these depths.
        PerftCase{"EnPassantOpensADiagonal", "b6k/8/8/3pP3/8/8/6K1/8 w - d6", {9, 54, 359, 3239}},
        // Queen only. Both sides promoting from the first move on.
        PerftCase{"PromotionRace", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", {15, 210, 3253, 47828}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace varnek
