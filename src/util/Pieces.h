#pragma once

#include <array>

#include "util/IValues.h"

namespace varnek {

// Fixed numbers of the evaluation: material values and square tables.
class Pieces {
public:
    Pieces() = delete;

    static constexpr int PAWN_VALUE = 100;
    static constexpr int KNIGHT_VALUE = 320;
    static constexpr int BISHOP_VALUE = 325;
    static constexpr int ROOK_VALUE = 510;
    static constexpr int QUEEN_VALUE = 920;

    // Value by piece code 0 (OUT) to 12; EMPTY has no entry.
    static constexpr std::array<int, 13> valueOf = {
        0, PAWN_VALUE, PAWN_VALUE, KNIGHT_VALUE, KNIGHT_VALUE, BISHOP_VALUE, BISHOP_VALUE,
        ROOK_VALUE, ROOK_VALUE, QUEEN_VALUE, QUEEN_VALUE, 0, 0};
};

}  // namespace varnek
