#pragma once

#include <vector>

#include "generator/Move.h"

namespace varnek {

class Board;

// Lists every pseudo-legal move of the side to move, in a fixed order: the side's
// pawns in pawn-list slot order, then its pieces in piece-list slot order. Moves may
// leave the mover's own king in check; callers make each one and test. Castling is
// the one move whose full conditions are checked here, through the board.
//
// Not re-entrant: one generation must finish before the next starts on the same
// board, since localIndex is shared.
class Generator {
public:
    explicit Generator(Board& owner) : board(owner) {}

    // Fills moves from index 0 and returns the count; entries past it are untouched.
    int genMoves(MoveArray& moves);
    // Every pseudo-legal move of the side to move, in generation order. The piece and
    // square are accepted for the caller's convenience and do not narrow the list.
    std::vector<Move> genMovesFor(int piece, int square);

private:
    void addMove(MoveArray& moves, const Move& move);
    void addStep(MoveArray& moves, int from, int offset);
    void addSlides(MoveArray& moves, int from, int offset);
    void addWhiteCastlings(MoveArray& moves);
    void addBlackCastlings(MoveArray& moves);
    void addWhitePawnMoves(MoveArray& moves, int square);
    void addBlackPawnMoves(MoveArray& moves, int square);

    Board& board;
    int localIndex = 0;
};

}  // namespace varnek
