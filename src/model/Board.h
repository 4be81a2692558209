#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/CapturesGenerator.h"
#include "generator/Generator.h"
#include "generator/Move.h"
#include "model/HashTable.h"
#include "search/Evaluator.h"
#include "search/Variation.h"
#include "util/IValues.h"

namespace varnek {

// Slots of the non-pawn piece list: 16 for the men of the start position and 16
// spare ones, so that a promotion always finds a slot. Walks visit all of them.
inline constexpr int PIECES_LOCATOR_SIZE = 32;
inline constexpr int PAWN_LOCATOR_SIZE = 8;
using PiecesLocator = std::array<int, PIECES_LOCATOR_SIZE>;
using PawnLocator = std::array<int, PAWN_LOCATOR_SIZE>;
// A slot number, or -1; wider than a char, whose stores the compiler must assume may
// change any other member.
using SlotNumber = std::int16_t;
using SlotIndex = std::array<SlotNumber, BOARD_SQUARES>;
// One bit per slot of a list, set for a free slot.
using FreeSlots = std::uint32_t;

// The position and everything that changes with it. Owns its evaluator, generators
// and key table, which point back at it, so a board is neither copied nor moved.
//
// Set-up takes any 144-square array but refuses, with std::invalid_argument, one that
// the board cannot hold safely: a code outside OUT..EMPTY, OUT anywhere but on exactly
// the border squares, not exactly one king of each colour, more than 8 pawns of a
// colour, or more men in all than the piece list has slots (every pawn may still
// promote into it).
class Board {
  public:
    Board();
    explicit Board(const Position& position);
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Delegations.
    int eval();
    int genPseudoLegalMoves(MoveArray& moves);
    int genPseudoLegalCaptures(MoveArray& moves);
    std::vector<Move> genMovesFor(int piece, int square);

    // Plays a pseudo-legal move of the side to move; nothing is checked.
    inline void doMove(const Move& m);
    // Takes back the move played last. The en-passant square is left as the make set
    // it: the caller restores the value it read before doMove.
    inline void undoMove(const Move& m);

    // Attacks, check, castling, phase, dump.
    bool isAttacked(int square, bool white) const;
    int findSquarePieceAttacking(int target, int piece, bool white) const;
    bool isInCheck(bool white) const;
    // Right after doMove(m) of a move generated for the position before it: the same as
    // isInCheck for the side that made m, found faster. moverWasInCheck must be
    // isInCheck(side to move) of the position before m.
    inline bool leavesMoverInCheck(const Move& m, bool moverWasInCheck) const;
    std::string positionToString() const;

