#include "generator/Generator.h"

#include "model/Board.h"
#include "util/IValues.h"
#include "util/XBoard.h"

namespace varnek {

namespace {

// The capacity is a bound on what any position reachable in play produces, so the
// check only ever refuses moves of a board set up beyond those limits; it keeps such
// a board from writing past the array.
inline int addMove(MoveArray& moves, int n, const Move& move) {
    if (n < static_cast<int>(moves.size())) moves[n++] = move;
    return n;
}

inline Move capture(int from, int to, int piece, int captured, int flag = FLAG_NO_FLAG) {
    Move m(from, to, piece, flag);
    m.setPieceCaptured(captured);
    return m;
}

// A man of the other colour than the mover; EMPTY counts as white and OUT as black,
// so callers rule both out first.
inline bool enemies(int piece, int target) { return (piece & 1) != (target & 1); }

}  // namespace

int Generator::genMoves(MoveArray& moves) {
    int n = 0;
    const bool white = board.isPlayWhite();

    // Pawns first: the search's move ordering builds on this order.
    const PawnLocator& pawns = white ? board.getWPawnLocator() : board.getBPawnLocator();
    for (const int square : pawns) {
        if (square <= 0) continue;
        n = white ? addWhitePawnMoves(moves, n, square) : addBlackPawnMoves(moves, n, square);
    }

    // The list holds both sides' pieces; the other side's entries, and any entry whose
    // square holds a pawn or nothing, are passed over.
    const int knight = white ? WKNIGHT : BKNIGHT;
    const int bishop = white ? WBISHOP : BBISHOP;
    const int rook = white ? WROOK : BROOK;
    const int queen = white ? WQUEEN : BQUEEN;
    const int king = white ? WKING : BKING;
    for (const int square : board.getPiecesLocator()) {
        if (square == 0) continue;
        const int piece = board.pieceAt(square);
        if (piece == knight) {
            for (const int offset : knightOffsets) n = addStep(moves, n, square, piece, offset);
        } else if (piece == bishop) {
            for (const int offset : bishopOffsets) n = addSlides(moves, n, square, piece, offset);
        } else if (piece == rook) {
            for (const int offset : rookOffsets) n = addSlides(moves, n, square, piece, offset);
        } else if (piece == queen) {
            // Diagonal and straight directions alternate: 11, 12, -11, -12, 13, 1, -13, -1.
            for (int k = 0; k < 4; ++k) {
                n = addSlides(moves, n, square, piece, bishopOffsets[k]);
                n = addSlides(moves, n, square, piece, rookOffsets[k]);
            }
        } else if (piece == king) {
            n = white ? addWhiteCastlings(moves, n) : addBlackCastlings(moves, n);
            for (const int offset : kingOffsets) n = addStep(moves, n, square, piece, offset);
        }
    }
    return n;
}

std::vector<Move> Generator::genMovesFor(int, int) {
    MoveArray moves;
    const int count = genMoves(moves);
    return std::vector<Move>(moves.begin(), moves.begin() + count);
}

int Generator::addStep(MoveArray& moves, int n, int from, int piece, int offset) const {
    const int to = from + offset;
    const int target = board.pieceAt(to);
    if (target == OUT) return n;
    if (target == EMPTY) return addMove(moves, n, Move(from, to, piece));
    if (enemies(piece, target)) return addMove(moves, n, capture(from, to, piece, target));
    return n;
}

// Nearest square first; a capture, if any, ends the direction.
int Generator::addSlides(MoveArray& moves, int n, int from, int piece, int offset) const {
    int to = from + offset;
    for (; board.pieceAt(to) == EMPTY; to += offset) n = addMove(moves, n, Move(from, to, piece));
    const int target = board.pieceAt(to);
    if (target != OUT && enemies(piece, target)) {
        n = addMove(moves, n, capture(from, to, piece, target));
    }
    return n;
}

// The right is asked first and the possibility only when the right holds: the
// possibility test probes attacks and costs far more.
int Generator::addWhiteCastlings(MoveArray& moves, int n) const {
    if (board.isCastledWhite()) return n;
    if (board.isRightShortWhite() && board.isPossibleWhiteShortCastling()) {
        n = addMove(moves, n, WHITE_SHORT_CASTLING);
    }
    if (board.isRightLongWhite() && board.isPossibleWhiteLongCastling()) {
        n = addMove(moves, n, WHITE_LONG_CASTLING);
    }
    return n;
}

int Generator::addBlackCastlings(MoveArray& moves, int n) const {
    if (board.isCastledBlack()) return n;
    if (board.isRightShortBlack() && board.isPossibleBlackShortCastling()) {
        n = addMove(moves, n, BLACK_SHORT_CASTLING);
    }
    if (board.isRightLongBlack() && board.isPossibleBlackLongCastling()) {
        n = addMove(moves, n, BLACK_LONG_CASTLING);
    }
    return n;
}

// A capture needs a target of the other colour than what the pawn's square holds.
int Generator::addWhitePawnMoves(MoveArray& moves, int n, int s) const {
    const int flag = XBoard::row(s) == 7 ? FLAG_PROMOTION : FLAG_NO_FLAG;

    // The double step is only looked at when the single push is free.
    if (board.pieceAt(s - 12) == EMPTY) {
        n = addMove(moves, n, Move(s, s - 12, WPAWN, flag));
        if (XBoard::row(s) == 2 && board.pieceAt(s - 24) == EMPTY) {
            n = addMove(moves, n, Move(s, s - 24, WPAWN, FLAG_PAWN_JUMP));
        }
    }

    // Toward the h-file, then toward the a-file.
    const int own = board.pieceAt(s);
    for (const int to : {s - 11, s - 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && enemies(own, target)) {
            n = addMove(moves, n, capture(s, to, WPAWN, target, flag));
        }
    }

    // With no en-passant square it is 0, a border square no pawn step reaches.
    const int enPassant = board.getEnPassant();
    if (s - 11 == enPassant || s - 13 == enPassant) {
        n = addMove(moves, n, capture(s, enPassant, WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE));
    }
    return n;
}

int Generator::addBlackPawnMoves(MoveArray& moves, int n, int s) const {
    const int flag = XBoard::row(s) == 2 ? FLAG_PROMOTION : FLAG_NO_FLAG;

    if (board.pieceAt(s + 12) == EMPTY) {
        n = addMove(moves, n, Move(s, s + 12, BPAWN, flag));
        if (XBoard::row(s) == 7 && board.pieceAt(s + 24) == EMPTY) {
            n = addMove(moves, n, Move(s, s + 24, BPAWN, FLAG_PAWN_JUMP));
        }
    }

    // Toward the a-file, then toward the h-file.
    const int own = board.pieceAt(s);
    for (const int to : {s + 11, s + 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && enemies(own, target)) {
            n = addMove(moves, n, capture(s, to, BPAWN, target, flag));
        }
    }

    const int enPassant = board.getEnPassant();
    if (s + 11 == enPassant || s + 13 == enPassant) {
        n = addMove(moves, n, capture(s, enPassant, BPAWN, WPAWN, FLAG_EN_PASSANT_CAPTURE));
    }
    return n;
}

}  // namespace varnek
