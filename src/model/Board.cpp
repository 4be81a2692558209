#include "model/Board.h"

#include <bit>
#include <cassert>
#include <stdexcept>

#include "model/HashTable.h"
#include "util/Pieces.h"

namespace varnek {

namespace {

constexpr bool isBorderSquare(int square) {
    const int row = square / 12;
    const int column = square % 12;
    return row < 2 || row > 9 || column < 2 || column > 9;
}

using board_detail::isPlayingSquare;

// The squares hold only known codes and OUT on exactly the border, so every walk
// over the squares stops at the border inside the array.
void checkSquares(const Position& squares) {
    for (int s = 0; s < BOARD_SQUARES; ++s) {
        const int code = squares[s];
        if (code < OUT || code > EMPTY) {
            throw std::invalid_argument("Board: unknown piece code " + std::to_string(code) +
                                        " on square " + std::to_string(s));
        }
        if (isBorderSquare(s) != (code == OUT)) {
            throw std::invalid_argument("Board: square " + std::to_string(s) +
                                        (code == OUT ? " is a playing square holding OUT"
                                                     : " is a border square not holding OUT"));
        }
    }
}

// Beyond these limits the scan could not list every piece, or the king squares would
// name no king.
void checkSetUpLimits(const Position& squares) {
    checkSquares(squares);
    int whiteKings = 0, blackKings = 0, whitePawns = 0, blackPawns = 0, pieces = 0;
    for (const int code : squares) {
        if (code == OUT || code == EMPTY) continue;
        whiteKings += code == WKING;
        blackKings += code == BKING;
        whitePawns += code == WPAWN;
        blackPawns += code == BPAWN;
        pieces += code != WPAWN && code != BPAWN;
    }
    if (whiteKings != 1 || blackKings != 1) {
        throw std::invalid_argument("Board: a position needs exactly one king of each colour");
    }
    if (whitePawns > PAWN_LOCATOR_SIZE || blackPawns > PAWN_LOCATOR_SIZE) {
        throw std::invalid_argument("Board: more than 8 pawns of one colour");
    }
    // Every pawn may still promote into the piece list, so the list must hold every
    // man on the board; this also keeps the move arrays' bound.
    if (pieces + whitePawns + blackPawns > PIECES_LOCATOR_SIZE) {
        throw std::invalid_argument("Board: more men than the piece list holds once pawns promote");
    }
}

template <std::size_t N>
FreeSlots freeSlotsOf(const std::array<int, N>& list) {
    FreeSlots mask = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (list[i] == 0) mask |= FreeSlots{1} << i;
    }
    return mask;
}

template <std::size_t N>
bool buildIndex(const std::array<int, N>& list, SlotIndex& index) {
    index.fill(-1);
    for (std::size_t i = 0; i < N; ++i) {
        const int square = list[i];
        if (square == 0) continue;
        if (index[square] >= 0) return false;
        index[square] = static_cast<SlotNumber>(i);
    }
    return true;
}

// Pieces::valueOf has no entry for EMPTY; a list entry never names an empty square on
// a consistent board, and one set from outside must not read past the table.
int phaseValueOf(int code) {
    return static_cast<std::size_t>(code) < Pieces::valueOf.size() ? Pieces::valueOf[code] : 0;
}

}  // namespace

Board::Board() : Board(INIT_POSICION) {}

Board::Board(const Position& position)
    : evaluator(*this), generator(*this), capturesGenerator(*this) {
    checkSetUpLimits(position);
    history = std::make_shared<Variation>();
    board = position;
    scanBoard();
    refreshKingsAndCorners();
    // Last: the key is computed from the squares.
    hashTable = std::make_unique<HashTable>(*this);
}

Board::~Board() = default;

void Board::setHashTable(std::unique_ptr<HashTable> table) { hashTable = std::move(table); }

void Board::setBoard(const Position& squares) {
    checkSquares(squares);
    board = squares;
    refreshKingsAndCorners();
}

void Board::setPiecesLocator(const PiecesLocator& list) {
    for (const int square : list) {
        if (square != 0 && !isPlayingSquare(square)) {
            throw std::invalid_argument("Board: piece list entry " + std::to_string(square) +
                                        " is no playing square");
        }
    }
    piecesLocator = list;
    indexLists();
}

