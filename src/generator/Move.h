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

// Capacity of every move array a generator fills. Upper bound on what one side can
// have: at most 16 men per side, and at most 9 queens (the original one and 8
// promoted pawns). 9 queens x 27 + 2 rooks x 14 + 2 bishops x 13 + 2 knights x 8
// + king 8 + 2 castlings = 323, and no mix with pawns (at most 4 moves each) gives
// more. (Refined by the generator's own proof.)
inline constexpr int MOVE_ARRAY_CAPACITY = 324;
using MoveArray = std::array<Move, MOVE_ARRAY_CAPACITY>;

}  // namespace varnek
