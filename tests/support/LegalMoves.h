#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/Move.h"
#include "model/Board.h"

namespace varnek {

// Legality the way the engine finds it: make each pseudo-legal move, test the mover's
// king, take it back and put the en-passant square back. The board ends as it began.

// The legal moves of the side to move, in generation order.
std::vector<Move> legalMoves(Board& board);

// The first legal move with the squares of `wanted`, or none.
std::optional<Move> legalMoveLike(Board& board, const Move& wanted);

// The algebraic name of a playing square (78 -> "e4").
std::string squareName(int square);

}  // namespace varnek
