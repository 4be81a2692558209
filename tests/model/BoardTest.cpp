/*
 * Drives a board through set-up, moves, take-backs, attack tests, castling, phase and evaluation,
 * and compares the results with expectations written by hand. Squares are indexes on a 12 by 12
 * grid with a border two squares wide: a8 is 26, h8 is 33, a1 is 110 and h1 is 117. Most tests
 * walk a table of rows, load each row's FEN text into a new board and use the row's text to label
 * a failure. Tests that play moves often call findInconsistency after a step, and compare a
 * BoardState taken before the make with one taken after the take-back. A move is taken back with
 * the same Move value that made it, and the caller restores the en-passant square itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardCheck.h"
#include "Fen.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "search/Evaluator.h"
#include "util/IValues.h"

namespace varnek {
namespace {

// The captured piece is not a constructor argument here, so it is set afterwards. With the
// defaults the result is a quiet move; a capture must name its victim, because the take-back is
// given nothing but this move to tell it what to put back.
Move mv(int from, int to, int piece, int captured = 0, int flag = FLAG_NO_FLAG) {
    Move m(from, to, piece, flag);
    m.setPieceCaptured(captured);
    return m;
}

// Copies the first count entries into a vector, so that a list can be compared with a short
// literal and is printed whole on a mismatch. The count is not checked against N and must not
// exceed it.
template <std::size_t N>
std::vector<int> slots(const std::array<int, N>& list, std::size_t count) {
    return std::vector<int>(list.begin(), list.begin() + count);
}

// Set-up

TEST(BoardSetUpTest, StartPositionFillsListsInSquareOrder) {
    Board board;
    EXPECT_EQ(board.getBoard(), INIT_POSICION);
    // Slots are filled in rising square order, so black's pieces (26 to 33) take slots 0 to 7 and
    // white's (110 to 117) take slots 8 to 15. The other 16 slots hold 0, which can mark a free
    // slot because index 0 is a border square where no piece can stand.
    EXPECT_EQ(
        slots(board.getPiecesLocator(), PIECES_LOCATOR_SIZE),
        (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33, 110, 111, 112, 113, 114, 115, 116, 117,
                          0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   0,   0}));
    EXPECT_EQ(slots(board.getWPawnLocator(), 8),
              (std::vector<int>{98, 99, 100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(slots(board.getBPawnLocator(), 8),
              (std::vector<int>{38, 39, 40, 41, 42, 43, 44, 45}));
    EXPECT_EQ(board.getWhiteKingSquare(), 114);
    EXPECT_EQ(board.getBlackKingSquare(), 30);
    EXPECT_TRUE(board.isPlayWhite());
    EXPECT_EQ(board.getMoveNumber(), 0);
    EXPECT_EQ(board.getEnPassant(), 0);
    EXPECT_EQ(board.getWhiteKingMoves(), 0);
    EXPECT_EQ(board.getBlackKingMoves(), 0);
    EXPECT_FALSE(board.isCastledWhite() || board.isShortCastledWhite() ||
                 board.isLongCastledWhite());
    EXPECT_FALSE(board.isCastledBlack() || board.isShortCastledBlack() ||
                 board.isLongCastledBlack());
    EXPECT_FALSE(board.whiteShortRookMoved || board.whiteLongRookMoved ||
                 board.blackShortRookMoved || board.blackLongRookMoved);
    EXPECT_FALSE(board.isEndGame());
    // The pointer is dereferenced on the next line, so a null one has to end the test here.
    ASSERT_NE(board.getHistory(), nullptr);
    EXPECT_EQ(board.getHistory()->size(), 0);
    EXPECT_EQ(findInconsistency(board), "");
}

// Plays e2-e4, f7-f5 and e4xf5, which changes e2, e4, f7 and f5 on the board. INIT_POSICION is
// shared by every board set up from it, so a board that kept a reference to it instead of a copy
// would make later boards start in the middle of this game.
TEST(BoardSetUpTest, PlayNeverWritesTheArrayItWasSetUpFrom) {
    Board board(INIT_POSICION);
    board.doMove(mv(102, 78, WPAWN, 0, FLAG_PAWN_JUMP));
    board.doMove(mv(43, 67, BPAWN, 0, FLAG_PAWN_JUMP));
    board.doMove(mv(78, 67, WPAWN, BPAWN));
    EXPECT_EQ(INIT_POSICION[102], WPAWN);
    EXPECT_EQ(INIT_POSICION[67], EMPTY);
    Board second;
    EXPECT_EQ(second.getBoard(), INIT_POSICION);
}

// Any array is taken or refused; none makes the set-up write out of bounds.
TEST(BoardSetUpTest, RefusesPositionsBeyondTheLimits) {
    // The change is a plain function pointer, which the lambdas below convert to because they
    // capture nothing. Each one edits the position it is handed, in place.
    struct Case {
        const char* what;
        void (*change)(Position&);
    };
    // Square 62 is a5, empty at the start, so putting a man there without removing another makes
    // 33. That is why the "within 32 men" rows replace a man or clear a knight's square first: 27
    // is b8 and 111 is b1. Without that, the limit of 32 men could refuse the position and hide a
    // missing king or pawn rule.
    const Case cases[] = {
        {"unknown code", [](Position& p) { p[62] = 14; }},
        {"negative code", [](Position& p) { p[62] = -1; }},
        {"huge code", [](Position& p) { p[62] = 1 << 30; }},
        {"border square holding a piece", [](Position& p) { p[25] = WQUEEN; }},
        {"border square holding EMPTY", [](Position& p) { p[143] = EMPTY; }},
        {"playing square holding OUT", [](Position& p) { p[62] = OUT; }},
        {"no white king", [](Position& p) { p[114] = EMPTY; }},
        {"two black kings", [](Position& p) { p[62] = BKING; }},
        {"nine white pawns", [](Position& p) { p[62] = WPAWN; }},
        {"nine black pawns", [](Position& p) { p[62] = BPAWN; }},
        // Each of the rows below breaks one rule alone: 32 men at most, the pawns of
        // each colour at most 8, and one king of each colour.
        {"two black kings within 32 men", [](Position& p) { p[38] = BKING; }},
        {"two white kings within 32 men", [](Position& p) { p[98] = WKING; }},
        {"nine black pawns within 32 men",
         [](Position& p) {
             p[27] = EMPTY;
             p[62] = BPAWN;
         }},
        {"nine white pawns within 32 men",
         [](Position& p) {
             p[111] = EMPTY;
             p[74] = WPAWN;
         }},
        {"33 men, only 25 of them without the black pawns", [](Position& p) { p[62] = WQUEEN; }},
        {"33 non-pawn pieces",
         [](Position& p) {
             // Squares 50 to 57 are the sixth rank and 62 to 69 the fifth, so this adds 16 queens
             // to the 16 pieces already there. The four indexes between them are border squares
             // and must be skipped, or the position would be refused for its border instead of its
             // count. The black queen on a4 (74) is then the 33rd piece.
             for (int s = 50; s <= 69; ++s) {
                 if (p[s] != OUT) p[s] = WQUEEN;
             }
             p[74] = BQUEEN;
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps one row's damage out of the next, so each refusal is due
        // to that row's change alone.
        Position position = INIT_POSICION;
        c.change(position);
        EXPECT_THROW(Board{position}, std::invalid_argument) << c.what;
    }
}

TEST(BoardSetUpTest, TakesAsManyPiecesAsTheListHolds) {
    Position position = INIT_POSICION;
    // The range runs from a7 (38) to h2 (105) and takes in border squares and empty ones too, but
    // only pawns are replaced. The 32 pieces then fill the list exactly, and h1 (117), the last
    // square in the scan, lands in the last slot, 31.
    for (int s = 38; s <= 105; ++s) {  // the pawns become queens: 32 pieces, no pawn
        if (position[s] == BPAWN) position[s] = BQUEEN;
        if (position[s] == WPAWN) position[s] = WQUEEN;
    }
    Board board(position);
    EXPECT_EQ(board.getPiecesLocator()[31], 117);
    EXPECT_EQ(findInconsistency(board), "");

    // One pawn more could promote into a full list: refused.
    position[62] = WPAWN;
    EXPECT_THROW(Board{position}, std::invalid_argument);
}

TEST(BoardSetUpTest, SettersOfSquaresAndListRefuseWhatWalksCannotStopOn) {
    Board board;
    Position squares = INIT_POSICION;
    // Index 0 is a border square. A walk along a line ends when it meets the border code, so a
    // border square marked EMPTY would let the walk run on past the edge.
    squares[0] = EMPTY;
    EXPECT_THROW(board.setBoard(squares), std::invalid_argument);
    PiecesLocator list = board.getPiecesLocator();
    // Slot 20 is free in the start position, so the bad entry replaces no piece. 144 is the first
    // index past the 144 squares (0 to 143), while 13 further down is inside the array but on the
    // border; both must be refused.
    list[20] = 144;
    EXPECT_THROW(board.setPiecesLocator(list), std::invalid_argument);
    list[20] = 13;  // a border square
    EXPECT_THROW(board.setPiecesLocator(list), std::invalid_argument);
    // A refused call must leave the board as it was, so the arguments have to be checked before
    // anything is stored.
    EXPECT_EQ(board.getBoard(), INIT_POSICION);
    EXPECT_EQ(findInconsistency(board), "");
}

TEST(FenTest, ReadsPlacementSideCastlingAndEnPassant) {
    // The field "Kq" grants one right to each side, although all four rooks and both kings stand
    // on their home squares. So the four checks below show that the field is read and not just the
    // placement. The square e3 is 12 * (10 - 3) + 4 + 2 = 90.
    auto board = boardFromFen("r3k2r/8/8/8/4P3/8/8/R3K2R b Kq e3 0 1");
    EXPECT_EQ(board->pieceAt(squareOf("a8")), BROOK);
    EXPECT_EQ(board->pieceAt(squareOf("e4")), WPAWN);
    EXPECT_EQ(board->pieceAt(squareOf("e1")), WKING);
    EXPECT_FALSE(board->isPlayWhite());
    EXPECT_TRUE(board->isRightShortWhite());
    EXPECT_FALSE(board->isRightLongWhite());
    EXPECT_FALSE(board->isRightShortBlack());
    EXPECT_TRUE(board->isRightLongBlack());
    EXPECT_EQ(board->getEnPassant(), 90);
    EXPECT_EQ(findInconsistency(*board), "");

    // A king off its square never castles, whatever the field says.
    auto moved = boardFromFen("r3k2r/8/8/8/8/8/8/R4K1R w KQkq -");
    EXPECT_FALSE(moved->isRightWhite());
    EXPECT_TRUE(moved->isRightBlack());

    // The texts fail at different stages: among them a board without kings, a rank of nine
    // squares, an unknown piece letter, an unknown side, an unknown castling letter and a rank
    // that does not exist. All must surface as the same exception type.
    for (const char* bad : {"", "8/8/8/8/8/8/8/8 w", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX", "4k3/8/8/8/8/8/8/4K3 x",
                            "4k3/8/8/8/8/8/8/4K3 w KX", "4k3/8/8/8/8/8/8/4K3 w - e9"}) {
        EXPECT_THROW(boardFromFen(bad), std::invalid_argument) << bad;
    }
}

// Making and unmaking

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R";

// The move has to be legal input for the FEN's side to move, since it is made directly and not
// looked up in a generated list. The last field holds squares only, without side, rights or
// en-passant square.
struct MakeCase {
    const char* what;
    std::string fen;
    Move move;
    const char* placementAfter;
};

// Every kind of move: the squares after the make, and everything given back by the
// take-back (the key included) with the board consistent at each step.
TEST(MakeUnmakeTest, EveryKindOfMoveIsGivenBackExactly) {
    const std::string kiwi = KIWIPETE;
    // A promotion names the pawn as the moved piece, and the queen appears only in the expected
    // placement. In an en passant the victim is not on the target square: white's e5 pawn goes
    // from 66 to d6 (53) and the captured pawn stands one row behind it, on 53 + 12 = 65. For
    // black the pawn lands on d3 (89) and the victim is on 89 - 12 = 77.
    const MakeCase cases[] = {
        {"quiet pawn move", kiwi + " w KQkq -", mv(98, 86, WPAWN),
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/P1N2Q1p/1PPBBPPP/R3K2R"},
        {"double step", kiwi + " w KQkq -", mv(98, 74, WPAWN, 0, FLAG_PAWN_JUMP),
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/Pp2P3/2N2Q1p/1PPBBPPP/R3K2R"},
        {"knight capture", kiwi + " w KQkq -", mv(66, 43, WKNIGHT, BPAWN),
         "r3k2r/p1ppqNb1/bn2pnp1/3P4/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"},
        {"move made with an en-passant square set",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", mv(116, 91, WKNIGHT),
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R"},
        {"white short castling", kiwi + " w KQkq -", WHITE_SHORT_CASTLING,
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R4RK1"},
        {"white long castling", kiwi + " w KQkq -", WHITE_LONG_CASTLING,
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/2KR3R"},
        {"black short castling", kiwi + " b KQkq -", BLACK_SHORT_CASTLING,
         "r4rk1/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"},
        {"black long castling", kiwi + " b KQkq -", BLACK_LONG_CASTLING,
         "2kr3r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R"},
        {"king move that ends both rights", kiwi + " w KQkq -", mv(114, 115, WKING),
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R4K1R"},
        {"rook leaving its corner", kiwi + " w KQkq -", mv(117, 115, WROOK),
         "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3KR2"},
        {"rook takes rook on its corner", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
         mv(110, 26, WROOK, BROOK), "R3k2r/8/8/8/8/8/8/4K2R"},
        {"knight takes rook on its corner", "r3k2r/8/8/8/8/6n1/8/R3K2R b KQkq -",
         mv(92, 117, BKNIGHT, WROOK), "r3k2r/8/8/8/8/8/8/R3K2n"},
        {"white en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6",
         mv(66, 53, WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE), "4k3/8/3P4/8/8/8/8/4K3"},
        {"black en passant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3",
         mv(78, 89, BPAWN, WPAWN, FLAG_EN_PASSANT_CAPTURE), "4k3/8/8/8/8/3p4/8/4K3"},
        {"white promotion", "4k3/P7/8/8/8/8/8/4K3 w - -", mv(38, 26, WPAWN, 0, FLAG_PROMOTION),
         "Q3k3/8/8/8/8/8/8/4K3"},
        {"white promotion with capture", "1r2k3/P7/8/8/8/8/8/4K3 w - -",
         mv(38, 27, WPAWN, BROOK, FLAG_PROMOTION), "1Q2k3/8/8/8/8/8/8/4K3"},
        {"black promotion", "4k3/8/8/8/8/8/p7/4K3 b - -", mv(98, 110, BPAWN, 0, FLAG_PROMOTION),
         "4k3/8/8/8/8/8/8/q3K3"},
        {"black promotion with capture", "4k3/8/8/8/8/8/p7/1R2K3 b - -",
         mv(98, 111, BPAWN, WROOK, FLAG_PROMOTION), "4k3/8/8/8/8/8/8/1q2K3"},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = boardFromFen(c.fen);
        // Must be taken before the make, as it is the only record of the old state, the en-passant
        // square included.
        const BoardState before = BoardState::of(*board);

        board->doMove(c.move);
        // Only the squares are compared here. The lists, king squares and the rest of the kept
        // state are covered by the consistency check that follows and by the snapshot after the
        // take-back.
        EXPECT_EQ(board->getBoard(), boardFromFen(c.placementAfter)->getBoard());
        EXPECT_EQ(findInconsistency(*board), "");
        EXPECT_NE(board->isPlayWhite(), before.playWhite);
        EXPECT_EQ(board->getMoveNumber(), 1);
        // The side to move has changed and so have the squares, so a key left equal would mean the
        // make did not update it.
        EXPECT_NE(board->getHashTable().boardKey(), before.key);

        board->undoMove(c.move);
        // The take-back keeps whatever the make left. In the double-step row that is 86 (a3) where
        // the old value was 0, and in the en-passant rows the old square has been lost. Without
        // this line the snapshots would differ even if the take-back did its own work correctly.
        board->setEnPassant(before.enPassant);
        EXPECT_EQ(BoardState::of(*board), before);
        EXPECT_EQ(findInconsistency(*board), "");
    }
}

TEST(MakeUnmakeTest, EnPassantSquareFollowsDoubleStepsOnly) {
    Board board;
    // The en-passant square is the one jumped over, halfway between the two ends: (102 + 78) / 2 =
    // 90 for e2-e4 and (42 + 66) / 2 = 54 for e7-e5.
    board.doMove(mv(102, 78, WPAWN, 0, FLAG_PAWN_JUMP));
    EXPECT_EQ(board.getEnPassant(), 90);
    board.doMove(mv(42, 66, BPAWN, 0, FLAG_PAWN_JUMP));
    EXPECT_EQ(board.getEnPassant(), 54);
    board.doMove(mv(116, 91, WKNIGHT));
    EXPECT_EQ(board.getEnPassant(), 0);
    // A two-square step without the flag sets none.
    board.doMove(mv(43, 67, BPAWN));
    EXPECT_EQ(board.getEnPassant(), 0);

    // Taking back leaves the make's value: the caller restores the old one.
    board.doMove(mv(101, 77, WPAWN, 0, FLAG_PAWN_JUMP));
    board.undoMove(mv(101, 77, WPAWN, 0, FLAG_PAWN_JUMP));
    EXPECT_EQ(board.getEnPassant(), 89);
}

// Each castling moves its king and rook, sets the castled flag and the flag of its own
// side of the board for the mover only, counts a king move and keeps each piece in its
// slot; the take-back clears all of it, slots included.
TEST(MakeUnmakeTest, EachCastlingSetsItsFlagsUntilTakenBack) {
    // The flag isShort picks which of the two side-specific castled flags must be set, and
    // slotsAfter holds the first six list slots after the make.
    struct Case {
        const char* what;
        bool white;
        Move move;
        int kingTo, rookFrom, rookTo;
        bool isShort;
        std::vector<int> slotsAfter;
    };
    const Case cases[] = {
        {"white short", WHITE, WHITE_SHORT_CASTLING, 116, 117, 115, true,
         {26, 30, 33, 110, 116, 115}},
        {"white long", WHITE, WHITE_LONG_CASTLING, 112, 110, 113, false,
         {26, 30, 33, 113, 112, 117}},
        {"black short", BLACK, BLACK_SHORT_CASTLING, 32, 33, 31, true,
         {26, 32, 31, 110, 114, 117}},
        {"black long", BLACK, BLACK_LONG_CASTLING, 28, 26, 29, false,
         {29, 28, 33, 110, 114, 117}},
    };
    // The slots follow the squares in rising order: a8, e8, h8, a1, e1, h1. In white's short
    // castling slot 4 goes from 114 to 116 and slot 5 from 117 to 115, so the list is no longer in
    // square order but each piece is still in its own slot.
    const std::vector<int> slotsBefore = {26, 30, 33, 110, 114, 117};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = boardFromFen(std::string("r3k2r/8/8/8/8/8/8/R3K2R ") + (c.white ? "w" : "b") +
                                  " KQkq -");
        // The expected slots in the table hold only if the list starts in this order, so a
        // different order ends the test instead of giving misleading failures below.
        ASSERT_EQ(slots(board->getPiecesLocator(), 6), slotsBefore);
        const BoardState before = BoardState::of(*board);

        board->doMove(c.move);
        EXPECT_EQ(board->pieceAt(c.kingTo), c.white ? WKING : BKING);
        EXPECT_EQ(board->pieceAt(c.rookTo), c.white ? WROOK : BROOK);
        EXPECT_EQ(board->pieceAt(c.rookFrom), EMPTY);
        EXPECT_EQ(board->pieceAt(c.white ? 114 : 30), EMPTY);
        EXPECT_EQ(c.white ? board->getWhiteKingSquare() : board->getBlackKingSquare(), c.kingTo);
        EXPECT_EQ(board->getWhiteKingMoves(), c.white ? 1 : 0);
        EXPECT_EQ(board->getBlackKingMoves(), c.white ? 0 : 1);
        EXPECT_EQ(board->isCastledWhite(), c.white);
        EXPECT_EQ(board->isShortCastledWhite(), c.white && c.isShort);
        EXPECT_EQ(board->isLongCastledWhite(), c.white && !c.isShort);
        EXPECT_EQ(board->isCastledBlack(), !c.white);
        EXPECT_EQ(board->isShortCastledBlack(), !c.white && c.isShort);
        EXPECT_EQ(board->isLongCastledBlack(), !c.white && !c.isShort);
        EXPECT_EQ(slots(board->getPiecesLocator(), 6), c.slotsAfter);
        EXPECT_EQ(findInconsistency(*board), "");

        board->undoMove(c.move);
        // No en-passant square has to be restored first: the FEN sets none and castling is not a
        // double step.
        EXPECT_EQ(BoardState::of(*board), before);
        EXPECT_EQ(slots(board->getPiecesLocator(), 6), slotsBefore);
        EXPECT_EQ(findInconsistency(*board), "");
    }
}

// Piece lists

TEST(PieceListTest, MovingPieceKeepsItsSlotAndCaptureFreesTheVictims) {
    Board board;
    board.doMove(mv(111, 86, WKNIGHT));  // Nb1-a3
    board.doMove(mv(39, 63, BPAWN, 0, FLAG_PAWN_JUMP));
    board.doMove(mv(86, 63, WKNIGHT, BPAWN));  // Na3xb5
    // Slot 9 is the b1 knight's, and its entry followed the piece through a3 (86) to b5 (63). The
    // captured pawn's entry had itself moved from 39 to 63 in slot 1, so the capture must look for
    // the pawn's current square. It leaves a 0 there and does not close the gap, so anything
    // walking the list has to skip zeros and not stop at them.
    EXPECT_EQ(board.getPiecesLocator()[9], 63);
    EXPECT_EQ(slots(board.getBPawnLocator(), 8), (std::vector<int>{38, 0, 40, 41, 42, 43, 44, 45}));
    EXPECT_EQ(
        slots(board.getPiecesLocator(), 16),
        (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33, 110, 63, 112, 113, 114, 115, 116, 117}));
}

// A piece put back by a take-back takes the lowest free slot, not the one it left.
TEST(PieceListTest, TakenBackCaptureReturnsToTheLowestFreeSlot) {
    // The extra bishop on a6 is scanned between the two back ranks and takes slot 8, which moves
    // white's a1 rook to slot 9. The two captures below then leave two free slots, 2 and 9, and so
    // show which one a take-back picks.
    auto board = boardFromFen("rnbqkbnr/8/B7/8/8/8/8/RNBQKBNR w - -");
    ASSERT_EQ(board->getPiecesLocator()[2], 28);   // the bishop of c8
    ASSERT_EQ(board->getPiecesLocator()[9], 110);  // the rook of a1
    board->doMove(mv(50, 28, WBISHOP, BBISHOP));   // Ba6xc8 frees slot 2
    EXPECT_EQ(board->getPiecesLocator()[2], 0);
    const Move rookTakesRook = mv(26, 110, BROOK, WROOK);  // Ra8xa1 frees slot 9
    board->doMove(rookTakesRook);
    EXPECT_EQ(board->getPiecesLocator()[9], 0);
    board->undoMove(rookTakesRook);
    // The a1 rook left slot 9 but returns to slot 2. So a take-back restores which pieces are
    // listed but not always their order, and the order in which pieces are visited may differ
    // after it.
    EXPECT_EQ(board->getPiecesLocator()[2], 110);
    EXPECT_EQ(board->getPiecesLocator()[9], 0);
    EXPECT_EQ(board->getPiecesLocator()[0], 26);
    EXPECT_EQ(findInconsistency(*board), "");
}

TEST(PieceListTest, EnPassantAndPromotionMoveEntriesBetweenLists) {
    auto board = boardFromFen("4k3/P7/8/2PpP3/8/8/8/4K3 w - d6");
    // bPawnLocator {65}, wPawnLocator {38, 64, 66}
    const Move enPassant = mv(66, 53, WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE);
    board->doMove(enPassant);
    // The entry to clear is the victim's square, 65, and not the square the capturing pawn lands
    // on, 53. A search for 53 would find nothing in black's pawn list.
    EXPECT_EQ(slots(board->getBPawnLocator(), 2), (std::vector<int>{0, 0}));
    EXPECT_EQ(slots(board->getWPawnLocator(), 3), (std::vector<int>{38, 64, 53}));
    board->undoMove(enPassant);
    EXPECT_EQ(slots(board->getBPawnLocator(), 1), (std::vector<int>{65}));
    EXPECT_EQ(slots(board->getWPawnLocator(), 3), (std::vector<int>{38, 64, 66}));

    const Move promotion = mv(38, 26, WPAWN, 0, FLAG_PROMOTION);
    board->doMove(promotion);
    EXPECT_EQ(slots(board->getWPawnLocator(), 3), (std::vector<int>{0, 64, 66}));
    // The pawn's entry is cleared in its own list and the queen's square, 26, goes into the first
    // free slot of the piece list, after the two kings. The take-back has to undo both, or a8
    // would still be listed with nothing on it.
    EXPECT_EQ(slots(board->getPiecesLocator(), 3), (std::vector<int>{30, 114, 26}));
    board->undoMove(promotion);
    EXPECT_EQ(slots(board->getWPawnLocator(), 3), (std::vector<int>{38, 64, 66}));
    EXPECT_EQ(slots(board->getPiecesLocator(), 3), (std::vector<int>{30, 114, 0}));
}

// With the 16 men of the start position on the board the promoted queen goes to the
// first spare slot; a capture with promotion hands it the slot the victim freed.
TEST(PieceListTest, PromotionFindsASlotWhenTheFirstSixteenAreTaken) {
    // Black's h-rook stands on h6, which leaves h8 empty for the promotion yet keeps 16 pieces in
    // the list: seven on the eighth rank, the rook in slot 7 and eight on the first rank. So slot
    // 16 is the first free one.
    auto board = boardFromFen("rnbqkbn1/pppppppP/7r/8/8/8/PPPPPPP1/RNBQKBNR w - -");
    const Move promotion = mv(45, 33, WPAWN, 0, FLAG_PROMOTION);
    board->doMove(promotion);
    EXPECT_EQ(board->getPiecesLocator()[16], 33);
    EXPECT_EQ(findInconsistency(*board), "");
    board->undoMove(promotion);
    EXPECT_EQ(board->getPiecesLocator()[16], 0);
    EXPECT_EQ(findInconsistency(*board), "");

    auto capture = boardFromFen("rnbqkbnr/ppppppPp/8/8/8/8/PPPPPP1P/RNBQKBNR w - -");
    capture->doMove(mv(44, 33, WPAWN, BROOK, FLAG_PROMOTION));
    // The h8 rook held slot 7. The make must free the victim's slot before it looks for one for
    // the queen; in the other order the queen would go to slot 16 and slot 7 would be left empty.
    EXPECT_EQ(capture->getPiecesLocator()[7], 33);
    EXPECT_EQ(capture->getPiecesLocator()[16], 0);
    EXPECT_EQ(findInconsistency(*capture), "");
}

// A list set from outside may name a square twice, or a square nothing stands on that
// a move then reaches: every operation still acts on the first matching slot.
TEST(PieceListTest, RepeatedSquaresActOnTheFirstMatchingSlot) {
    struct Case {
        const char* fen;
        std::vector<int> list;
        Move move;
        std::vector<int> afterMake;
        std::vector<int> afterTakeBack;
    };
    // In the first row the order inside the take-back matters. The rook's entry, 26 in slot 3,
    // goes back to 110 first, and only then is the knight put into slot 0. If the knight came back
    // first, slot 0 would be the first to match 26 and would be moved to 110 in the rook's place.
    const Case cases[] = {
        // The knight's a8 twice: the capture frees the first, the rook keeps its slot;
        // the take-back moves the rook's entry and the knight takes free slot 0.
        {"n3k3/8/8/8/8/8/8/R3K3 w - -",
         {26, 30, 0, 110, 114, 26},
         mv(110, 26, WROOK, BKNIGHT),
         {0, 30, 0, 26, 114, 26},
         {26, 30, 0, 110, 114, 26}},
        // An empty a8 listed before the rook that moves there: the take-back moves the
        // entry of slot 0.
        {"4k3/8/8/8/8/8/8/R3K3 w - -",
         {26, 30, 110, 114},
         mv(110, 26, WROOK),
         {26, 30, 26, 114},
         {110, 30, 26, 114}},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        // The braces set every slot to 0, so those beyond the row's values count as free and do
        // not hold random squares.
        PiecesLocator list{};
        std::copy(c.list.begin(), c.list.end(), list.begin());
        board->setPiecesLocator(list);
        board->doMove(c.move);
        EXPECT_EQ(slots(board->getPiecesLocator(), c.afterMake.size()), c.afterMake) << c.fen;
        board->undoMove(c.move);
        EXPECT_EQ(slots(board->getPiecesLocator(), c.afterTakeBack.size()), c.afterTakeBack)
            << c.fen;
    }
}

// Attacks and check

TEST(AttackTest, PiecesAttackAlongTheirOwnLinesOnly) {
    // The colour names the side that attacks. This is the reverse of isInCheck, whose argument
    // names the side whose king is tested.
    struct Case {
        const char* fen;
        const char* square;
        bool white;
        bool attacked;
    };
    // Pawns are the one piece whose direction depends on colour. From d5 (65) a black pawn attacks
    // c4 (76) and e4 (78), that is +11 and +13, while a white one attacks c6 and e6, -13 and -11.
    // The square straight ahead is not attacked, and a line piece is stopped by a man of either
    // colour.
    const Case cases[] = {
        {"4k3/8/8/3p4/8/8/8/4K3", "e4", BLACK, true},
        {"4k3/8/8/3p4/8/8/8/4K3", "c4", BLACK, true},
        {"4k3/8/8/3p4/8/8/8/4K3", "e6", BLACK, false},
        {"4k3/8/8/3p4/8/8/8/4K3", "d4", BLACK, false},
        {"4k3/8/8/3P4/8/8/8/4K3", "e6", WHITE, true},
        {"4k3/8/8/3P4/8/8/8/4K3", "c6", WHITE, true},
        {"4k3/8/8/3P4/8/8/8/4K3", "e4", WHITE, false},
        {"4k3/8/8/3P4/8/8/8/4K3", "e6", BLACK, false},
        {"4k3/8/8/8/8/8/8/R3K3", "a8", WHITE, true},
        {"4k3/8/8/8/P7/8/8/R3K3", "a8", WHITE, false},
        {"4k3/8/8/n7/8/8/8/R3K3", "a8", WHITE, false},
        {"4k3/8/8/8/8/8/8/R3K3", "b2", WHITE, false},
        {"4k3/8/8/3Q4/8/8/8/4K3", "h1", WHITE, true},
        {"4k3/8/8/3Q4/8/8/8/4K3", "a8", WHITE, true},
        {"4k3/8/8/3Q4/8/8/8/4K3", "d8", WHITE, true},
        {"4k3/8/8/3Q4/8/8/8/4K3", "h5", WHITE, true},
        {"4k3/8/8/3Q4/8/8/8/4K3", "e7", WHITE, false},
        {"4k3/8/8/3B4/8/8/8/4K3", "d8", WHITE, false},
        {"4k3/8/8/3B4/8/8/8/4K3", "g8", WHITE, true},
        {"4k3/8/8/8/8/8/8/4K3", "d2", WHITE, true},
        {"4k3/8/8/8/8/8/8/4K3", "f1", WHITE, true},
        {"4k3/8/8/8/8/8/8/4K3", "e3", WHITE, false},
        {"4k3/8/8/8/8/8/8/4K3", "e7", BLACK, true},
        {"4k3/8/8/8/8/8/8/4K3", "e1", BLACK, false},
        {"4k3/8/8/8/8/8/8/4K3", "e2", BLACK, false},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        EXPECT_EQ(board->isAttacked(squareOf(c.square), c.white), c.attacked)
            << c.fen << " " << c.square;
    }
}

TEST(AttackTest, KnightAttacksEachOfItsEightSquaresAndNoOther) {
    auto board = boardFromFen("4k3/8/8/8/3N4/8/8/4K3");
    const int knight = squareOf("d4");
    for (int s = 26; s <= 117; ++s) {
        // The range from 26 to 117 also crosses the border squares between the ranks, which are
        // left out together with the squares of the two kings.
        if (board->pieceAt(s) == OUT || s == 114 || s == 30) continue;
        bool jump = false;
        for (const int k : knightOffsets) jump = jump || s == knight + k;
        // The white king on e1 attacks its five neighbours too, and the question is about white as
        // a whole. Without these squares d1 or f1 would count as wrong; e2 (102) is attacked by
        // both pieces.
        const bool kingNear = s == 101 || s == 102 || s == 103 || s == 113 || s == 115;
        EXPECT_EQ(board->isAttacked(s, WHITE), jump || kingNear) << s;
    }
}

TEST(AttackTest, CheckLooksAtTheKingOfTheGivenColour) {
    // The rook on e4 faces both kings along an open file, but it gives check only to the white
    // one: a king is not in check from its own side's pieces.
    auto board = boardFromFen("4k3/8/8/8/4r3/8/8/4K3");
    EXPECT_TRUE(board->isInCheck(WHITE));
    EXPECT_FALSE(board->isInCheck(BLACK));
    auto black = boardFromFen("4k3/8/5N2/8/8/8/8/4K3");
    EXPECT_TRUE(black->isInCheck(BLACK));
    EXPECT_FALSE(black->isInCheck(WHITE));
}

// The quick test after a make must agree with the full check test for every
// pseudo-legal move: pins on lines and diagonals, discovered lines through the square
// left, a king in check, king moves, castling and an en passant that opens a rank.
TEST(AttackTest, QuickTestAfterAMakeAgreesWithTheCheckTest) {
    // An example of why en passant needs care is "KPp4r": when b5 takes c6, both b5 and c5 leave
    // the fifth rank at once, and the rook on h5 then reaches the king on a5. A test that looked
    // only along the line through the square the pawn left, as if the victim were still there,
    // would miss it.
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "8/8/8/KPp4r/8/8/8/7k w - c6",
        "4k3/8/8/q1pP3K/8/8/8/8 w - c6",
        "4k3/4r3/8/1b6/8/3N4/4B3/4K2q w - -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 b kq -",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
        "3k4/3r4/8/8/8/8/3R4/3K4 w - -",
        "7k/8/8/3b4/8/8/Q7/K7 w - -",
        // The captured pawn alone shields the king: no line runs from the square left.
        "b6k/8/8/3pP3/8/8/6K1/8 w - d6",
    };
    MoveArray moves;
    for (const char* fen : positions) {
        auto board = boardFromFen(fen);
        const bool white = board->isPlayWhite();
        // This has to be known before any make, since the quick test takes it as an argument. One
        // value serves all the moves, because each is taken back before the next is made.
        const bool wasInCheck = board->isInCheck(white);
        const int count = board->genPseudoLegalMoves(moves);
        for (int i = 0; i < count; ++i) {
            const Move m = moves[i];
            const int enPassant = board->getEnPassant();
            board->doMove(m);
            // The quick test is asked after the make, when the side to move has already changed.
            // The full test therefore uses the colour saved before the loop and not isPlayWhite.
            EXPECT_EQ(board->leavesMoverInCheck(m, wasInCheck), board->isInCheck(white))
                << fen << " move " << m.from() << "-" << m.to();
            board->undoMove(m);
            // Without this, the next move would start from the en-passant square left by this one,
            // and its make would no longer begin from the position the moves were generated for.
            board->setEnPassant(enPassant);
        }
    }
}

TEST(AttackTest, FindsTheFirstPieceInProbeOrder) {
    struct Case {
        const char* fen;
        int piece;
        bool white;
        const char* found;  // nullptr for none
    };
    // All rows ask about e4 (78). Where two equal pieces attack it, the result is the one found
    // first: c3 is 78 + 10 and g5 is 78 - 10, so c3 wins. The piece code and the colour must
    // agree, or nothing is found. The pawn on f3 does attack e4, yet the expected answer is none,
    // so this call cannot be used to look for pawns.
    const Case cases[] = {
        {"4k3/8/8/6N1/8/2N5/8/4K3", WKNIGHT, WHITE, "c3"},  // +10 before -10
        {"4k3/8/8/6N1/8/8/3N4/K7", WKNIGHT, WHITE, "g5"},   // -10 before +23
        {"k7/8/8/8/R7/8/8/4R2K", WROOK, WHITE, "e1"},       // from below first
        {"k3R3/8/8/8/7R/8/8/K7", WROOK, WHITE, "e8"},       // from above before the right
        {"k7/8/8/8/8/8/8/K3Q2Q", WQUEEN, WHITE, "h1"},      // diagonal before line
        {"k7/8/8/8/8/5K2/8/8", WKING, WHITE, "f3"},
        {"k7/8/8/8/8/8/5K2/8", WKING, WHITE, nullptr},       // two squares off
        {"k7/8/8/8/8/4N3/4B3/4R2K", WROOK, WHITE, nullptr},  // blocked
        {"k7/8/8/8/8/5P2/8/4K3", WPAWN, WHITE, nullptr},
        {"k7/8/8/8/8/8/8/4q2K", BQUEEN, WHITE, nullptr},
        {"k7/8/8/8/8/8/8/4q2K", BQUEEN, BLACK, "e1"},
        {"k7/8/8/8/8/8/8/4q2K", WQUEEN, BLACK, nullptr},
        {"k7/8/8/8/8/8/8/4q2K", BROOK, BLACK, nullptr},
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        // The value -1 stands for no attacker, so a caller must test for it before using the
        // result as a square.
        EXPECT_EQ(board->findSquarePieceAttacking(squareOf("e4"), c.piece, c.white),
                  c.found ? squareOf(c.found) : -1)
            << c.fen;
    }
}

// Castling rights and whether castling can be played now

TEST(CastlingTest, RightsNeedAnUnmovedKingAndRookOnItsCorner) {
    Board start;
    EXPECT_TRUE(start.isRightShortWhite() && start.isRightLongWhite());
    EXPECT_TRUE(start.isRightShortBlack() && start.isRightLongBlack());

    // Each step also checks that the kept rights mask agrees with the four tests.
    auto board = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    // Rebuilds the mask from the four separate tests and compares it with the one the board
    // reports. It reads the board afresh at each call, so it has to be called again after each
    // change.
    const auto consistent = [&] {
        const unsigned rights = (board->isRightShortWhite() ? HashTable::RIGHT_SHORT_WHITE : 0u) |
                                (board->isRightLongWhite() ? HashTable::RIGHT_LONG_WHITE : 0u) |
                                (board->isRightShortBlack() ? HashTable::RIGHT_SHORT_BLACK : 0u) |
                                (board->isRightLongBlack() ? HashTable::RIGHT_LONG_BLACK : 0u);
        EXPECT_EQ(board->castlingRightsHeld(), rights);
    };
    board->setWhiteShortRookMoved(true);
    EXPECT_FALSE(board->isRightShortWhite());
    EXPECT_TRUE(board->isRightLongWhite());
    EXPECT_TRUE(board->isRightWhite());
    consistent();
    // A single king move ends both of black's rights, and setting the count back to 0 brings both
    // back. A right is thus worked out from the counters, the rook flags and the squares, and is
    // not lost for good once it has been false.
    board->setBlackKingMoves(1);
    EXPECT_FALSE(board->isRightShortBlack() || board->isRightLongBlack() || board->isRightBlack());
    consistent();
    board->setBlackKingMoves(0);
    EXPECT_TRUE(board->isRightShortBlack() && board->isRightLongBlack());
    consistent();
    // No code of the board runs on this assignment, so a mask refreshed only by setters and moves
    // would be out of date here. The mask must take the field into account when it is read.
    board->blackLongRookMoved = true;  // the open field, set without a setter
    EXPECT_FALSE(board->isRightLongBlack());
    consistent();

    // A corner that holds anything but that rook ends the right; it comes back with it.
    const Move rookOut = mv(110, 98, WROOK);
    board->doMove(rookOut);
    EXPECT_FALSE(board->isRightLongWhite());
    consistent();
    board->undoMove(rookOut);
    EXPECT_TRUE(board->isRightLongWhite());
    consistent();
    const Move kingOut = mv(114, 113, WKING);
    board->doMove(kingOut);
    EXPECT_FALSE(board->isRightLongWhite());
    consistent();
    board->undoMove(kingOut);
    EXPECT_TRUE(board->isRightLongWhite());
    consistent();
    board->setWhiteKingMoves(3);
    EXPECT_FALSE(board->isRightLongWhite());
    consistent();

    // New squares: the rook leaves a1 without a move.
    Position squares = board->getBoard();
    squares[110] = EMPTY;
    squares[111] = WROOK;
    // The count was set to 3 above, which alone would deny the right. With it back at 0, the empty
    // a1 corner is what must end it.
    board->setWhiteKingMoves(0);
    board->setBoard(squares);
    EXPECT_FALSE(board->isRightLongWhite());
    consistent();
}

TEST(CastlingTest, PossibleOnlyThroughEmptyUnattackedSquaresOutOfCheck) {
    // The texts carry neither side nor castling fields, so rights rest on the kings and rooks
    // standing at home. All four answers are asked of one board, whichever side is to move.
    struct Case {
        const char* fen;
        bool whiteShort, whiteLong, blackShort, blackLong;
    };
    // The squares the king crosses or lands on must not be attacked, but b1 need only be empty,
    // since in long castling the king goes from e1 over d1 to c1 and only the rook passes b1. So a
    // bishop on a2, which attacks b1, does not prevent it, while a knight standing on b1 does.
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", false, false, false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R", true, true, true, true},
        {"r3k2r/8/8/8/8/8/b7/R3K2R", true, true, true, true},     // only b1 attacked
        {"r3k2r/8/8/8/8/b7/8/R3K2R", true, false, true, true},    // c1 attacked
        {"r3k2r/3r4/8/8/8/8/8/R3K2R", true, false, true, true},   // d1 attacked
        {"r3k2r/8/8/8/8/8/8/RN2K2R", true, false, true, true},    // b1 occupied
        {"r3k2r/8/8/8/8/6n1/8/R3K2R", false, true, true, true},   // f1 attacked
        {"r3k1rr/8/8/8/8/8/8/R3K2R", false, true, false, true},   // g1 attacked; g8 occupied
        {"r3k2r/8/8/8/4r3/8/8/R3K2R", false, false, true, true},  // white in check
        {"r3k2r/8/8/8/8/8/8/R3K1NR", false, true, true, true},    // g1 occupied
        {"r3k2r/8/8/8/8/8/8/1R2K2R", true, false, true, true},    // no rook on a1
        {"r3k2r/8/8/1B6/8/8/8/R3K2R", true, true, false, false},  // black in check
        {"r3k2r/8/8/8/8/8/3N4/R3K2R", true, true, true, true},    // attacks by one's own
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        EXPECT_EQ(board->isPossibleWhiteShortCastling(), c.whiteShort) << c.fen;
        EXPECT_EQ(board->isPossibleWhiteLongCastling(), c.whiteLong) << c.fen;
        EXPECT_EQ(board->isPossibleBlackShortCastling(), c.blackShort) << c.fen;
        EXPECT_EQ(board->isPossibleBlackLongCastling(), c.blackLong) << c.fen;
    }
}

// Colour tests

TEST(ColourTest, EmptyCountsAsWhiteAndBorderAsBlack) {
    // The results match the parity of the piece codes shown in the dump test: white men are odd,
    // black men even, EMPTY is 13 and OUT is 0. A caller must therefore rule out empty and border
    // squares before it trusts the colour, or an empty square counts as an enemy of a black pawn.
    Board board;
    EXPECT_TRUE(board.isWhite(62));     // EMPTY
    EXPECT_FALSE(board.isWhite(0));     // OUT
    EXPECT_TRUE(board.isWhite(114));    // WKING
    EXPECT_FALSE(board.isWhite(30));    // BKING
    EXPECT_TRUE(board.enemys(62, 38));  // empty and black pawn
    EXPECT_FALSE(board.enemys(62, 98));
    EXPECT_TRUE(board.enemys(98, 38));
}

// Game phase

TEST(PhaseTest, OpeningByPlyThenMaterialUnlessLatched) {
    struct Case {
        const char* fen;
        int ply;
        int phase;
    };
    // Plies 0 to 23 are the opening whatever the material, and from 24 on the piece list decides.
    // Two rooks and two bishops make 1670, an endgame; a queen in place of one bishop adds 595 and
    // gives 2265, a middle game. The limit lies between these sums.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3", 23, PHASE_OPENING},
        {"4k3/8/8/8/8/8/8/4K3", 24, PHASE_ENDGAME},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 24, PHASE_MIDDLE_GAME},
        {"r3kb2/8/8/8/8/8/8/R3KB2", 24, PHASE_ENDGAME},             // 1670
        {"r2qk3/8/8/8/8/8/8/R3KB2", 24, PHASE_MIDDLE_GAME},         // 2265
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/3QK3", 40, PHASE_ENDGAME},  // pawns are not counted
    };
    for (const Case& c : cases) {
        auto board = boardFromFen(c.fen);
        board->setMoveNumber(c.ply);
        EXPECT_EQ(board->phaseGame(), c.phase) << c.fen << " ply " << c.ply;
        // The latch is set after the first check so that it is tried on each row, including the
        // one at ply 23: it must override the opening as well as the material.
        board->setEndGame(true);
        EXPECT_EQ(board->phaseGame(), PHASE_ENDGAME);
    }
}

// The spare slots count too: here all the material stands in them.
TEST(PhaseTest, SumWalksEverySlotOfThePieceList) {
    auto board = boardFromFen("3qk3/8/8/8/8/8/8/R2QK3");
    // The kings take the first two slots, and the queens and the rook stand in slots 17, 23 and
    // 31. A walk limited to the first 16 slots would find no material and report an endgame.
    PiecesLocator list{};
    list[0] = 30;
    list[1] = 114;
    list[17] = 29;
    list[23] = 110;
    list[31] = 113;
    board->setPiecesLocator(list);
    board->setMoveNumber(30);
    EXPECT_EQ(board->phaseGame(), PHASE_MIDDLE_GAME);
    // White's queen still stands on d1 but is no longer listed, so the sum must come from the list
    // and not from the squares. Without it a queen and a rook are left, 1430 by the values used
    // above, which is an endgame.
    list[31] = 0;
    board->setPiecesLocator(list);
    EXPECT_EQ(board->phaseGame(), PHASE_ENDGAME);
}

// Evaluation by phase

// Each row's position tells the two evaluations apart.
TEST(EvalTest, EndgameEvaluationExactlyInTheEndgamePhase) {
    struct Case {
        const char* what;
        const char* fen;
        int ply;
        bool latch;
        int phase;
    };
    const char* little = "4k3/8/8/8/8/8/4P3/R3K3 w - -";
    const Case cases[] = {
        {"opening by ply count", little, 0, false, PHASE_OPENING},
        {"little material", little, 24, false, PHASE_ENDGAME},
        {"the latch", little, 0, true, PHASE_ENDGAME},
        {"middle game: 2265 in pieces", "r2qk3/8/8/8/8/8/4P3/R3KB2 w - -", 24, false,
         PHASE_MIDDLE_GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = boardFromFen(c.fen);
        board->setMoveNumber(c.ply);
        board->setEndGame(c.latch);
        // A wrong phase would make the choice of evaluation below meaningless, so it ends the test
        // for this row and those after it.
        ASSERT_EQ(board->phaseGame(), c.phase);
        Evaluator evaluator(*board);
        const int normal = evaluator.normalEvaluation();
        const int end = evaluator.endEvaluation();
        // If both evaluations gave the same number, the last check would pass whichever one eval
        // had used. The opening and the middle game share the normal one.
        ASSERT_NE(normal, end);
        EXPECT_EQ(board->eval(), c.phase == PHASE_ENDGAME ? end : normal);
    }
}

// Dump

TEST(DumpTest, StartPositionInTwelveRowsAfterTheHeader) {
    // Every number, the last of a row included, is followed by a comma and a space, and border
    // squares print as 0 while empty ones print as 13. Each row ends with a line break except the
    // twelfth, which is followed directly by the closing text.
    const std::string zeros = "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ";
    const std::string empty = "0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, ";
    const std::string expected =
        "public static final int[] DEBUG_POSITION = {\n" + zeros + "\n" + zeros + "\n" +
        "0, 0, 8, 4, 6, 10, 12, 6, 4, 8, 0, 0, \n" + "0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, \n" +
        empty + "\n" + empty + "\n" + empty + "\n" + empty + "\n" +
        "0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, \n" + "0, 0, 7, 3, 5, 9, 11, 5, 3, 7, 0, 0, \n" +
        zeros + "\n" + zeros + " }; ";
    EXPECT_EQ(Board().positionToString(), expected);
}

}  // namespace
}  // namespace varnek
