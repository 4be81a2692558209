#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/Board.h"

namespace varnek {

// What is wrong with the board's bookkeeping, or an empty text when nothing is:
// border squares hold OUT and playing squares a known code; every list slot is 0 or a
// playing square, with no square twice; each list holds exactly the squares of its
// pieces; the king squares name the kings. The key cannot be recomputed (it carries
// terms of the moves played), so it is checked by comparing with a BoardState.
std::string findInconsistency(const Board& board);

// Everything a make followed by its take-back must give back, with each piece list
// as the set of its squares (a take-back may put a piece into another slot), and the
// key. The en-passant square is the caller's to restore and is part of it too.
struct BoardState {
    Position squares{};
    bool playWhite = true;
    int moveNumber = 0;
    int enPassant = 0;
    int whiteKingSquare = 0;
    int blackKingSquare = 0;
    int whiteKingMoves = 0;
    int blackKingMoves = 0;
    bool castledWhite = false, shortCastledWhite = false, longCastledWhite = false;
    bool castledBlack = false, shortCastledBlack = false, longCastledBlack = false;
    std::vector<int> pieces, whitePawns, blackPawns;  // sorted
    std::int64_t key = 0;

    static BoardState of(const Board& board);
    bool operator==(const BoardState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BoardState& state);

}  // namespace varnek
