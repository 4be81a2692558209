#pragma once

// The hot part of Board: making, taking back and the quick legality test, with the
// list operations they use, defined here so that the search and the perft compile
// them into their own loops. Included by Board.h only.

#include <bit>
#include <cassert>

namespace varnek {

namespace board_detail {

constexpr bool isPlayingSquare(int square) {
    const int row = square / 12;
    const int column = square % 12;
    return square >= 0 && square < BOARD_SQUARES && row >= 2 && row <= 9 && column >= 2 &&
           column <= 9;
}

// The first square along the direction that is not EMPTY holds one of the two codes.
// The two-square border stops the walk inside the array for a playing square.
inline bool slideReaches(const Position& board, int square, int direction, int a, int b) {
    int s = square + direction;
    while (board[s] == EMPTY) s += direction;
    return board[s] == a || board[s] == b;
}

// The list operations below act on the first matching slot. While indexed is set the
// index names, for every square, the one slot that holds it (or -1); every square of a
// list is then a playing square, as setPiecesLocator and the scan ensure, and the moves
// given to doMove and undoMove only name squares of the array. Whatever the index, bit
// i of a list's free mask is set exactly when slot i holds 0, so the lowest free slot
// is the mask's lowest set bit; every write to a list goes through these operations,
// and a list written whole gets its mask rebuilt (indexLists).

template <std::size_t N>
[[gnu::always_inline]] inline void addToList(std::array<int, N>& list, SlotIndex& index,
                                             FreeSlots& freeSlots, bool& indexed, int square) {
    static_assert(N <= 32, "a free mask has one bit per slot");
    if (square == 0) return;                             // a free slot given 0 stays as it was
    if (indexed && index[square] >= 0) indexed = false;  // the square would stand twice
    if (freeSlots == 0) return;
    const int i = std::countr_zero(freeSlots);
    list[i] = square;
    freeSlots &= freeSlots - 1;
    if (indexed) index[square] = static_cast<SlotNumber>(i);
}

// A list not indexed: the first slot holding from, which is no free slot, takes to.
template <std::size_t N>
[[gnu::noinline]] inline void changeBySearch(std::array<int, N>& list, FreeSlots& freeSlots,
                                             int from, int to) {
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i] == from) {
            list[i] = to;
            if (to == 0) freeSlots |= FreeSlots{1} << i;
            return;
        }
    }
}

template <std::size_t N>
[[gnu::always_inline]] inline void changeInList(std::array<int, N>& list, SlotIndex& index,
                                                FreeSlots& freeSlots, bool& indexed, int from,
                                                int to) {
    // The first free slot taking a square is an add.
    if (from == 0) [[unlikely]] {
        addToList(list, index, freeSlots, indexed, to);
        return;
    }
    if (!indexed) [[unlikely]] {
        changeBySearch(list, freeSlots, from, to);
        return;
    }
    const int i = index[from];
    if (i < 0) return;
    if (to != 0 && to != from && index[to] >= 0) [[unlikely]] {
        indexed = false;  // the target square would stand twice
    } else {
        index[from] = -1;
        if (to != 0) index[to] = static_cast<SlotNumber>(i);
    }
    list[i] = to;
    if (to == 0) freeSlots |= FreeSlots{1} << i;
}

// Builds a list's index; false when the list names a square twice.
// Index of each square on a board 16 squares wide, where the difference of two playing
// squares tells whether they share a rank, file or diagonal: columns differ by at most 7.
inline constexpr std::array<int, BOARD_SQUARES> WIDE_INDEX = [] {
    std::array<int, BOARD_SQUARES> table{};
    for (int s = 0; s < BOARD_SQUARES; ++s) table[s] = s / 12 * 16 + s % 12;
    return table;
}();