void Board::indexLists() {
    static_assert(PIECES_LOCATOR_SIZE <= 127, "slots must fit the index entries");
    listsIndexed = buildIndex(piecesLocator, pieceSlots) && buildIndex(wPawnLocator, wPawnSlots) &&
                   buildIndex(bPawnLocator, bPawnSlots);
    pieceFree = freeSlotsOf(piecesLocator);
    wPawnFree = freeSlotsOf(wPawnLocator);
    bPawnFree = freeSlotsOf(bPawnLocator);
}

// Lists follow the square order, a8 first and h1 last. The set-up limits guarantee
// that every list has room for what it is given.
void Board::scanBoard() {
    int pieces = 0, whitePawns = 0, blackPawns = 0;
    for (int s = 26; s <= 117; ++s) {
        const int code = board[s];
        if (code == OUT || code == EMPTY) continue;
        if (code == WPAWN) {
            wPawnLocator[whitePawns++] = s;
            continue;
        }
        if (code == BPAWN) {
            bPawnLocator[blackPawns++] = s;
            continue;
        }
        if (code == WKING) setWhiteKingSquare(s);
        if (code == BKING) setBlackKingSquare(s);
        piecesLocator[pieces++] = s;
    }
    indexLists();
}

// Delegations.

int Board::eval() {
    return phaseGame() == PHASE_ENDGAME ? evaluator.endEvaluation() : evaluator.normalEvaluation();
}

int Board::genPseudoLegalMoves(MoveArray& moves) { return generator.genMoves(moves); }

int Board::genPseudoLegalCaptures(MoveArray& moves) { return capturesGenerator.genCaptures(moves); }

std::vector<Move> Board::genMovesFor(int piece, int square) {
    return generator.genMovesFor(piece, square);
}

// Making and unmaking.

void Board::doMoveInFull(const Move& m) {
    assert(isPlayingSquare(m.from()) && isPlayingSquare(m.to()));
    hashTable->pushBoardKey();
    hashTable->actualizeBoardKey(m, castlingRightsHeld(), enPassant);
    enPassant = 0;
    playWhite = !playWhite;
    ++moveNumber;
    // The piece on the board, not the move's own moved piece, says what moves.
    const int piece = board[m.from()];
    movePiece(m.from(), m.to(), piece);
    switch (piece) {
        case WPAWN:
            whitePawnMoved(m);
            locatorActualizeWPawn(m);
            break;
        case BPAWN:
            blackPawnMoved(m);
            locatorActualizeBPawn(m);
            break;
        case WKING:
            whiteKingMoved(m);
            locatorActualizeKing(m);
            break;
        case BKING:
            blackKingMoved(m);
            locatorActualizeKing(m);
            break;
        default:
            locatorActualize(m);
            break;
    }
    refreshKingsAndCorners();
}

void Board::undoMoveInFull(const Move& m) {
    assert(isPlayingSquare(m.from()) && isPlayingSquare(m.to()));
    hashTable->takeBackBoardKey(m);
    playWhite = !playWhite;
    --moveNumber;
    // After a promotion this puts the pawn back.
    board[m.from()] = m.getPieceMoved();
    switch (m.getPieceMoved()) {
        case WPAWN:
            locatorUndoWPawn(m);
            undoMoveWhitePawn(m);
            break;
        case BPAWN:
            locatorUndoBPawn(m);
            undoMoveBlackPawn(m);
            break;
        case WKING:
            locatorUndoWKing(m);
            undoMoveWhiteKing(m);
            restoreTarget(m);
            break;
        case BKING:
            locatorUndoBKing(m);
            undoMoveBlackKing(m);
            restoreTarget(m);
            break;
        default:
            locatorUndo(m);
            restoreTarget(m);
            break;
    }
    refreshKingsAndCorners();
}

void Board::movePiece(int from, int to, int piece) {
    board[from] = EMPTY;
    board[to] = piece;
}

void Board::restoreTarget(const Move& m) {
    board[m.to()] = m.isCapture() ? m.getPieceCaptured() : EMPTY;
}

