#include "generator/Generator.h"

#include "model/Board.h"
#include "util/IValues.h"
#include "util/XBoard.h"

namespace varnek {

int Generator::genMoves(MoveArray& moves) {
    localIndex = 0;
    const bool white = board.isPlayWhite();

    // Pawns first: the search's move ordering builds on this order.
    const PawnLocator& pawns = white ? board.getWPawnLocator() : board.getBPawnLocator();
    for (const int square : pawns) {
        if (square <= 0) continue;
        if (white) {
            addWhitePawnMoves(moves, square);
        } else {
            addBlackPawnMoves(moves, square);
        }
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
            for (const int offset : knightOffsets) addStep(moves, square, offset);
        } else if (piece == bishop) {
            for (const int offset : bishopOffsets) addSlides(moves, square, offset);
        } else if (piece == rook) {
            for (const int offset : rookOffsets) addSlides(moves, square, offset);
        } else if (piece == queen) {
            // Diagonal and straight directions alternate: 11, 12, -11, -12, 13, 1, -13, -1.
            for (int k = 0; k < 4; ++k) {
                addSlides(moves, square, bishopOffsets[k]);
                addSlides(moves, square, rookOffsets[k]);
            }
        } else if (piece == king) {
            if (white) {
                addWhiteCastlings(moves);
            } else {
                addBlackCastlings(moves);
            }
            for (const int offset : kingOffsets) addStep(moves, square, offset);
        }
    }
    return localIndex;
}

std::vector<Move> Generator::genMovesFor(int, int) {
    MoveArray moves;
    genMoves(moves);
    return std::vector<Move>(moves.begin(), moves.begin() + localIndex);
}

// The capacity is a bound on what any position reachable in play produces, so the
// check only ever refuses moves of a board set up beyond those limits; it keeps such
// a board from writing past the array.
void Generator::addMove(MoveArray& moves, const Move& move) {
    if (localIndex < static_cast<int>(moves.size())) moves[localIndex++] = move;
}

void Generator::addStep(MoveArray& moves, int from, int offset) {
    const int to = from + offset;
    const int target = board.pieceAt(to);
    if (target == OUT) return;
    if (target == EMPTY) {
        addMove(moves, Move(from, to, board.pieceAt(from)));
    } else if (board.enemys(from, to)) {
        Move capture(from, to, board.pieceAt(from));
        capture.setPieceCaptured(target);
        addMove(moves, capture);
    }
}

// Nearest square first; a capture, if any, ends the direction.
void Generator::addSlides(MoveArray& moves, int from, int offset) {
    const int piece = board.pieceAt(from);
    for (int to = from + offset; board.pieceAt(to) != OUT; to += offset) {
        const int target = board.pieceAt(to);
        if (target == EMPTY) {
            addMove(moves, Move(from, to, piece));
            continue;
        }
        if (board.enemys(from, to)) {
            Move capture(from, to, piece);
            capture.setPieceCaptured(target);
            addMove(moves, capture);
        }
        return;
    }
}

// The right is asked first and the possibility only when the right holds: the
// possibility test probes attacks and costs far more.
void Generator::addWhiteCastlings(MoveArray& moves) {
    if (board.isCastledWhite()) return;
    if (board.isRightShortWhite() && board.isPossibleWhiteShortCastling()) {
        addMove(moves, WHITE_SHORT_CASTLING);
    }
    if (board.isRightLongWhite() && board.isPossibleWhiteLongCastling()) {
        addMove(moves, WHITE_LONG_CASTLING);
    }
}

void Generator::addBlackCastlings(MoveArray& moves) {
    if (board.isCastledBlack()) return;
    if (board.isRightShortBlack() && board.isPossibleBlackShortCastling()) {
        addMove(moves, BLACK_SHORT_CASTLING);
    }
    if (board.isRightLongBlack() && board.isPossibleBlackLongCastling()) {
        addMove(moves, BLACK_LONG_CASTLING);
    }
}

void Generator::addWhitePawnMoves(MoveArray& moves, int s) {
    const int flag = XBoard::row(s) == 7 ? FLAG_PROMOTION : FLAG_NO_FLAG;

    // The double step is only looked at when the single push is free.
    if (board.pieceAt(s - 12) == EMPTY) {
        addMove(moves, Move(s, s - 12, WPAWN, flag));
        if (XBoard::row(s) == 2 && board.pieceAt(s - 24) == EMPTY) {
            addMove(moves, Move(s, s - 24, WPAWN, FLAG_PAWN_JUMP));
        }
    }

    // Toward the h-file, then toward the a-file.
    for (const int to : {s - 11, s - 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && board.enemys(s, to)) {
            Move capture(s, to, WPAWN, flag);
            capture.setPieceCaptured(target);
            addMove(moves, capture);
        }
    }

    // With no en-passant square it is 0, a border square no pawn step reaches.
    const int enPassant = board.getEnPassant();
    if (s - 11 == enPassant || s - 13 == enPassant) {
        Move capture(s, enPassant, WPAWN, FLAG_EN_PASSANT_CAPTURE);
        capture.setPieceCaptured(BPAWN);
        addMove(moves, capture);
    }
}

void Generator::addBlackPawnMoves(MoveArray& moves, int s) {
    const int flag = XBoard::row(s) == 2 ? FLAG_PROMOTION : FLAG_NO_FLAG;

    if (board.pieceAt(s + 12) == EMPTY) {
        addMove(moves, Move(s, s + 12, BPAWN, flag));
        if (XBoard::row(s) == 7 && board.pieceAt(s + 24) == EMPTY) {
            addMove(moves, Move(s, s + 24, BPAWN, FLAG_PAWN_JUMP));
        }
    }

    // Toward the a-file, then toward the h-file.
    for (const int to : {s + 11, s + 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && board.enemys(s, to)) {
            Move capture(s, to, BPAWN, flag);
            capture.setPieceCaptured(target);
            addMove(moves, capture);
        }
    }

    const int enPassant = board.getEnPassant();
    if (s + 11 == enPassant || s + 13 == enPassant) {
        Move capture(s, enPassant, BPAWN, FLAG_EN_PASSANT_CAPTURE);
        capture.setPieceCaptured(WPAWN);
        addMove(moves, capture);
    }
}

}  // namespace varnek
