/*
 * Stores a line in a fixed array where index alone marks how much is filled, so reads stop at
 * index and writes that would pass the capacity throw before changing anything.
 */
#include "search/Variation.h"

#include <algorithm>
#include <stdexcept>

#include "util/Screen.h"

namespace varnek {

void Variation::add(const Move& move) {
    if (index >= VARIATION_CAPACITY) throw std::length_error("Variation: line capacity exceeded");
    moves[index++] = move;
}

std::optional<Move> Variation::get(int position) const {
    if (position < 0 || position >= index) return std::nullopt;
    return moves[position];
}

std::optional<Move> Variation::winMove(int k) const {
    if (index == 0) return std::nullopt;
    const int j = index - 1 - k;
    // With index 5, k = 0 gives j = 4, the root move, and k = 3 gives j = 1, refused; a negative k
    // fails the upper test.
    if (j > 1 && j < index) return moves[j];
    return std::nullopt;
}

void Variation::setIndex(int n) {
    if (n < 0 || n > VARIATION_CAPACITY) throw std::out_of_range("Variation: index out of range");
    index = n;
}

void Variation::setMoves(std::span<const Move> list) {
    if (list.size() > moves.size()) throw std::length_error("Variation: line capacity exceeded");
    const auto end = std::copy(list.begin(), list.end(), moves.begin());
    // Since index stays unchanged, a shorter list leaves empty moves inside the count until
    // setIndex is called.
    std::fill(end, moves.end(), Move{});
}

std::string Variation::variationToString() const {
    std::string text;
    for (int i = index - 1; i >= 0; --i) {
        text += Screen::screenMove(moves[i], false);
        text += ' ';
    }
    return text;
}

}  // namespace varnek