// The pawn passed by an en-passant capture stands one row nearer the mover's side
// than the target square; a promotion always makes a queen.
void Board::whitePawnMoved(const Move& m) {
    switch (m.getFlag()) {
        case FLAG_EN_PASSANT_CAPTURE:
            board[m.to() + 12] = EMPTY;
            break;
        case FLAG_PROMOTION:
            board[m.to()] = WQUEEN;
            break;
        case FLAG_PAWN_JUMP:
            enPassant = m.from() - 12;
            break;
        default:
            break;
    }
}

void Board::blackPawnMoved(const Move& m) {
    switch (m.getFlag()) {
        case FLAG_EN_PASSANT_CAPTURE:
            board[m.to() - 12] = EMPTY;
            break;
        case FLAG_PROMOTION:
            board[m.to()] = BQUEEN;
            break;
        case FLAG_PAWN_JUMP:
            enPassant = m.from() + 12;
            break;
        default:
            break;
    }
}

// Any castling that is not the short one is taken for the long one.
void Board::whiteKingMoved(const Move& m) {
    setWhiteKingSquare(m.to());
    ++whiteKingMoves;
    if (m.getFlag() != FLAG_CASTLING) return;
    castledWhite = true;
    if (m.isEqual(WHITE_SHORT_CASTLING)) {
        shortCastledWhite = true;
        movePiece(117, 115, WROOK);
    } else {
        longCastledWhite = true;
        movePiece(110, 113, WROOK);
    }
}

void Board::blackKingMoved(const Move& m) {
    setBlackKingSquare(m.to());
    ++blackKingMoves;
    if (m.getFlag() != FLAG_CASTLING) return;
    castledBlack = true;
    if (m.isEqual(BLACK_SHORT_CASTLING)) {
        shortCastledBlack = true;
        movePiece(33, 31, BROOK);
    } else {
        longCastledBlack = true;
        movePiece(26, 29, BROOK);
    }
}

// The en-passant victim is always put back as a pawn of the other colour.
void Board::undoMoveWhitePawn(const Move& m) {
    if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
        board[m.to()] = EMPTY;
        board[m.to() + 12] = BPAWN;
    } else {
        restoreTarget(m);
    }
}

void Board::undoMoveBlackPawn(const Move& m) {
    if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
        board[m.to()] = EMPTY;
        board[m.to() - 12] = WPAWN;
    } else {
        restoreTarget(m);
    }
}

void Board::undoMoveWhiteKing(const Move& m) {
    setWhiteKingSquare(m.from());
    --whiteKingMoves;
    if (m.getFlag() != FLAG_CASTLING) return;
    castledWhite = false;
    shortCastledWhite = false;
    longCastledWhite = false;
    if (m.isEqual(WHITE_SHORT_CASTLING)) {
        movePiece(115, 117, WROOK);
    } else {
        movePiece(113, 110, WROOK);
    }
}

void Board::undoMoveBlackKing(const Move& m) {
    setBlackKingSquare(m.from());
    --blackKingMoves;
    if (m.getFlag() != FLAG_CASTLING) return;
    castledBlack = false;
    shortCastledBlack = false;
    longCastledBlack = false;
    if (m.isEqual(BLACK_SHORT_CASTLING)) {
        movePiece(31, 33, BROOK);
    } else {
        movePiece(29, 26, BROOK);
    }
}

// Piece lists. Each operation acts on the first matching slot only; an add with no
// free slot, or a remove or change of a square the list lacks, changes nothing.

// A capture is removed before the promoted queen is added, so the queen may take the
// slot the captured piece freed.
void Board::locatorActualizeWPawn(const Move& m) {
    if (m.isCapture()) {
        if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
            locatorRemove(m.to() + 12, BPAWN);
        } else {
            locatorRemove(m.to(), m.getPieceCaptured());
        }
    }
    if (m.getFlag() == FLAG_PROMOTION) {
        locatorRemoveWPawn(m.from());
        locatorAdd(m.to(), WQUEEN);
    } else {
        locatorChangeWPawn(m.from(), m.to());
    }
}