// The attack direction (a step of the 12-wide board) from one playing square towards
// another on its rank, file or diagonal, by their wide-index difference plus
// WIDE_DIFFERENCE_BIAS; 0 when they share none. Sized for any two squares of the
// array, so that no pair reads past it.
inline constexpr int WIDE_DIFFERENCE_BIAS = 11 * 16 + 11;
inline constexpr std::array<int, 2 * WIDE_DIFFERENCE_BIAS + 1> DIRECTION_BY_DIFFERENCE = [] {
    std::array<int, 2 * WIDE_DIFFERENCE_BIAS + 1> table{};
    for (int dr = -7; dr <= 7; ++dr) {
        for (int dc = -7; dc <= 7; ++dc) {
            if ((dr == 0 && dc == 0) || (dr != 0 && dc != 0 && dr != dc && dr != -dc)) continue;
            table[dr * 16 + dc + WIDE_DIFFERENCE_BIAS] =
                ((dr > 0) - (dr < 0)) * 12 + ((dc > 0) - (dc < 0));
        }
    }
    return table;
}();

// The corner squares, whose contents the castling rights depend on.
inline constexpr std::array<bool, BOARD_SQUARES> IS_CORNER = [] {
    std::array<bool, BOARD_SQUARES> table{};
    table[26] = table[33] = table[110] = table[117] = true;
    return table;
}();

}  // namespace board_detail

// Knights, bishops, rooks and queens: the men whose make and take-back move one list
// entry and no other square.
constexpr bool isOfficerCode(int code) { return code >= WKNIGHT && code <= BQUEEN; }

// The common moves are made here: a knight, bishop, rook or queen, and a pawn move that
// is neither an en-passant capture nor a promotion. Each step is the one doMoveInFull
// takes for such a move, in the same order; everything else goes there.
inline void Board::doMove(const Move& m) {
    assert(board_detail::isPlayingSquare(m.from()) && board_detail::isPlayingSquare(m.to()));
    const int from = m.from();
    const int to = m.to();
    const int piece = board[from];
    const int flag = m.getFlag();
    const bool pawn = piece == WPAWN || piece == BPAWN;
    if (!(isOfficerCode(piece) ||
          (pawn && flag != FLAG_EN_PASSANT_CAPTURE && flag != FLAG_PROMOTION))) [[unlikely]] {
        doMoveInFull(m);
        return;
    }
    hashTable->pushBoardKey();
    hashTable->actualizeBoardKey(m, castlingRightsHeld(), enPassant);
    playWhite = !playWhite;
    ++moveNumber;
    board[from] = EMPTY;
    board[to] = piece;
    if (m.isCapture()) locatorRemove(to, m.getPieceCaptured());
    if (piece == WPAWN) {
        enPassant = flag == FLAG_PAWN_JUMP ? from - 12 : 0;
        locatorChangeWPawn(from, to);
    } else if (piece == BPAWN) {
        enPassant = flag == FLAG_PAWN_JUMP ? from + 12 : 0;
        locatorChangeBPawn(from, to);
    } else {
        enPassant = 0;
        locatorChange(from, to);
    }
    if (board_detail::IS_CORNER[from] || board_detail::IS_CORNER[to]) refreshKingsAndCorners();
}

// The same moves as doMove's own, told by the move's piece as undoMoveInFull tells them.
inline void Board::undoMove(const Move& m) {
    assert(board_detail::isPlayingSquare(m.from()) && board_detail::isPlayingSquare(m.to()));
    const int from = m.from();
    const int to = m.to();
    const int piece = m.getPieceMoved();
    const int flag = m.getFlag();
    const bool pawn = piece == WPAWN || piece == BPAWN;
    if (!(isOfficerCode(piece) ||
          (pawn && flag != FLAG_EN_PASSANT_CAPTURE && flag != FLAG_PROMOTION))) [[unlikely]] {
        undoMoveInFull(m);
        return;
    }
    hashTable->takeBackBoardKey(m);
    playWhite = !playWhite;
    --moveNumber;
    board[from] = piece;
    if (piece == WPAWN) {
        locatorChangeWPawn(to, from);
    } else if (piece == BPAWN) {
        locatorChangeBPawn(to, from);
    } else {
        locatorChange(to, from);
    }
    if (m.isCapture()) locatorAdd(to, m.getPieceCaptured());
    board[to] = m.isCapture() ? m.getPieceCaptured() : EMPTY;
    if (board_detail::IS_CORNER[from] || board_detail::IS_CORNER[to]) refreshKingsAndCorners();
}

