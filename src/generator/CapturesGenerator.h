#pragma once

#include "generator/Move.h"

namespace varnek {

class Board;

// Lists the captures of the side to move and its quiet pushes that promote, for the
// quiescence search. It walks the position as Generator does, in the same order, so
// its result is Generator's with every move that neither captures nor promotes left
// out, order kept. No castling is ever listed. Pseudo-legal, and not re-entrant, as
// Generator.
class CapturesGenerator {
public:
    explicit CapturesGenerator(Board& owner) : board(owner) {}

    // Fills moves from index 0 and returns the count; entries past it are untouched.
    int genCaptures(MoveArray& moves);

private:
    void addCapture(MoveArray& moves, const Move& move);
    void addStep(MoveArray& moves, int from, int offset);
    void addSlides(MoveArray& moves, int from, int offset);
    void addWhitePawnMoves(MoveArray& moves, int square);
    void addBlackPawnMoves(MoveArray& moves, int square);

    Board& board;
    int localIndex = 0;
};

}  // namespace varnek