void Board::locatorActualizeBPawn(const Move& m) {
    if (m.isCapture()) {
        if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
            locatorRemove(m.to() - 12, WPAWN);
        } else {
            locatorRemove(m.to(), m.getPieceCaptured());
        }
    }
    if (m.getFlag() == FLAG_PROMOTION) {
        locatorRemoveBPawn(m.from());
        locatorAdd(m.to(), BQUEEN);
    } else {
        locatorChangeBPawn(m.from(), m.to());
    }
}

void Board::locatorActualize(const Move& m) {
    if (m.isCapture()) locatorRemove(m.to(), m.getPieceCaptured());
    locatorChange(m.from(), m.to());
}

void Board::locatorActualizeKing(const Move& m) {
    if (m.getFlag() != FLAG_CASTLING) {
        locatorActualize(m);
        return;
    }
    locatorChange(m.from(), m.to());
    if (m.isEqual(WHITE_SHORT_CASTLING)) {
        locatorChange(117, 115);
    } else if (m.isEqual(WHITE_LONG_CASTLING)) {
        locatorChange(110, 113);
    } else if (m.isEqual(BLACK_SHORT_CASTLING)) {
        locatorChange(33, 31);
    } else {
        locatorChange(26, 29);
    }
}

// A piece put back takes the lowest free slot, which need not be the one it left.
void Board::locatorUndo(const Move& m) {
    locatorChange(m.to(), m.from());
    if (m.isCapture()) locatorAdd(m.to(), m.getPieceCaptured());
}

void Board::locatorUndoWKing(const Move& m) {
    if (m.getFlag() != FLAG_CASTLING) {
        locatorUndo(m);
        return;
    }
    locatorChange(m.to(), m.from());
    if (m.isEqual(WHITE_SHORT_CASTLING)) {
        locatorChange(115, 117);
    } else {
        locatorChange(113, 110);
    }
}

void Board::locatorUndoBKing(const Move& m) {
    if (m.getFlag() != FLAG_CASTLING) {
        locatorUndo(m);
        return;
    }
    locatorChange(m.to(), m.from());
    if (m.isEqual(BLACK_SHORT_CASTLING)) {
        locatorChange(31, 33);
    } else {
        locatorChange(29, 26);
    }
}

void Board::locatorUndoWPawn(const Move& m) {
    if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
        locatorChangeWPawn(m.to(), m.from());
        locatorAdd(m.to() + 12, m.getPieceCaptured());
        return;
    }
    if (m.getFlag() == FLAG_PROMOTION) {
        locatorRemove(m.to(), WQUEEN);
        locatorAdd(m.from(), WPAWN);
    } else {
        locatorChangeWPawn(m.to(), m.from());
    }
    if (m.isCapture()) locatorAdd(m.to(), m.getPieceCaptured());
}

void Board::locatorUndoBPawn(const Move& m) {
    if (m.getFlag() == FLAG_EN_PASSANT_CAPTURE) {
        locatorChangeBPawn(m.to(), m.from());
        locatorAdd(m.to() - 12, m.getPieceCaptured());
        return;
    }
    if (m.getFlag() == FLAG_PROMOTION) {
        locatorRemove(m.to(), BQUEEN);
        locatorAdd(m.from(), BPAWN);
    } else {
        locatorChangeBPawn(m.to(), m.from());
    }
    if (m.isCapture()) locatorAdd(m.to(), m.getPieceCaptured());
}

// Attacks and check. Asked about playing squares only: the two-square border then
// stops every walk and keeps every knight jump inside the array.

bool Board::isAttacked(int square, bool white) const {
    assert(isPlayingSquare(square));
    const int pawn = white ? WPAWN : BPAWN;
    const int knight = white ? WKNIGHT : BKNIGHT;
    const int bishop = white ? WBISHOP : BBISHOP;
    const int rook = white ? WROOK : BROOK;
    const int queen = white ? WQUEEN : BQUEEN;
    const int king = white ? WKING : BKING;
    for (int i = 0; i < 4; ++i) {
        const int d = bishopOffsets[i];
        const int l = rookOffsets[i];
        // Even indices point towards rank 1, where a white pawn capturing the square
        // stands; odd ones towards rank 8, for a black pawn.
        if (board[square + d] == pawn && (i % 2 == 0) == white) return true;
        if (board[square + knightOffsets[i]] == knight) return true;
        if (board[square + d] == king) return true;
        if (board[square + l] == king) return true;
        if (board_detail::slideReaches(board, square, d, bishop, queen)) return true;
        if (board_detail::slideReaches(board, square, l, rook, queen)) return true;
    }
    for (int i = 4; i < 8; ++i) {
        if (board[square + knightOffsets[i]] == knight) return true;
    }
    return false;
}

