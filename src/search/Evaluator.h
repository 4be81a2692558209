#pragma once

namespace varnek {

class Board;

// Static evaluation of a board's position, from the side to move's point of view.
class Evaluator {
public:
    explicit Evaluator(Board& owner) : board(owner) {}
    int normalEvaluation();
    int endEvaluation();

private:
    Board& board;
};

}  // namespace varnek
