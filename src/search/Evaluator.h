#pragma once

namespace varnek {

class Board;

// Static evaluation of its board's position in hundredths of a pawn, from the point
// of view of the side to move. Reads the board and never changes it. One evaluation
// at a time: the rook term carries state from one rook to the next.
class Evaluator {
  public:
    static constexpr int WANDERING_QUEEN_PENALTY = 27;
    static constexpr int BONUS_7_ROOK = 25;
    static constexpr int BONUS_ROOK_IN_OPEN_COLUMN = 8;
    static constexpr int BONUS_DOUBLE_ROOK_IN_OPEN = 12;
    static constexpr int DOUBLED_PAWN_PENALTY = 35;   // not applied by any term
    static constexpr int ISOLATED_PAWN_PENALTY = 65;  // not applied by any term
    static constexpr int PENALTY_CASTLING_LOST = 45;
    static constexpr int BONUS_KING_CASTLED = 10;

    explicit Evaluator(const Board& owner) : board(owner) {}

    // Opening and middle game: material, square tables, rooks, queens off home in
    // the opening, king shelter and castling.
    int normalEvaluation();

    // Endgame: material, pawn and king tables, the bishop pair, and a draw score
    // when the side not to move is ahead but has nothing to mate with.
    int endEvaluation();

    // Positional bonus of a rook, 0 to 45. The first rook of a colour seen since the
    // last normalEvaluation is remembered; a later rook of that colour on the same
    // file earns the doubled-rook bonus when no own pawn stands on the file.
    int positionalRookValue(int square, bool white);

  private:
    // Pawn-structure hook: adds nothing and changes no state.
    void evalWhitePawns() const;
    // Pawn shelter of a castled king, 0 or negative; decided by the castling flags
    // and the pawns in front of the castled side, not by where the king stands.
    int bonusBlackKingSecurity() const;
    int bonusWhiteKingSecurity() const;

    const Board& board;
    int wrookSq = 0;
    int brookSq = 0;
};

}  // namespace varnek
