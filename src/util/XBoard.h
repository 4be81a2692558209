#pragma once

namespace varnek {

// Square geometry on the 12 by 12 numbering (square = 12 * (10 - rank) + file + 2).
// Squares are never negative, so plain integer division and remainder apply.
class XBoard {
public:
    XBoard() = delete;

    static constexpr int row(int square) { return 10 - square / 12; }
    static constexpr int column(int square) { return square % 12 - 2; }
    // The seventh rank as seen from the given side.
    static constexpr bool isIn_7_Row(int square, bool white) {
        return white ? (37 < square && square <= 45) : (97 < square && square <= 105);
    }
    static constexpr bool shareRow(int a, int b) { return a / 12 == b / 12; }
    static constexpr bool shareColumn(int a, int b) { return a % 12 == b % 12; }
    static constexpr bool shareDiagonals(int a, int b) {
        return (a % 12 - a / 12) == (b % 12 - b / 12) || (a % 12 + a / 12) == (b % 12 + b / 12);
    }
};

}  // namespace varnek