bool Board::isInCheck(bool white) const {
    return white ? isAttacked(getWhiteKingSquare(), false) : isAttacked(getBlackKingSquare(), true);
}

// A king is found only next to the target, a queen on a diagonal before one on a line;
// a pawn, a code of the other colour, EMPTY or OUT is never found.
int Board::findSquarePieceAttacking(int target, int piece, bool white) const {
    assert(isPlayingSquare(target));
    const int king = white ? WKING : BKING;
    const int bishop = white ? WBISHOP : BBISHOP;
    const int queen = white ? WQUEEN : BQUEEN;
    const int rook = white ? WROOK : BROOK;
    const int knight = white ? WKNIGHT : BKNIGHT;
    const auto walk = [&](int direction, int slider) {
        int s = target + direction;
        if (board[s] == king && piece == king) return s;
        for (; board[s] != OUT; s += direction) {
            const int code = board[s];
            if ((code == slider && piece == slider) || (code == queen && piece == queen)) return s;
            if (code != EMPTY) break;
        }
        return -1;
    };
    for (const int d : bishopOffsets) {
        const int found = walk(d, bishop);
        if (found >= 0) return found;
    }
    for (const int l : rookOffsets) {
        const int found = walk(l, rook);
        if (found >= 0) return found;
    }
    if (piece == knight) {
        for (const int k : knightOffsets) {
            if (board[target + k] == knight) return target + k;
        }
    }
    return -1;
}

bool Board::isRightWhite() const { return isRightShortWhite() || isRightLongWhite(); }

bool Board::isRightBlack() const { return isRightShortBlack() || isRightLongBlack(); }

// The king's own square is covered by the check test; b1 and b8 need only be empty,
// since the king does not cross them.

bool Board::isPossibleWhiteShortCastling() const {
    return board[115] == EMPTY && board[116] == EMPTY && board[117] == WROOK && !isInCheck(true) &&
           !isAttacked(115, false) && !isAttacked(116, false);
}

bool Board::isPossibleWhiteLongCastling() const {
    return board[113] == EMPTY && board[112] == EMPTY && board[111] == EMPTY &&
           board[110] == WROOK && !isInCheck(true) && !isAttacked(113, false) &&
           !isAttacked(112, false);
}

bool Board::isPossibleBlackShortCastling() const {
    return board[31] == EMPTY && board[32] == EMPTY && board[33] == BROOK && !isInCheck(false) &&
           !isAttacked(31, true) && !isAttacked(32, true);
}

bool Board::isPossibleBlackLongCastling() const {
    return board[29] == EMPTY && board[28] == EMPTY && board[27] == EMPTY && board[26] == BROOK &&
           !isInCheck(false) && !isAttacked(29, true) && !isAttacked(28, true);
}

// The material of both sides' knights, bishops, rooks and queens decides between the
// middle game and the end game. Every slot is visited in slot order (a free one adds
// the value of the border square 0, nothing), and the sum stops once past 2000.
int Board::phaseGame() const {
    if (endGame) return PHASE_ENDGAME;
    if (moveNumber <= 23) return PHASE_OPENING;
    int material = 0;
    for (const int square : piecesLocator) {
        material += phaseValueOf(board[square]);
        if (material > 2000) return PHASE_MIDDLE_GAME;
    }
    return PHASE_ENDGAME;
}

// Thirteen lines joined by line feeds, no final one: the header, then twelve rows of
// twelve codes, every code followed by ", ", the last row closed by " }; ".
std::string Board::positionToString() const {
    std::string text = "public static final int[] DEBUG_POSITION = {\n";
    for (int i = 0; i < BOARD_SQUARES; ++i) {
        if (i % 12 == 0 && i != 0) text += '\n';
        text += std::to_string(board[i]);
        text += ", ";
    }
    text += " }; ";
    return text;
}

}  // namespace varnek
