#include "util/Pieces.h"

namespace varnek {

// Views of the tables themselves, not copies; entry 0 is an empty view.
constinit const std::array<std::span<const int>, 7> Pieces::bonuses = {
    std::span<const int>{}, Pieces::WHITE_PAWN_BONUS, Pieces::BLACK_PAWN_BONUS,
    Pieces::KNIGHT_BONUS,   Pieces::KNIGHT_BONUS,     Pieces::BISHOP_BONUS,
    Pieces::BISHOP_BONUS};

constinit const std::array<std::span<const int>, 7> Pieces::BONUSES = {
    std::span<const int>{}, Pieces::WHITE_PAWN_BONUS, Pieces::BLACK_PAWN_BONUS,
    Pieces::KNIGHT_BONUS,   Pieces::KNIGHT_BONUS,     Pieces::BISHOP_BONUS,
    Pieces::BISHOP_BONUS};

}  // namespace varnek
