/*
 * Checks a board's redundant records against its squares and takes comparable snapshots of its
 * state. findInconsistency rebuilds the expected piece sets and king counts by scanning the
 * squares, then holds the king squares, castling mask and three piece lists against them.
 * BoardState::of copies the board's fields and brings the lists into a form free of slot order, so
 * that two snapshots can be compared with ==. The stream operator writes such a snapshot as one
 * line of text.
 */
#include "BoardCheck.h"

#include <algorithm>
#include <set>

#include "model/HashTable.h"

namespace varnek {

namespace {

// The 12 by 12 array has a rim two squares wide, so playing rows and columns run from 2 to 9.
// Square 26 (row 2, column 2) is a playing square; 25 (column 1) is border.
bool isBorder(int square) {
    const int row = square / 12, column = square % 12;
    return row < 2 || row > 9 || column < 2 || column > 9;
}

// Reports the first problem in slot order, or an empty text. Range and duplicates are tested
// before the comparison with the expected set, so the message can name the exact slot or square: a
// list holding 98 in two slots gives "holds 98 twice".
template <std::size_t N>
std::string listProblem(const char* name, const std::array<int, N>& list,
                        const std::multiset<int>& expected, std::multiset<int>& seen) {
    std::multiset<int> held;
    for (std::size_t i = 0; i < N; ++i) {
        const int square = list[i];
        // Zero marks a free slot. It can't clash with a piece, because square 0 lies on the
        // border.
        if (square == 0) continue;
        if (square < 0 || square >= BOARD_SQUARES || isBorder(square)) {
            return std::string(name) + " slot " + std::to_string(i) + " holds " +
                   std::to_string(square) + ", no playing square";
        }
        if (held.count(square) != 0) {
            return std::string(name) + " holds " + std::to_string(square) + " twice";
        }
        held.insert(square);
        seen.insert(square);
    }
    if (held != expected) return std::string(name) + " does not hold the squares of its pieces";
    return {};
}

// Drops free slots and sorts the rest, so {0, 98, 0, 26} and {26, 0, 98, 0} both become {26, 98}.
template <std::size_t N>
std::vector<int> sortedSquares(const std::array<int, N>& list) {
    std::vector<int> squares;
    for (const int square : list) {
        if (square != 0) squares.push_back(square);
    }
    std::sort(squares.begin(), squares.end());
    return squares;
}

void printList(std::ostream& out, const char* name, const std::vector<int>& squares) {
    out << ' ' << name << " {";
    for (const int square : squares) out << ' ' << square;
    out << " }";
}

}  // namespace

std::string findInconsistency(const Board& board) {
    std::multiset<int> pieces, whitePawns, blackPawns;
    int whiteKings = 0, blackKings = 0;
    for (int s = 0; s < BOARD_SQUARES; ++s) {
        const int code = board.pieceAt(s);
        // The first test fails both for a border square with another code and for a playing square
        // holding OUT. The range test relies on OUT being the lowest code and EMPTY the highest.
        if (isBorder(s) != (code == OUT) || code < OUT || code > EMPTY) {
            return "square " + std::to_string(s) + " holds " + std::to_string(code);
        }
        if (code == OUT || code == EMPTY) continue;
        if (code == WPAWN) {
            whitePawns.insert(s);
        } else if (code == BPAWN) {
            blackPawns.insert(s);
        } else {
            // Kings land here too, so the general piece list must hold them along with knights,
            // bishops, rooks and queens.
            pieces.insert(s);
        }
        whiteKings += code == WKING;
        blackKings += code == BKING;
    }
    // Counting comes first: with exactly one king of a colour on the board, finding that king on
    // the recorded square proves that the record is right.
    if (whiteKings != 1 || blackKings != 1) return "not one king of each colour";
    if (board.pieceAt(board.getWhiteKingSquare()) != WKING) return "white king square is wrong";
    if (board.pieceAt(board.getBlackKingSquare()) != BKING) return "black king square is wrong";
    // The mask the key uses is kept up to date, not derived: it must agree with the tests.
    const unsigned rights = (board.isRightShortWhite() ? HashTable::RIGHT_SHORT_WHITE : 0u) |
                            (board.isRightLongWhite() ? HashTable::RIGHT_LONG_WHITE : 0u) |
                            (board.isRightShortBlack() ? HashTable::RIGHT_SHORT_BLACK : 0u) |
                            (board.isRightLongBlack() ? HashTable::RIGHT_LONG_BLACK : 0u);
    if (board.castlingRightsHeld() != rights) {
        return "castling rights mask " + std::to_string(board.castlingRightsHeld()) +
               ", the rights give " + std::to_string(rights);
    }

    std::multiset<int> seen;
    std::string problem = listProblem("piecesLocator", board.getPiecesLocator(), pieces, seen);
    // A later list is looked at only while no problem has been found, so the text describes the
    // first failure alone.
    if (problem.empty()) {
        problem = listProblem("wPawnLocator", board.getWPawnLocator(), whitePawns, seen);
    }
    if (problem.empty()) {
        problem = listProblem("bPawnLocator", board.getBPawnLocator(), blackPawns, seen);
    }
    return problem;
}

BoardState BoardState::of(const Board& board) {
    BoardState state;
    state.squares = board.getBoard();
    state.playWhite = board.isPlayWhite();
    state.moveNumber = board.getMoveNumber();
    state.enPassant = board.getEnPassant();
    state.whiteKingSquare = board.getWhiteKingSquare();
    state.blackKingSquare = board.getBlackKingSquare();
    state.whiteKingMoves = board.getWhiteKingMoves();
    state.blackKingMoves = board.getBlackKingMoves();
    state.castledWhite = board.isCastledWhite();
    state.shortCastledWhite = board.isShortCastledWhite();
    state.longCastledWhite = board.isLongCastledWhite();
    state.castledBlack = board.isCastledBlack();
    state.shortCastledBlack = board.isShortCastledBlack();
    state.longCastledBlack = board.isLongCastledBlack();
    state.pieces = sortedSquares(board.getPiecesLocator());
    state.whitePawns = sortedSquares(board.getWPawnLocator());
    state.blackPawns = sortedSquares(board.getBPawnLocator());
    state.key = board.getHashTable().boardKey();
    return state;
}

std::ostream& operator<<(std::ostream& out, const BoardState& state) {
    out << "{ squares";
    // Squares 26 and 117 are a8 and h1, the first and last playing squares; skipping the border
    // between them leaves 64 codes.
    for (int s = 26; s <= 117; ++s) {
        if (!isBorder(s)) out << ' ' << state.squares[s];
    }
    // The castled flags print as digits in the order any, short, long for each side: "110/000"
    // means that White has castled short and Black has not castled.
    out << " side " << (state.playWhite ? 'w' : 'b') << " ply " << state.moveNumber << " ep "
        << state.enPassant << " kings " << state.whiteKingSquare << '/' << state.blackKingSquare
        << " king moves " << state.whiteKingMoves << '/' << state.blackKingMoves << " castled "
        << state.castledWhite << state.shortCastledWhite << state.longCastledWhite << '/'
        << state.castledBlack << state.shortCastledBlack << state.longCastledBlack;
    printList(out, "pieces", state.pieces);
    printList(out, "white pawns", state.whitePawns);
    printList(out, "black pawns", state.blackPawns);
    return out << " key " << state.key << " }";
}

}  // namespace varnek
