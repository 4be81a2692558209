#pragma once

// Shared by the generator tests: move texts, generation into vectors and a legal-move
// counter.

#include <cstdint>
#include <string>
#include <vector>

#include "LegalMoves.h"
#include "generator/Move.h"
#include "model/Board.h"

namespace varnek::testing {

// "e4" -> its square on the 12 by 12 numbering.
constexpr int sq(std::string_view name) {
    return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2;
}

// Coordinate text ("e2e4"), enough to read a failing comparison.
inline std::string text(const Move& m) { return squareName(m.from()) + squareName(m.to()); }

inline std::vector<std::string> texts(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (const Move& m : moves) out.push_back(text(m));
    return out;
}

inline std::vector<Move> generate(Board& board) {
    MoveArray moves{};
    const int n = board.genPseudoLegalMoves(moves);
    return {moves.begin(), moves.begin() + n};
}

inline std::vector<Move> generateCaptures(Board& board) {
    MoveArray moves{};
    const int n = board.genPseudoLegalCaptures(moves);
    return {moves.begin(), moves.begin() + n};
}

inline std::vector<Move> movesFrom(const std::vector<Move>& moves, int from) {
    std::vector<Move> out;
    for (const Move& m : moves) {
        if (m.from() == from) out.push_back(m);
    }
    return out;
}

// Leaf count of the legal-move tree, the way the engine's callers find legality: make
// each pseudo-legal move, test the mover's king, take it back and put the en-passant
// square back, which taking back leaves alone.
inline std::int64_t perft(Board& board, int depth) {
    MoveArray moves;
    const int n = board.genPseudoLegalMoves(moves);
    const bool white = board.isPlayWhite();
    const int enPassant = board.getEnPassant();
    std::int64_t count = 0;
    for (int i = 0; i < n; ++i) {
        board.doMove(moves[i]);
        if (!board.isInCheck(white)) count += depth <= 1 ? 1 : perft(board, depth - 1);
        board.undoMove(moves[i]);
        board.setEnPassant(enPassant);
    }
    return count;
}

}  // namespace varnek::testing
