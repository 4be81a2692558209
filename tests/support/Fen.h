#pragma once

#include <memory>
#include <string>

#include "model/Board.h"

namespace varnek {

// Sets a board up from a FEN record through the board's own set-up and setters:
// piece placement, side to move, castling field and en-passant square (the move
// counters are ignored; the board's ply counter starts at 0). Fields after the
// placement may be left out: White to move, no castling, no en-passant square.
//
// A castling right that the field lacks sets that rook's rook-moved flag; a king off
// its start square gets one king move, so no castling is ever offered for it.
// Throws std::invalid_argument for a record it cannot read, and passes on the
// board's refusal of a position beyond its limits.
std::unique_ptr<Board> boardFromFen(const std::string& fen);

// The square of an algebraic name ("e4" -> 78); throws std::invalid_argument.
int squareOf(const std::string& name);

}  // namespace varnek