inline void Board::locatorAdd(int square, int piece) {
    if (piece == WPAWN) {
        locatorAddWPawn(square);
    } else if (piece == BPAWN) {
        locatorAddBPawn(square);
    } else {
        board_detail::addToList(piecesLocator, pieceSlots, pieceFree, listsIndexed, square);
    }
}

inline void Board::locatorAddWPawn(int square) {
    board_detail::addToList(wPawnLocator, wPawnSlots, wPawnFree, listsIndexed, square);
}

inline void Board::locatorAddBPawn(int square) {
    board_detail::addToList(bPawnLocator, bPawnSlots, bPawnFree, listsIndexed, square);
}

inline void Board::locatorRemove(int square, int piece) {
    if (piece == WPAWN) {
        locatorRemoveWPawn(square);
    } else if (piece == BPAWN) {
        locatorRemoveBPawn(square);
    } else {
        board_detail::changeInList(piecesLocator, pieceSlots, pieceFree, listsIndexed, square, 0);
    }
}

inline void Board::locatorRemoveWPawn(int square) {
    board_detail::changeInList(wPawnLocator, wPawnSlots, wPawnFree, listsIndexed, square, 0);
}

inline void Board::locatorRemoveBPawn(int square) {
    board_detail::changeInList(bPawnLocator, bPawnSlots, bPawnFree, listsIndexed, square, 0);
}

inline void Board::locatorChange(int from, int to) {
    board_detail::changeInList(piecesLocator, pieceSlots, pieceFree, listsIndexed, from, to);
}

inline void Board::locatorChangeWPawn(int from, int to) {
    board_detail::changeInList(wPawnLocator, wPawnSlots, wPawnFree, listsIndexed, from, to);
}

inline void Board::locatorChangeBPawn(int from, int to) {
    board_detail::changeInList(bPawnLocator, bPawnSlots, bPawnFree, listsIndexed, from, to);
}

// The move changed only its two squares: the from square is now empty and the target
// holds the mover's own man. Neither can put a pawn, knight or king of the other side
// next to the king, and the target can only block a line; so a king that stood unchecked
// and did not move can only be attacked along the line through the square it left.
// A king move, a castling, an en passant (which empties a third square) and a king
// already in check get the full test.
inline bool Board::leavesMoverInCheck(const Move& m, bool moverWasInCheck) const {
    const bool white = !playWhite;
    const int king = white ? kings[0] : kings[1];
    if (moverWasInCheck || king == m.to() || m.getFlag() == FLAG_EN_PASSANT_CAPTURE ||
        m.getFlag() == FLAG_CASTLING) [[unlikely]] {
        return isAttacked(king, !white);
    }
    assert(board_detail::isPlayingSquare(king) && board_detail::isPlayingSquare(m.from()));
    const int direction = board_detail::DIRECTION_BY_DIFFERENCE[board_detail::WIDE_INDEX[m.from()] -
                                                                board_detail::WIDE_INDEX[king] +
                                                                board_detail::WIDE_DIFFERENCE_BIAS];
    if (direction == 0) return false;
    const bool diagonal = direction != 12 && direction != -12 && direction != 1 && direction != -1;
    const int slider = diagonal ? (white ? BBISHOP : WBISHOP) : (white ? BROOK : WROOK);
    return board_detail::slideReaches(board, king, direction, slider, white ? BQUEEN : WQUEEN);
}

}  // namespace varnek
