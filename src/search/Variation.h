#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "generator/Move.h"

namespace varnek {

// Capacity of a line. The search bounds its depth (plies from the root) well below
// this, and the game may append one forced move to an accepted line, so no line the
// engine builds reaches it; add() refuses, loudly, rather than drop a move (a dropped
// root move would have the engine play a move of another position).
inline constexpr int VARIATION_CAPACITY = 128;

// A line of moves with a score, stored deepest move first: position 0 holds the move
// furthest from the root, the last filled position the root move, which is the move
// to play. A line grows only by appending, from the leaf back towards the root.
class Variation {
  public:
    Variation() = default;
    explicit Variation(const Move& move) { add(move); }

    // Throws std::length_error on a full line.
    void add(const Move& move);
    // The move at a filled position; no move for any other position.
    std::optional<Move> get(int position) const;
    // With j = size() - 1 - k: the move at j when j > 1, else no move. So the two
    // moves nearest the leaf are never given.
    std::optional<Move> winMove(int k) const;
    int size() const { return index; }
    // The moves from the root to the leaf in the short form, each followed by a blank.
    std::string variationToString() const;
    // Score in hundredths of a pawn for the side to move at the root.
    int getValue() const { return value; }
    void setValue(int v) { value = v; }
    // Sets the count of moves; throws std::out_of_range outside 0..VARIATION_CAPACITY.
    // Positions below a raised count hold what they held (an empty record if never filled).
    void setIndex(int n);
    // Replaces the stored moves by the given ones, the remaining positions emptied; the
    // count is left as it is. Throws std::length_error beyond the capacity.
    void setMoves(std::span<const Move> list);

  private:
    std::array<Move, VARIATION_CAPACITY> moves{};
    int index = 0;
    int value = 0;
};

}  // namespace varnek
