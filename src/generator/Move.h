#pragma once

#include <array>
#include <optional>

namespace varnek {

// One move: from and to squares, the piece moved, the piece captured (0 for none)
// and a flag. A small value: nothing changes a move after it has been handed out and
// nothing compares moves by identity, so copies behave like shared references.
class Move {
public:
    constexpr Move() = default;
    constexpr Move(int from, int to, int pieceMoved) : from_(from), to_(to), pieceMoved_(pieceMoved) {}
    constexpr Move(int from, int to, int pieceMoved, int flag)
        : from_(from), to_(to), pieceMoved_(pieceMoved), flag_(flag) {}

    constexpr bool isCapture() const { return pieceCaptured_ != 0; }
    constexpr bool isWhite() const { return pieceMoved_ % 2 != 0; }
    // Two moves are the same move when they join the same squares.
    constexpr bool isEqual(const Move& other) const { return from_ == other.from_ && to_ == other.to_; }
    constexpr bool isEqual(const std::optional<Move>& other) const { return other && isEqual(*other); }

    constexpr int from() const { return from_; }
    constexpr int to() const { return to_; }
    constexpr int getPieceMoved() const { return pieceMoved_; }
    constexpr int getPieceCaptured() const { return pieceCaptured_; }
    constexpr void setPieceCaptured(int code) { pieceCaptured_ = code; }
    constexpr int getFlag() const { return flag_; }
    constexpr void setFlag(int flag) { flag_ = flag; }

    // Field-by-field equality, for tests; the engine itself uses isEqual.
    constexpr bool operator==(const Move&) const = default;

private:
    int from_ = 0;
    int to_ = 0;
    int pieceMoved_ = 0;
    int pieceCaptured_ = 0;
    int flag_ = 0;
};

// Capacity of every move array a generator fills: a bound on the pseudo-legal moves
// of one side in any position the board accepts or play reaches from it, so no move
// is ever dropped. On an otherwise empty board a queen has 27 moves, a rook 14, a
// bishop 13, a knight 8, the king 8 steps and 2 castlings, a pawn 4 (push, double
// step, two captures; an en-passant capture only takes the place of a capture), so a
// queen is the richest man and a pawn can only become one. From the start position
// a side never has more than its 16 men: 9 queens (the original and 8 promoted), 2
// rooks, 2 bishops, 2 knights and the king give 9 x 27 + 2 x 14 + 2 x 13 + 2 x 8 +
// 8 + 2 = 323. A board set up by hand holds at most 32 men (so every promotion still
// finds a slot in the piece list), the other side keeps at least its king, and one
// side then has its king and at most 30 other men, all queens at worst:
// 30 x 27 + 8 + 2 = 820.
inline constexpr int MOVE_ARRAY_CAPACITY = 820;
using MoveArray = std::array<Move, MOVE_ARRAY_CAPACITY>;

}  // namespace varnek
