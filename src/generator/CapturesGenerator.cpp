/*
 * Walks the mover's pawn list and then the piece list both sides share, turning each listed square
 * into moves by adding offsets on the twelve-wide board. The add helpers share one piece of state,
 * localIndex, which is both the next slot to write and the count returned. Each capture is given
 * its captured code before it is stored, because Board drops the victim from its lists and later
 * puts it back by that code.
 */
#include "generator/CapturesGenerator.h"

#include "model/Board.h"
#include "util/IValues.h"
#include "util/XBoard.h"

namespace varnek {

int CapturesGenerator::genCaptures(MoveArray& moves) {
    localIndex = 0;
    const bool white = board.isPlayWhite();

    const PawnLocator& pawns = white ? board.getWPawnLocator() : board.getBPawnLocator();
    for (const int square : pawns) {
        if (square <= 0) continue;
        if (white) {
            addWhitePawnMoves(moves, square);
        } else {
            addBlackPawnMoves(moves, square);
        }
    }

    const int knight = white ? WKNIGHT : BKNIGHT;
    const int bishop = white ? WBISHOP : BBISHOP;
    const int rook = white ? WROOK : BROOK;
    const int queen = white ? WQUEEN : BQUEEN;
    const int king = white ? WKING : BKING;
    for (const int square : board.getPiecesLocator()) {
        if (square == 0) continue;
        // The list gives squares only, so the code on the board decides; an enemy piece matches
        // none of the five codes.
        const int piece = board.pieceAt(square);
        if (piece == knight) {
            for (const int offset : knightOffsets) addStep(moves, square, offset);
        } else if (piece == bishop) {
            for (const int offset : bishopOffsets) addSlides(moves, square, offset);
        } else if (piece == rook) {
            for (const int offset : rookOffsets) addSlides(moves, square, offset);
        } else if (piece == queen) {
            // Keeps the alternation of Generator's queen loop, on which the matching order
            // depends.
            for (int k = 0; k < 4; ++k) {
                addSlides(moves, square, bishopOffsets[k]);
                addSlides(moves, square, rookOffsets[k]);
            }
        } else if (piece == king) {
            for (const int offset : kingOffsets) addStep(moves, square, offset);
        }
    }
    return localIndex;
}

// Same bound and the same guard as Generator::addMove.
void CapturesGenerator::addCapture(MoveArray& moves, const Move& move) {
    if (localIndex < static_cast<int>(moves.size())) moves[localIndex++] = move;
}

void CapturesGenerator::addStep(MoveArray& moves, int from, int offset) {
    const int to = from + offset;
    const int target = board.pieceAt(to);
    if (target == OUT || target == EMPTY || !board.enemys(from, to)) return;
    Move capture(from, to, board.pieceAt(from));
    capture.setPieceCaptured(target);
    addCapture(moves, capture);
}

// At most one move per direction: the capture of the first piece met, if it is the
// other side's.
void CapturesGenerator::addSlides(MoveArray& moves, int from, int offset) {
    // No bounds test is needed, since the border holds OUT: a rook on 110 going by -12 passes 98
    // to 26 and stops at 14.
    int to = from + offset;
    while (board.pieceAt(to) == EMPTY) to += offset;
    const int target = board.pieceAt(to);
    if (target == OUT || !board.enemys(from, to)) return;
    Move capture(from, to, board.pieceAt(from));
    capture.setPieceCaptured(target);
    addCapture(moves, capture);
}

void CapturesGenerator::addWhitePawnMoves(MoveArray& moves, int s) {
    const bool promotes = XBoard::row(s) == 7;
    // Board makes a queen by this flag alone, so a capture onto the last row must carry it too.
    const int flag = promotes ? FLAG_PROMOTION : FLAG_NO_FLAG;

    // A pawn on 42 pushes to 30 and captures on 31 or 29.
    if (promotes && board.pieceAt(s - 12) == EMPTY) {
        addCapture(moves, Move(s, s - 12, WPAWN, FLAG_PROMOTION));
    }

    for (const int to : {s - 11, s - 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && board.enemys(s, to)) {
            Move capture(s, to, WPAWN, flag);
            capture.setPieceCaptured(target);
            addCapture(moves, capture);
        }
    }

    // The target square is empty, so the loop above never lists this capture, and the victim's
    // code must be set by hand. After a black jump from 41 to 65 the square is 53, which a pawn on
    // 66 reaches by -13.
    const int enPassant = board.getEnPassant();
    if (s - 11 == enPassant || s - 13 == enPassant) {
        Move capture(s, enPassant, WPAWN, FLAG_EN_PASSANT_CAPTURE);
        capture.setPieceCaptured(BPAWN);
        addCapture(moves, capture);
    }
}

// Mirrors the white case with the signs turned: a pawn on 102 pushes to 114 and captures on 113 or
// 115.
void CapturesGenerator::addBlackPawnMoves(MoveArray& moves, int s) {
    const bool promotes = XBoard::row(s) == 2;
    const int flag = promotes ? FLAG_PROMOTION : FLAG_NO_FLAG;

    if (promotes && board.pieceAt(s + 12) == EMPTY) {
        addCapture(moves, Move(s, s + 12, BPAWN, FLAG_PROMOTION));
    }

    for (const int to : {s + 11, s + 13}) {
        const int target = board.pieceAt(to);
        if (target != OUT && target != EMPTY && board.enemys(s, to)) {
            Move capture(s, to, BPAWN, flag);
            capture.setPieceCaptured(target);
            addCapture(moves, capture);
        }
    }

    const int enPassant = board.getEnPassant();
    if (s + 11 == enPassant || s + 13 == enPassant) {
        Move capture(s, enPassant, BPAWN, FLAG_EN_PASSANT_CAPTURE);
        capture.setPieceCaptured(WPAWN);
        addCapture(moves, capture);
    }
}

}  // namespace varnek
