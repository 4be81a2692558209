#pragma once

#include "generator/Move.h"

namespace varnek {

class Board;

// Lists the captures and promotions of the side to move, for the quiescence search.
class CapturesGenerator {
public:
    explicit CapturesGenerator(Board& owner) : board(owner) {}
    int genCaptures(MoveArray& moves);

private:
    Board& board;
    int localIndex = 0;
};

}  // namespace varnek
