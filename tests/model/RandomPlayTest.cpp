#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BoardCheck.h"
#include "Fen.h"
#include "model/Board.h"

namespace varnek {
namespace {

// Between two states of a list, every slot either keeps its square, moves its piece
// (at most two: a castling king and rook), loses it, or gains one; at most one slot
// gains, and it is the lowest slot that was free or was just freed.
template <std::size_t N>
std::string listTransitionProblem(const std::array<int, N>& before,
                                  const std::array<int, N>& after) {
    int moved = 0, gained = 0, gainedSlot = -1, lowestFree = -1;
    for (std::size_t i = 0; i < N; ++i) {
        const bool freeBefore = before[i] == 0, freeAfter = after[i] == 0;
        if (freeBefore && !freeAfter) {
            ++gained;
            gainedSlot = static_cast<int>(i);
        } else if (!freeBefore && !freeAfter && before[i] != after[i]) {
            ++moved;
        }
        if ((freeBefore || freeAfter) && lowestFree < 0) lowestFree = static_cast<int>(i);
    }
    if (moved > 2) return "more than two entries moved";
    if (gained > 1) return "more than one entry gained";
    if (gained == 1 && gainedSlot != lowestFree) {
        return "entry gained in slot " + std::to_string(gainedSlot) + ", lowest free was " +
               std::to_string(lowestFree);
    }
    return {};
}

struct Lists {
    PiecesLocator pieces;
    PawnLocator whitePawns, blackPawns;
    static Lists of(const Board& board) {
        return {board.getPiecesLocator(), board.getWPawnLocator(), board.getBPawnLocator()};
    }
};

std::string transitionProblem(const Lists& before, const Lists& after) {
    std::string problem = listTransitionProblem(before.pieces, after.pieces);
    if (problem.empty()) problem = listTransitionProblem(before.whitePawns, after.whitePawns);
    if (problem.empty()) problem = listTransitionProblem(before.blackPawns, after.blackPawns);
    return problem;
}

struct Ply {
    Move move;
    BoardState before;
    Lists listsBefore;
};

// Plays random legal moves (a pseudo-legal move that leaves the mover in check is
// made, found out and taken back), then takes the whole line back. After every make
// and every take-back the board must be consistent, the lists must have changed by
// the slot rules, and each take-back must give back the exact state before its make.
void playAndTakeBack(const std::string& fen, unsigned seed, int plies) {
    SCOPED_TRACE(fen + " seed " + std::to_string(seed));
    auto board = boardFromFen(fen);
    std::mt19937 random(seed);
    std::vector<Ply> line;
    MoveArray moves;

    const auto check = [&](const Lists& listsBefore, const char* step, const Move& m) {
        const std::string where = std::string(step) + " of " + std::to_string(m.from()) + "-" +
                                  std::to_string(m.to()) + " at ply " + std::to_string(line.size());
        const std::string problem = findInconsistency(*board);
        const std::string order = transitionProblem(listsBefore, Lists::of(*board));
        EXPECT_EQ(problem, "") << where;
        EXPECT_EQ(order, "") << where;
        return problem.empty() && order.empty();
    };

    while (static_cast<int>(line.size()) < plies) {
        const int count = board->genPseudoLegalMoves(moves);
        std::vector<Move> candidates(moves.begin(), moves.begin() + count);
        bool played = false;
        while (!candidates.empty() && !played) {
            // Half the time a capture or a flagged move when there is one, so that en
            // passant, castling and promotion come up often.
            std::size_t pick = random() % candidates.size();
            if (random() % 2 == 0) {
                for (std::size_t i = 0; i < candidates.size(); ++i) {
                    const std::size_t j = (pick + i) % candidates.size();
                    if (candidates[j].isCapture() || candidates[j].getFlag() != FLAG_NO_FLAG) {
                        pick = j;
                        break;
                    }
                }
            }
            const Move m = candidates[pick];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));

            Ply ply{m, BoardState::of(*board), Lists::of(*board)};
            board->doMove(m);
            if (!check(ply.listsBefore, "make", m)) return;
            if (!board->isInCheck(!board->isPlayWhite())) {
                line.push_back(ply);
                played = true;
                continue;
            }
            const Lists listsAfter = Lists::of(*board);
            board->undoMove(m);
            board->setEnPassant(ply.before.enPassant);
            if (!check(listsAfter, "take-back", m)) return;
            ASSERT_EQ(BoardState::of(*board), ply.before);
        }
        if (!played) break;  // mate or stalemate
    }

    while (!line.empty()) {
        const Ply ply = line.back();
        line.pop_back();
        const Lists listsAfter = Lists::of(*board);
        board->undoMove(ply.move);
        board->setEnPassant(ply.before.enPassant);
        if (!check(listsAfter, "take-back", ply.move)) return;
        ASSERT_EQ(BoardState::of(*board), ply.before) << "at ply " << line.size();
    }
}

TEST(RandomPlayTest, LongLinesAreTakenBackExactly) {
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        // Double steps next to enemy pawns, and castling on both wings.
        "4k3/pppppppp/8/PPPPPPPP/8/8/8/4K3 b - -",
        "4k3/8/8/8/pppppppp/8/PPPPPPPP/4K3 w - -",
        "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -",
        // All 16 men of the start position and pawns about to promote: the spare slots.
        "rnbqkbn1/pppppppP/7r/8/8/8/pPPPPPP1/RNBQKBNR w - -",
    };
    for (const char* fen : positions) {
        for (unsigned seed = 1; seed <= 12; ++seed) playAndTakeBack(fen, seed, 200);
    }
}

}  // namespace
}  // namespace varnek
