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
// of one side in any position that play can reach, so no move is ever dropped.
// Play never gives a side more than its 16 men: the king, at most two rooks, two
// bishops and two knights, and queens and pawns that number nine at most together,
// since making a promotion always turns the pawn into a queen (and the piece list has
// room for every such queen, so all nine are generated). On an otherwise empty board
// a queen has 27 moves, a rook 14, a bishop 13, a knight 8, a king 8 steps and 2
// castlings, a pawn 4 (push, double step, two captures; an en-passant capture lands
// on an empty diagonal square and so only takes the place of a capture). A queen
// outnumbers a pawn, so nine queens and no pawn give the most:
// 9 x 27 + 2 x 14 + 2 x 13 + 2 x 8 + 8 + 2 = 323. Pieces block one another, so real
// positions stay far below it (the richest known has 218 legal moves).
inline constexpr int MOVE_ARRAY_CAPACITY = 323;
using MoveArray = std::array<Move, MOVE_ARRAY_CAPACITY>;

}  // namespace varnek
