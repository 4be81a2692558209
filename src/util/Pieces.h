#pragma once

#include <array>
#include <span>

#include "util/IValues.h"

namespace varnek {

// A square table: one value per square of the bordered board, so the evaluation
// indexes it with the square number itself. Border squares hold 0.
using SquareTable = std::array<int, BOARD_SQUARES>;

namespace detail {

// The 64 playing squares written as a diagram: rank 8 first, files a to h.
using SquareGrid = std::array<int, 64>;

constexpr SquareTable tableFromGrid(const SquareGrid& grid) {
    SquareTable table{};
    for (int rank = 8; rank >= 1; --rank) {
        for (int file = 0; file < 8; ++file) {
            table[12 * (10 - rank) + file + 2] = grid[(8 - rank) * 8 + file];
        }
    }
    return table;
}

// Top-to-bottom reflection: rank r takes the value of rank 9 - r on the same file.
// Border squares map to border squares, so they stay 0.
constexpr SquareTable reflectRanks(const SquareTable& white) {
    SquareTable black{};
    for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
        black[sq] = white[12 * (11 - sq / 12) + sq % 12];
    }
    return black;
}

// clang-format off
inline constexpr SquareGrid WHITE_PAWN_GRID = {
    0,  0,  0,  0,  0,  0,  0,  0,
    5, 10, 15, 20, 20, 15, 10,  5,
    4,  8, 12, 16, 16, 12,  8,  4,
    3,  6,  9, 12, 12,  9,  6,  3,
    2,  4,  6, 10, 10,  6,  4,  2,
    1,  2,  3,  4,  4,  3,  2,  1,
    0,  0,  0, -5, -5,  0,  0,  0,
    0,  0,  0,  0,  0,  0,  0,  0};

// h8 holds 0 where the rest of rank 8 holds 600; kept as it is, since no pawn
// ever stands on rank 8 and the evaluation's numbers must not move.
inline constexpr SquareGrid END_WHITE_PAWN_GRID = {
    600, 600, 600, 600, 600, 600, 600,   0,
     90, 100, 110, 110, 110, 110, 100,  90,
     30,  35,  37,  37,  37,  37,  35,  30,
     23,  23,  23,  23,  23,  23,  23,  23,
     15,  15,  15,  15,  15,  15,  15,  15,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0};

inline constexpr SquareGrid KNIGHT_GRID = {
    -10, -5, -5, -5, -5, -5, -5, -10,
     -5,  0,  0,  3,  3,  0,  0,  -5,
     -4,  0,  5,  5,  5,  5,  0,  -4,
     -4,  0,  5, 10, 10,  5,  0,  -4,
     -4,  0,  5, 10, 10,  5,  0,  -4,
     -4,  0,  5,  5,  5,  5,  0,  -4,
     -5,  0,  0,  3,  3,  0,  0,  -5,
    -10, -5, -5, -5, -5, -5, -5, -10};

inline constexpr SquareGrid BISHOP_GRID = {
    -5, -5, -5, -5, -5, -5, -5, -5,
    -5, 10,  5,  9,  9,  5, 10, -5,
    -5,  2,  3,  9,  9,  3,  2, -5,
    -5,  3, 12,  3,  3, 12,  3, -5,
    -5,  3, 12,  3,  3, 12,  3, -5,
    -5,  2,  3,  9,  9,  3,  2, -5,
    -5, 10,  5,  9,  9,  5, 10, -5,
    -5, -5, -5, -5, -5, -5, -5, -5};

inline constexpr SquareGrid WHITE_KING_GRID = {
    -55, -55, -89, -89, -89, -89, -55, -55,
    -34, -34, -55, -55, -55, -55, -34, -34,
    -21, -21, -34, -34, -34, -34, -21, -21,
    -13, -13, -21, -21, -21, -21, -13, -13,
     -8,  -8, -13, -13, -13, -13,  -8,  -8,
     -5,  -5,  -8,  -8,  -8,  -8,  -5,  -5,
     -3,  -3,  -4,  -4,  -4,  -4,  -3,  -3,
      2,  15,   4,   0,   0,   7,  15,   2};

// Symmetric both ways, so the black king reads the same values.
inline constexpr SquareGrid END_KING_GRID = {
     0, 10, 20, 30, 30, 20, 10,  0,
    10, 20, 30, 40, 40, 30, 20, 10,
    20, 30, 40, 50, 50, 40, 30, 20,
    30, 40, 50, 60, 60, 50, 40, 30,
    30, 40, 50, 60, 60, 50, 40, 30,
    20, 30, 40, 50, 50, 40, 30, 20,
    10, 20, 30, 40, 40, 30, 20, 10,
     0, 10, 20, 30, 30, 20, 10,  0};
// clang-format on

}  // namespace detail

// Fixed numbers of the evaluation: material values, square tables and the kind of a
// piece by its code. Everything is built at compile time and never changes.
class Pieces {
  public:
    Pieces() = delete;

