#pragma once

// <cmath> defines INFINITY as a macro; include it first and drop the macro so the
// engine's own INFINITY keeps its name everywhere this header is seen.
#include <cmath>
#undef INFINITY

#include <array>
#include <cstdint>

#include "generator/Move.h"

namespace varnek {

inline constexpr int EXTENSION_CHECK = -7;
inline constexpr int WINDOW = 40;
inline constexpr int basePenalty = 10;
inline constexpr int HASH_REAL_GAME_SIZE = 51;
inline constexpr int MAX_MOVES_IN_STACK = 97;

// Direction tables. Each direction is followed by its opposite; the order is the
// order in which generation and the attack test probe directions.
inline constexpr std::array<int, 8> knightOffsets = {10, -10, 14, -14, 23, -23, 25, -25};
inline constexpr std::array<int, 8> kingOffsets = {13, -13, 11, -11, 12, -12, 1, -1};
inline constexpr std::array<int, 4> rookOffsets = {12, -12, 1, -1};
inline constexpr std::array<int, 4> bishopOffsets = {11, -11, 13, -13};

inline constexpr int WANDERING_QUEEN_PENALTY = 35;
inline constexpr int INFINITY = 99999;

// Result codes; 0 means the game goes on.
inline constexpr int STALEMATE = 101;
inline constexpr int WHITE_MATED = 102;
inline constexpr int BLACK_MATED = 103;
inline constexpr int DRAW_BY_REP = 104;

inline constexpr int ALL = 0;
inline constexpr int CAPTURES = 1;
inline constexpr int ESCAPES = 2;
inline constexpr int WHITE_CASTLING = 0;
inline constexpr int BLACK_CASTLING = 1;

inline constexpr bool WHITE = true;
inline constexpr bool BLACK = false;

// Piece codes: odd codes are white, a piece's kind is (code + 1) / 2.
inline constexpr int OUT = 0;
inline constexpr int WPAWN = 1;
inline constexpr int BPAWN = 2;
inline constexpr int WKNIGHT = 3;
inline constexpr int BKNIGHT = 4;
inline constexpr int WBISHOP = 5;
inline constexpr int BBISHOP = 6;
inline constexpr int WROOK = 7;
inline constexpr int BROOK = 8;
inline constexpr int WQUEEN = 9;
inline constexpr int BQUEEN = 10;
inline constexpr int WKING = 11;
inline constexpr int BKING = 12;
inline constexpr int EMPTY = 13;

inline constexpr int FLAG_NO_FLAG = 0;
inline constexpr int FLAG_PAWN_JUMP = 1;
inline constexpr int FLAG_EN_PASSANT_CAPTURE = 3;
inline constexpr int FLAG_PROMOTION = 4;
inline constexpr int FLAG_CASTLING = 5;

inline constexpr int PHASE_OPENING = 0;
inline constexpr int PHASE_MIDDLE_GAME = 1;
inline constexpr int PHASE_ENDGAME = 2;

inline constexpr int HASH_EXACT = 0;
inline constexpr int HASH_ALPHA = 1;
inline constexpr int HASH_BETA = 2;

// Patterns for recognising castling through Move::isEqual (squares only).
inline constexpr Move WHITE_SHORT_CASTLING{114, 116, WKING, FLAG_CASTLING};
inline constexpr Move WHITE_LONG_CASTLING{114, 112, WKING, FLAG_CASTLING};
inline constexpr Move BLACK_SHORT_CASTLING{30, 32, BKING, FLAG_CASTLING};
inline constexpr Move BLACK_LONG_CASTLING{30, 28, BKING, FLAG_CASTLING};

inline constexpr int BOARD_SQUARES = 144;
using Position = std::array<int, BOARD_SQUARES>;

namespace detail {
constexpr Position makeInitPosition() {
    Position p{};
    constexpr std::array<int, 8> back = {8, 4, 6, 10, 12, 6, 4, 8};
    for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
        const int row = sq / 12;
        const int col = sq % 12;
        if (row < 2 || row > 9 || col < 2 || col > 9) {
            p[sq] = OUT;
        } else if (row == 2) {
            p[sq] = back[col - 2];
        } else if (row == 3) {
            p[sq] = BPAWN;
        } else if (row == 8) {
            p[sq] = WPAWN;
        } else if (row == 9) {
            p[sq] = back[col - 2] - 1;  // the white twin of each black code
        } else {
            p[sq] = EMPTY;
        }
    }
    return p;
}
}  // namespace detail

// The start position; never written: every board works on its own copy.
inline constexpr Position INIT_POSICION = detail::makeInitPosition();

}  // namespace varnek
