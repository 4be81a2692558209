/*
 * Filters pseudo-legal moves by playing each on the caller's board and taking it back.
 */
#include "LegalMoves.h"

namespace varnek {

std::vector<Move> legalMoves(Board& board) {
    MoveArray moves;
    const int count = board.genPseudoLegalMoves(moves);
    std::vector<Move> legal;
    for (int i = 0; i < count; ++i) {
        // Read before doMove, because undoMove leaves the en-passant square to the caller.
        const int enPassant = board.getEnPassant();
        board.doMove(moves[i]);
        // The turn has passed by now, so the negation picks the side that just moved.
        const bool inCheck = board.isInCheck(!board.isPlayWhite());
        board.undoMove(moves[i]);
        board.setEnPassant(enPassant);
        if (!inCheck) legal.push_back(moves[i]);
    }
    return legal;
}

std::optional<Move> legalMoveLike(Board& board, const Move& wanted) {
    for (const Move& m : legalMoves(board)) {
        if (m.isEqual(wanted)) return m;
    }
    return std::nullopt;
}

std::string squareName(int square) {
    return {static_cast<char>('a' + square % 12 - 2), static_cast<char>('0' + 10 - square / 12)};
}

}  // namespace varnek