    static constexpr int PAWN_VALUE = 100;
    static constexpr int KNIGHT_VALUE = 320;
    static constexpr int BISHOP_VALUE = 325;
    static constexpr int ROOK_VALUE = 510;
    static constexpr int QUEEN_VALUE = 920;

    // Value by piece code 0 (OUT) to 12; EMPTY has no entry. A free list slot reads
    // the border code and kings count nothing, which the game-phase sum relies on.
    // clang-format off
    static constexpr std::array<int, 13> valueOf = {
        0, PAWN_VALUE, PAWN_VALUE, KNIGHT_VALUE, KNIGHT_VALUE, BISHOP_VALUE, BISHOP_VALUE,
        ROOK_VALUE, ROOK_VALUE, QUEEN_VALUE, QUEEN_VALUE, 0, 0};
    // clang-format on

    // Square tables. The black pawn and king tables are the white ones mirrored top
    // to bottom; knights and bishops share one table for both colours.
    static constexpr SquareTable WHITE_PAWN_BONUS = detail::tableFromGrid(detail::WHITE_PAWN_GRID);
    static constexpr SquareTable BLACK_PAWN_BONUS = detail::reflectRanks(WHITE_PAWN_BONUS);
    static constexpr SquareTable END_WHITE_PAWN_BONUS =
        detail::tableFromGrid(detail::END_WHITE_PAWN_GRID);
    static constexpr SquareTable END_BLACK_PAWN_BONUS = detail::reflectRanks(END_WHITE_PAWN_BONUS);
    static constexpr SquareTable KNIGHT_BONUS = detail::tableFromGrid(detail::KNIGHT_GRID);
    static constexpr SquareTable BISHOP_BONUS = detail::tableFromGrid(detail::BISHOP_GRID);
    static constexpr SquareTable WHITE_KING_BONUS = detail::tableFromGrid(detail::WHITE_KING_GRID);
    static constexpr SquareTable BLACK_KING_BONUS = detail::reflectRanks(WHITE_KING_BONUS);
    static constexpr SquareTable END_WHITE_KING_BONUS =
        detail::tableFromGrid(detail::END_KING_GRID);
    static constexpr SquareTable END_BLACK_KING_BONUS =
        detail::tableFromGrid(detail::END_KING_GRID);

    // The normal-evaluation tables of piece codes 0 to 6, viewing the tables above
    // (entry 0 is empty). Nothing in the engine reads them; BONUSES is a second,
    // separate array of the same views.
    static const std::array<std::span<const int>, 7> bonuses;
    static const std::array<std::span<const int>, 7> BONUSES;

    // Each test is true for exactly the white and the black code of its kind and
    // false for every other value, OUT and EMPTY included.
    static constexpr bool isPawn(int code) { return code == WPAWN || code == BPAWN; }
    static constexpr bool isKnight(int code) { return code == WKNIGHT || code == BKNIGHT; }
    static constexpr bool isBishop(int code) { return code == WBISHOP || code == BBISHOP; }
    static constexpr bool isRook(int code) { return code == WROOK || code == BROOK; }
    static constexpr bool isQueen(int code) { return code == WQUEEN || code == BQUEEN; }
    static constexpr bool isKing(int code) { return code == WKING || code == BKING; }

    // Ordering value of a capture by the kinds of the moving and the captured piece,
    // whatever their colours: 42 to 50 for winning captures, 1 for equal exchanges,
    // negative for taking a cheaper piece, 0 for a king on either side and for any
    // code that is not a piece. The rows are deliberately not monotone.
    static constexpr int calculateCaptureValue(int moving, int captured) {
        return CAPTURE_VALUES[kindIndex(moving)][kindIndex(captured)];
    }

  private:
    // Row and column of the capture table: pawn 0, knight 1, bishop 2, rook 3,
    // queen 4, king 5, anything else 6.
    static constexpr int kindIndex(int code) {
        if (isPawn(code)) return 0;
        if (isKnight(code)) return 1;
        if (isBishop(code)) return 2;
        if (isRook(code)) return 3;
        if (isQueen(code)) return 4;
        if (isKing(code)) return 5;
        return 6;
    }

    // clang-format off
    static constexpr std::array<std::array<int, 7>, 7> CAPTURE_VALUES = {{
        //  P    N    B    R    Q   K  none   <- captured; moving piece by row
        {   1,  44,  45,  47,  50,  0,  0},  // pawn
        {  -2,   1,   2,  43,  49,  0,  0},  // knight
        {  -4,  -1,   1,  42,  48,  0,  0},  // bishop
        {  -6,  -3,  -5,   1,  46,  0,  0},  // rook
        { -10,  -9,  -8,  -7,   1,  0,  0},  // queen
        {   0,   0,   0,   0,   0,  0,  0},  // king
        {   0,   0,   0,   0,   0,  0,  0},  // empty, border or no piece
    }};
    // clang-format on
};

}  // namespace varnek
