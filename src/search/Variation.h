#pragma once

#include <array>
#include <optional>
#include <string>

#include "generator/Move.h"

namespace varnek {

// Capacity of a line. The search bounds its depth (plies from the root) well below
// this, and the game may append one forced move to an accepted line, so no line the
// engine builds reaches it; add() refuses, loudly, rather than drop a move.
inline constexpr int VARIATION_CAPACITY = 128;

// A line of moves with a score, stored deepest move first: position 0 holds the move
// furthest from the root, the last filled position the root move.
class Variation {
public:
    Variation() = default;
    explicit Variation(const Move& move) { add(move); }

    void add(const Move& move);
    std::optional<Move> get(int position) const;
    std::optional<Move> winMove(int k) const;
    int size() const { return index; }
    std::string variationToString() const;
    int getValue() const { return value; }
    void setValue(int v) { value = v; }
    void setIndex(int n);
    template <std::size_t N>
    void setMoves(const std::array<Move, N>& list) {
        static_assert(N <= VARIATION_CAPACITY);
        for (std::size_t i = 0; i < N; ++i) moves[i] = list[i];
    }

private:
    std::array<Move, VARIATION_CAPACITY> moves{};
    int index = 0;
    int value = 0;
};

}  // namespace varnek