    bool isPlayWhite() const { return playWhite; }
    void setPlayWhite(bool white) { playWhite = white; }
    int getMoveNumber() const { return moveNumber; }
    void setMoveNumber(int n) { moveNumber = n; }
    void setBlackKingSquare(int square) { kings[1] = square; }
    bool isLongCastledBlack() const { return longCastledBlack; }
    void setLongCastledBlack(bool b) { longCastledBlack = b; }
    bool isLongCastledWhite() const { return longCastledWhite; }
    void setLongCastledWhite(bool b) { longCastledWhite = b; }
    bool isShortCastledBlack() const { return shortCastledBlack; }
    void setShortCastledBlack(bool b) { shortCastledBlack = b; }
    bool isShortCastledWhite() const { return shortCastledWhite; }
    void setShortCastledWhite(bool b) { shortCastledWhite = b; }
    bool isCastledBlack() const { return castledBlack; }
    void setCastledBlack(bool b) { castledBlack = b; }
    bool isCastledWhite() const { return castledWhite; }
    void setCastledWhite(bool b) { castledWhite = b; }
    bool isRightBlack() const;
    bool isRightWhite() const;
    int getBlackKingMoves() const { return blackKingMoves; }
    void setBlackKingMoves(int n) {
        blackKingMoves = n;
        refreshKingsAndCorners();
    }
    int getWhiteKingMoves() const { return whiteKingMoves; }
    void setWhiteKingMoves(int n) {
        whiteKingMoves = n;
        refreshKingsAndCorners();
    }
    // Castling rights, derived each time: the rook has not left its corner in the real
    // game, the king has made no move, and the corner holds that rook.
    bool isRightLongBlack() const {
        return !blackLongRookMoved && blackKingMoves == 0 && board[26] == BROOK;
    }
    bool isRightLongWhite() const {
        return !whiteLongRookMoved && whiteKingMoves == 0 && board[110] == WROOK;
    }
    bool isRightShortBlack() const {
        return !blackShortRookMoved && blackKingMoves == 0 && board[33] == BROOK;
    }
    bool isRightShortWhite() const {
        return !whiteShortRookMoved && whiteKingMoves == 0 && board[117] == WROOK;
    }
    // The rights held, as a mask of HashTable's RIGHT_* bits: the same as the four
    // tests above. The king and corner terms are kept up to date by everything that
    // changes a king-move count or a corner square; the rook flags, which are open to
    // other classes, are read each time.
    unsigned castlingRightsHeld() const {
        const unsigned rooksMoved = (whiteShortRookMoved ? HashTable::RIGHT_SHORT_WHITE : 0u) |
                                    (whiteLongRookMoved ? HashTable::RIGHT_LONG_WHITE : 0u) |
                                    (blackShortRookMoved ? HashTable::RIGHT_SHORT_BLACK : 0u) |
                                    (blackLongRookMoved ? HashTable::RIGHT_LONG_BLACK : 0u);
        return kingsAndCorners & ~rooksMoved;
    }
    bool isPossibleWhiteShortCastling() const;
    bool isPossibleWhiteLongCastling() const;
    bool isPossibleBlackShortCastling() const;
    bool isPossibleBlackLongCastling() const;
    int getBlackKingSquare() const { return kings[1]; }
    int getWhiteKingSquare() const { return kings[0]; }
    void setWhiteKingSquare(int square) { kings[0] = square; }
    void setBlackLongRookMoved(bool b) { blackLongRookMoved = b; }
    void setBlackShortRookMoved(bool b) { blackShortRookMoved = b; }
    void setWhiteLongRookMoved(bool b) { whiteLongRookMoved = b; }
    void setWhiteShortRookMoved(bool b) { whiteShortRookMoved = b; }
    const Position& getBoard() const { return board; }
    // Replaces the squares; the lists and king squares are not rebuilt. Throws
    // std::invalid_argument for a code outside OUT..EMPTY, or OUT not on exactly the
    // border squares.
    void setBoard(const Position& squares);
    bool enemys(int a, int b) const { return (board[a] & 1) != (board[b] & 1); }
    bool isWhite(int square) const { return (board[square] & 1) != 0; }
    int phaseGame() const;
    // The square must lie in 0 to 143.
    int pieceAt(int square) const { return board[square]; }
    int getEnPassant() const { return enPassant; }
    void setEnPassant(int square) { enPassant = square; }
    const std::shared_ptr<Variation>& getHistory() const { return history; }
    void setHistory(std::shared_ptr<Variation> line) { history = std::move(line); }
    const PiecesLocator& getPiecesLocator() const { return piecesLocator; }
    // Throws std::invalid_argument for an entry that is neither 0 nor a playing square.
    void setPiecesLocator(const PiecesLocator& list);
    const PawnLocator& getBPawnLocator() const { return bPawnLocator; }
    const PawnLocator& getWPawnLocator() const { return wPawnLocator; }
    bool isEndGame() const { return endGame; }
    void setEndGame(bool b) { endGame = b; }
    HashTable& getHashTable() { return *hashTable; }
    const HashTable& getHashTable() const { return *hashTable; }
    void setHashTable(std::unique_ptr<HashTable> table);

