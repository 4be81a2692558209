/*
 * Scores the board in two ways, one for the opening and middle game and one for the endgame, by
 * adding up a white and a black total and returning the difference as the side to move sees it.
 * Both walk the two pawn lists and then the shared piece list, asking the board what stands on
 * each listed square. The first also calls the rook and king-shelter helpers; the rook helper
 * remembers one square per colour in the object, so those fields must be cleared before each walk.
 * The endgame score leaves them alone and tracks mating material instead.
 */
#include "search/Evaluator.h"

#include <cstddef>

#include "model/Board.h"
#include "util/IValues.h"
#include "util/Pieces.h"
#include "util/XBoard.h"

namespace varnek {

namespace {

// One rank down adds 12 and one file to the right adds 1: a8 is 12 * 2 + 0 + 2 = 26 and h1 is 12 *
// 9 + 7 + 2 = 117. Arguments are not checked.
constexpr int squareAt(char file, int rank) { return 12 * (10 - rank) + (file - 'a') + 2; }

constexpr int WHITE_QUEEN_HOME = squareAt('d', 1);
constexpr int BLACK_QUEEN_HOME = squareAt('d', 8);
static_assert(WHITE_QUEEN_HOME == 113 && BLACK_QUEEN_HOME == 29);

// Granted by endEvaluation only, and once per side: a third bishop adds no second bonus.
constexpr int BISHOP_PAIR_BONUS = 19;

// Shelter of a castled king by which of its two shield files still hold a pawn.
constexpr int SHORT_SHELTER_BOTH = 0;
constexpr int SHORT_SHELTER_NO_H_PAWN = -40;
constexpr int SHORT_SHELTER_NO_G_PAWN = -60;
constexpr int LONG_SHELTER_ONE_PAWN = -50;
constexpr int SHELTER_NO_PAWN = -100;

// The rook's file walk stays on ranks 2 to 7: above a8..h8 (33) going up, at most
// h2 (105) going down.
constexpr int LAST_SQUARE_OF_RANK_8 = squareAt('h', 8);
constexpr int LAST_SQUARE_OF_RANK_2 = squareAt('h', 2);

// A list slot names a square only when it lies on the 144-square board; 0 marks a
// free slot. The board keeps its lists valid; this keeps a bad list from reading
// outside the tables.
constexpr bool holdsSquare(int slot) { return 0 < slot && slot < BOARD_SQUARES; }

// The order of the arguments matters: a missing g pawn costs 60, a missing h pawn 40, both 100.
int shortShelter(bool gPawn, bool hPawn) {
    if (gPawn) return hPawn ? SHORT_SHELTER_BOTH : SHORT_SHELTER_NO_H_PAWN;
    return hPawn ? SHORT_SHELTER_NO_G_PAWN : SHELTER_NO_PAWN;
}

int longShelter(bool aPawn, bool bPawn) {
    if (aPawn && bPawn) return 0;
    return (aPawn || bPawn) ? LONG_SHELTER_ONE_PAWN : SHELTER_NO_PAWN;
}

}  // namespace

int Evaluator::normalEvaluation() {
    // Forget the rooks of the previous evaluation; otherwise a lone rook would be compared with
    // its own old square and could earn the doubled-rook bonus.
    wrookSq = 0;
    brookSq = 0;
    int white = 0;
    int black = 0;

    const PawnLocator& wPawns = board.getWPawnLocator();
    const PawnLocator& bPawns = board.getBPawnLocator();
    // One pass over both lists: white slot i, then black slot i.
    for (std::size_t i = 0; i < wPawns.size(); ++i) {
        if (holdsSquare(wPawns[i])) {
            white += Pieces::PAWN_VALUE + Pieces::WHITE_PAWN_BONUS[wPawns[i]];
        }
        // The loop bound comes from the white list, so the black list must be at least as long.
        if (holdsSquare(bPawns[i])) {
            black += Pieces::PAWN_VALUE + Pieces::BLACK_PAWN_BONUS[bPawns[i]];
        }
    }

    for (const int sq : board.getPiecesLocator()) {
        if (!holdsSquare(sq)) continue;
        switch (board.pieceAt(sq)) {
            case WKNIGHT:
                white += Pieces::KNIGHT_VALUE + Pieces::KNIGHT_BONUS[sq];
                break;
            case BKNIGHT:
                black += Pieces::KNIGHT_VALUE + Pieces::KNIGHT_BONUS[sq];
                break;
            case WBISHOP:
                white += Pieces::BISHOP_VALUE + Pieces::BISHOP_BONUS[sq];
                break;
            case BBISHOP:
                black += Pieces::BISHOP_VALUE + Pieces::BISHOP_BONUS[sq];
                break;
            case WROOK:
                white += Pieces::ROOK_VALUE + positionalRookValue(sq, WHITE);
                break;
            case BROOK:
                black += Pieces::ROOK_VALUE + positionalRookValue(sq, BLACK);
                break;
            case WQUEEN:
                white += Pieces::QUEEN_VALUE;
                // The phase is only worth computing for a queen off its home square.
                if (sq != WHITE_QUEEN_HOME && board.phaseGame() == PHASE_OPENING) {
                    white -= WANDERING_QUEEN_PENALTY;
                }
                break;
            case BQUEEN:
                black += Pieces::QUEEN_VALUE;
                if (sq != BLACK_QUEEN_HOME && board.phaseGame() == PHASE_OPENING) {
                    black -= WANDERING_QUEEN_PENALTY;
                }
                break;
            case WKING:
                white += Pieces::WHITE_KING_BONUS[sq] + bonusWhiteKingSecurity();
                // Three cases: castled earns 10, uncastled with the right still held changes
                // nothing, uncastled with the right gone costs 45.
                if (board.isCastledWhite()) {
                    white += BONUS_KING_CASTLED;
                } else if (!board.isRightWhite()) {
                    white -= PENALTY_CASTLING_LOST;
                }
                break;
            case BKING:
                black += Pieces::BLACK_KING_BONUS[sq] + bonusBlackKingSecurity();
                if (board.isCastledBlack()) {
                    black += BONUS_KING_CASTLED;
                } else if (!board.isRightBlack()) {
                    black -= PENALTY_CASTLING_LOST;
                }
                break;
            default:
                break;
        }
    }

    evalWhitePawns();
    // Totals of 1000 for White and 900 for Black give 100 with White to move and -100 with Black
    // to move.
    return board.isPlayWhite() ? white - black : black - white;
}

int Evaluator::endEvaluation() {
    int white = 0;
    int black = 0;
    bool whiteMates = false;
    bool blackMates = false;
    int whiteKnights = 0;
    int blackKnights = 0;
    int whiteBishops = 0;
    int blackBishops = 0;

    for (const int sq : board.getWPawnLocator()) {
        if (!holdsSquare(sq)) continue;
        white += Pieces::PAWN_VALUE + Pieces::END_WHITE_PAWN_BONUS[sq];
        // One pawn is enough, since it may still promote.
        whiteMates = true;
    }
    for (const int sq : board.getBPawnLocator()) {
        if (!holdsSquare(sq)) continue;
        black += Pieces::PAWN_VALUE + Pieces::END_BLACK_PAWN_BONUS[sq];
        blackMates = true;
    }

    for (const int sq : board.getPiecesLocator()) {
        if (!holdsSquare(sq)) continue;
        switch (board.pieceAt(sq)) {
            case WKNIGHT:
                white += Pieces::KNIGHT_VALUE;
                // Minor pieces are only counted here; whether they can mate depends on the
                // combination, known once the whole list is read.
                ++whiteKnights;
                break;
            case BKNIGHT:
                black += Pieces::KNIGHT_VALUE;
                ++blackKnights;
                break;
            case WBISHOP:
                white += Pieces::BISHOP_VALUE;
                ++whiteBishops;
                break;
            case BBISHOP:
                black += Pieces::BISHOP_VALUE;
                ++blackBishops;
                break;
            case WROOK:
                white += Pieces::ROOK_VALUE;
                whiteMates = true;
                break;
            case BROOK:
                black += Pieces::ROOK_VALUE;
                blackMates = true;
                break;
            case WQUEEN:
                white += Pieces::QUEEN_VALUE;
                whiteMates = true;
                break;
            case BQUEEN:
                black += Pieces::QUEEN_VALUE;
                blackMates = true;
                break;
            case WKING:
                white += Pieces::END_WHITE_KING_BONUS[sq];
                break;
            case BKING:
                black += Pieces::END_BLACK_KING_BONUS[sq];
                break;
            default:
                break;
        }
    }

    // Two bishops count as a mating pair whatever the colour of their squares.
    if (whiteBishops >= 2) {
        white += BISHOP_PAIR_BONUS;
        whiteMates = true;
    }
    if (blackBishops >= 2) {
        black += BISHOP_PAIR_BONUS;
        blackMates = true;
    }
    // Two knights without a bishop set no flag, nor does a single minor piece.
    if (whiteBishops > 0 && whiteKnights > 0) whiteMates = true;
    if (blackBishops > 0 && blackKnights > 0) blackMates = true;

    const bool whiteToMove = board.isPlayWhite();
    const int score = whiteToMove ? white - black : black - white;
    // Only the side not to move is judged: being behind a side that cannot mate is a
    // draw, while a side to move that is ahead without mating material keeps its score.
    const bool opponentMates = whiteToMove ? blackMates : whiteMates;
    // With White to move, a bare king against king and bishop scores below zero, but blackMates is
    // false, so the result is 0. With a black pawn added the negative score stands.
    if (!opponentMates && score < 0) return 0;
    return score;
}

// Must run once per rook and evaluation, because the first call for a colour records its square.
// With no own pawn on the d file, rooks on d1 and then d4 earn 8 and 8 + 12, 28 together; enemy
// pawns on the file change nothing.
int Evaluator::positionalRookValue(int square, bool white) {
    const int ownPawn = white ? WPAWN : BPAWN;
    // Every square of the file on ranks 2 to 7 but the rook's own; pieces in between
    // do not hide a pawn.
    bool pawnOnFile = false;
    for (int sq = square - 12; sq > LAST_SQUARE_OF_RANK_8 && !pawnOnFile; sq -= 12) {
        pawnOnFile = board.pieceAt(sq) == ownPawn;
    }
    for (int sq = square + 12; sq <= LAST_SQUARE_OF_RANK_2 && !pawnOnFile; sq += 12) {
        pawnOnFile = board.pieceAt(sq) == ownPawn;
    }

    // A reference, so the assignment below updates the member itself. 0 can mean "no rook yet"
    // because it is never a playing square.
    int& remembered = white ? wrookSq : brookSq;
    bool sameFileAsRemembered = false;
    if (remembered == 0) {
        remembered = square;
    } else {
        // The remainder by 12 is the file: d1 (113) and d4 (77) both give 5. Later rooks are
        // compared with the first one only.
        sameFileAsRemembered = remembered % 12 == square % 12;
    }

    int value = 0;
    if (!pawnOnFile) {
        value += BONUS_ROOK_IN_OPEN_COLUMN;
        if (sameFileAsRemembered) value += BONUS_DOUBLE_ROOK_IN_OPEN;
    }
    // Independent of the file bonuses, so it is added even when an own pawn blocks the file.
    if (XBoard::isIn_7_Row(square, white)) value += BONUS_7_ROOK;
    return value;
}

void Evaluator::evalWhitePawns() const {}

// A shield pawn counts on its home square or one step ahead; on the fourth rank it no longer does.
// A king that has not castled gets 0, so this term alone never rewards castling.
int Evaluator::bonusWhiteKingSecurity() const {
    auto pawnOn = [this](int sq) { return board.pieceAt(sq) == WPAWN; };
    if (board.isShortCastledWhite()) {
        return shortShelter(pawnOn(squareAt('g', 2)) || pawnOn(squareAt('g', 3)),
                            pawnOn(squareAt('h', 2)) || pawnOn(squareAt('h', 3)));
    }
    if (board.isLongCastledWhite()) {
        return longShelter(pawnOn(squareAt('a', 2)) || pawnOn(squareAt('a', 3)),
                           pawnOn(squareAt('b', 2)) || pawnOn(squareAt('b', 3)));
    }
    return 0;
}

// Mirror of the white version, with ranks 7 and 6 in place of 2 and 3; a change to one must be
// made in both to keep the score symmetric.
int Evaluator::bonusBlackKingSecurity() const {
    auto pawnOn = [this](int sq) { return board.pieceAt(sq) == BPAWN; };
    if (board.isShortCastledBlack()) {
        return shortShelter(pawnOn(squareAt('g', 7)) || pawnOn(squareAt('g', 6)),
                            pawnOn(squareAt('h', 7)) || pawnOn(squareAt('h', 6)));
    }
    if (board.isLongCastledBlack()) {
        return longShelter(pawnOn(squareAt('a', 7)) || pawnOn(squareAt('a', 6)),
                           pawnOn(squareAt('b', 7)) || pawnOn(squareAt('b', 6)));
    }
    return 0;
}

}  // namespace varnek
