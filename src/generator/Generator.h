#pragma once

#include <vector>

#include "generator/Move.h"

namespace varnek {

class Board;

// Lists every pseudo-legal move of the side to move, in a fixed order: the side's
// pawns in pawn-list slot order, then its pieces in piece-list slot order. Moves may
// leave the mover's own king in check; callers make each one and test. Castling is
// the one move whose full conditions are checked here, through the board.
class Generator {
  public:
    explicit Generator(Board& owner) : board(owner) {}

    // Fills moves from index 0 and returns the count; entries past it are untouched.
    int genMoves(MoveArray& moves);
    // Every pseudo-legal move of the side to move, in generation order. The piece and
    // square are accepted for the caller's convenience and do not narrow the list.
    std::vector<Move> genMovesFor(int piece, int square);

  private:
    // Each adds its moves after the first n entries and returns the new count. The
    // count is passed along rather than kept in the object, where every move stored
    // would make the compiler read it again.
    int addStep(MoveArray& moves, int n, int from, int piece, int offset) const;
    int addSlides(MoveArray& moves, int n, int from, int piece, int offset) const;
    int addWhiteCastlings(MoveArray& moves, int n) const;
    int addBlackCastlings(MoveArray& moves, int n) const;
    int addWhitePawnMoves(MoveArray& moves, int n, int square) const;
    int addBlackPawnMoves(MoveArray& moves, int n, int square) const;

    Board& board;
};

}  // namespace varnek
