#pragma once

#include <vector>

#include "generator/Move.h"

namespace varnek {

class Board;

// Lists every pseudo-legal move of the side to move, in a fixed order.
class Generator {
public:
    explicit Generator(Board& owner) : board(owner) {}
    int genMoves(MoveArray& moves);
    std::vector<Move> genMovesFor(int piece, int square);

private:
    Board& board;
    int localIndex = 0;
};

}  // namespace varnek