    // Open to other classes: set by the game controller after each real move.
    bool whiteShortRookMoved = false;
    bool whiteLongRookMoved = false;
    bool blackShortRookMoved = false;
    bool blackLongRookMoved = false;

  private:
    void scanBoard();
    // The castling rights as far as the king-move counts and the corner squares allow.
    void refreshKingsAndCorners() {
        kingsAndCorners =
            (whiteKingMoves == 0 && board[117] == WROOK ? HashTable::RIGHT_SHORT_WHITE : 0u) |
            (whiteKingMoves == 0 && board[110] == WROOK ? HashTable::RIGHT_LONG_WHITE : 0u) |
            (blackKingMoves == 0 && board[33] == BROOK ? HashTable::RIGHT_SHORT_BLACK : 0u) |
            (blackKingMoves == 0 && board[26] == BROOK ? HashTable::RIGHT_LONG_BLACK : 0u);
    }

    // Every kind of move, step by step; doMove and undoMove hand over what they do not
    // make themselves.
    void doMoveInFull(const Move& m);
    void undoMoveInFull(const Move& m);

    void movePiece(int from, int to, int piece);
    void whitePawnMoved(const Move& m);
    void blackPawnMoved(const Move& m);
    void whiteKingMoved(const Move& m);
    void blackKingMoved(const Move& m);
    void undoMoveWhitePawn(const Move& m);
    void undoMoveBlackPawn(const Move& m);
    void undoMoveWhiteKing(const Move& m);
    void undoMoveBlackKing(const Move& m);
    void restoreTarget(const Move& m);

    inline void locatorRemove(int square, int piece);
    inline void locatorAdd(int square, int piece);
    inline void locatorRemoveWPawn(int square);
    inline void locatorRemoveBPawn(int square);
    inline void locatorChange(int from, int to);
    inline void locatorChangeBPawn(int from, int to);
    inline void locatorChangeWPawn(int from, int to);
    void locatorActualizeWPawn(const Move& m);
    void locatorActualizeBPawn(const Move& m);
    void locatorUndo(const Move& m);
    void locatorUndoWKing(const Move& m);
    void locatorUndoBKing(const Move& m);
    void locatorUndoWPawn(const Move& m);
    void locatorUndoBPawn(const Move& m);
    inline void locatorAddWPawn(int square);
    inline void locatorAddBPawn(int square);
    void locatorActualize(const Move& m);
    void locatorActualizeKing(const Move& m);
    void indexLists();

    Position board{};
    bool playWhite = true;
    int moveNumber = 0;
    std::array<int, 2> kings{};  // 0 the white king's square, 1 the black king's
    int whiteKingMoves = 0;
    int blackKingMoves = 0;
    unsigned kingsAndCorners = 0;  // see castlingRightsHeld
    bool castledWhite = false;
    bool castledBlack = false;
    bool shortCastledWhite = false;
    bool longCastledWhite = false;
    bool shortCastledBlack = false;
    bool longCastledBlack = false;
    Evaluator evaluator;
    PiecesLocator piecesLocator{};
    PawnLocator wPawnLocator{};
    PawnLocator bPawnLocator{};
    // The slot of each list that holds a square, or -1: a shortcut to the first matching
    // slot, kept while no list names a square twice, which play never makes happen. A
    // list set from outside with a square twice, or an operation that would repeat one,
    // turns it off, and the lists are then searched slot by slot.
    SlotIndex pieceSlots{};
    SlotIndex wPawnSlots{};
    SlotIndex bPawnSlots{};
    bool listsIndexed = false;
    FreeSlots pieceFree = 0;
    FreeSlots wPawnFree = 0;
    FreeSlots bPawnFree = 0;
    int enPassant = 0;
    std::shared_ptr<Variation> history;
    Generator generator;
    CapturesGenerator capturesGenerator;
    std::unique_ptr<HashTable> hashTable;  // built after the scan: its key reads the squares
    bool endGame = false;                  // the end-game latch
};

}  // namespace varnek

#include "model/BoardMoves.h"
