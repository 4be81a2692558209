/*
 * Checks the text that Screen writes for moves, scores and console messages, and the moves it
 * reads back from text. Squares are indices into rows of 12, with a8 at 26 and h1 at 117, so
 * indices outside the files can be passed in to test the edges. Writers that print straight to
 * stdout are run through captured(), which returns what they printed. screenMove needs the move
 * alone, while moveToPGN and moveLineText also take a board, built from a FEN, to see whether a
 * twin piece reaches the target. The pgnToMove tests go the other way, with known forms, then
 * malformed texts, then random ones, and expect either a move or nullopt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "Fen.h"
#include "model/Board.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {
namespace {

// Square of a name such as "e4".
constexpr int sq(const char* name) { return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2; }

// Builds a capturing move. The captured piece is set after construction, because the constructor
// used here takes only squares, piece and flag.
Move capture(int from, int to, int piece, int captured, int flag = FLAG_NO_FLAG) {
    Move m(from, to, piece, flag);
    m.setPieceCaptured(captured);
    return m;
}

// Runs print and returns what it wrote to stdout. gtest allows one stdout capture at a time, so
// calls must not nest and print has to return normally; code expected to throw is therefore tested
// outside this helper.
std::string captured(const auto& print) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- screenMove

struct FormCase {
    Move move;
    // Expected when screenMove gets false: a piece letter, then the target, with no source square
    // for pieces.
    const char* shortForm;
    // Expected when screenMove gets true: knights and rooks add their source square, as in Ng1f3,
    // while queens, bishops and kings read the same as in the short form.
    const char* fullForm;
};

TEST(ScreenMoveTest, ShortAndFullForms) {
    // No board is involved, so the text follows from the move's own fields. A pawn capture starts
    // with the source file, and a promotion ends in "=Q". Castling is recognised by piece and
    // squares rather than by the flag: a black king going e1 to g1 without FLAG_CASTLING still
    // gives "O-O", while a rook on the same squares gives "Rg1".
    const FormCase cases[] = {
        {Move(sq("e2"), sq("e4"), WPAWN, FLAG_PAWN_JUMP), "e4", "e4"},
        {capture(sq("e4"), sq("d5"), WPAWN, BPAWN), "exd5", "exd5"},
        {capture(sq("e5"), sq("d6"), WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE), "exd6", "exd6"},
        {Move(sq("e7"), sq("e8"), WPAWN, FLAG_PROMOTION), "e8=Q", "e8=Q"},
        {capture(sq("e7"), sq("d8"), WPAWN, BROOK, FLAG_PROMOTION), "exd8=Q", "exd8=Q"},
        {capture(sq("b2"), sq("a1"), BPAWN, WROOK, FLAG_PROMOTION), "bxa1=Q", "bxa1=Q"},
        {Move(sq("g1"), sq("f3"), WKNIGHT), "Nf3", "Ng1f3"},
        {capture(sq("f6"), sq("e4"), BKNIGHT, WPAWN), "Nxe4", "Nf6xe4"},
        {capture(sq("f1"), sq("f7"), WROOK, BPAWN), "Rxf7", "Rf1xf7"},
        {Move(sq("e1"), sq("g1"), WROOK), "Rg1", "Re1g1"},  // a rook between castling squares
        {capture(sq("d1"), sq("d8"), WQUEEN, BQUEEN), "Qxd8", "Qxd8"},
        {Move(sq("c1"), sq("g5"), WBISHOP), "Bg5", "Bg5"},
        {Move(sq("e1"), sq("f1"), WKING), "Kf1", "Kf1"},
        {capture(sq("e8"), sq("d7"), BKING, WQUEEN), "Kxd7", "Kxd7"},
        // Castling is a king between the squares of a castling move, of either colour.
        {Move(sq("e1"), sq("g1"), WKING, FLAG_CASTLING), "O-O", "O-O"},
        {Move(sq("e1"), sq("c1"), WKING, FLAG_CASTLING), "O-O-O", "O-O-O"},
        {Move(sq("e8"), sq("g8"), BKING, FLAG_CASTLING), "O-O", "O-O"},
        {Move(sq("e8"), sq("c8"), BKING, FLAG_CASTLING), "O-O-O", "O-O-O"},
        {Move(sq("e1"), sq("g1"), BKING), "O-O", "O-O"},
        // A code that is no piece writes no letter.
        {Move(sq("e2"), sq("e4"), EMPTY), "e4", "e4"},
        {capture(sq("e2"), sq("e4"), OUT, BPAWN), "xe4", "xe4"},
    };
    for (const auto& c : cases) {
        // The other form is printed on failure, which is enough to find the row in the table.
        EXPECT_EQ(Screen::screenMove(c.move, false), c.shortForm) << c.fullForm;
        EXPECT_EQ(Screen::screenMove(c.move, true), c.fullForm) << c.shortForm;
    }
}

// A piece move whose target has no file letter still yields text, after a message on stdout. The
// rank is 10 minus the row: square 0 is in row 0 and gives 10, square 35 is in row 2 and gives 8.
// Their columns are -2 and 9, outside 0 to 7, so no letter is written.
TEST(ScreenMoveTest, TargetOffTheFilesIsReportedAndWrittenWithoutItsFile) {
    std::string text;
    const auto out = captured([&] { text = Screen::screenMove(Move(sq("g1"), 0, WKNIGHT), true); });
    EXPECT_EQ(out, "No he podido convertir el move a string source, target = 116, 0\n");
    // The two literals join into "Ng110": the source g1, then the rank 10 of square 0 with no file
    // before it.
    EXPECT_EQ(text,
              "Ng1"
              "10");

    const auto shortOut =
        captured([&] { text = Screen::screenMove(capture(50, 35, WROOK, 8), false); });
    EXPECT_EQ(shortOut, "No he podido convertir el move a string source, target = 50, 35\n");
    EXPECT_EQ(text, "Rx8");
}

// Pawn moves are stricter than piece moves: a bad square at either end throws, even for a quiet
// move whose text would show the target alone. A knight's source matters only in the full form, so
// the same move from square 0 throws there and reads "Ne4" in the short form.
TEST(ScreenMoveTest, OtherSquaresOffTheFilesThrow) {
    EXPECT_THROW(Screen::screenMove(Move(0, sq("e4"), WPAWN), false), std::out_of_range);
    EXPECT_THROW(Screen::screenMove(capture(sq("e4"), 0, WPAWN, BPAWN), false), std::out_of_range);
    EXPECT_THROW(Screen::screenMove(Move(0, sq("e4"), WKNIGHT), true), std::out_of_range);
    EXPECT_EQ(Screen::screenMove(Move(0, sq("e4"), WKNIGHT), false), "Ne4");
}

// The column is the square's remainder by 12, less 2 for the border columns on the left: a1 is
// 110, remainder 2, column 0; h8 is 33, remainder 9, column 7. getColumn passes border squares
// through as out-of-range columns, and columnToAlfa is the one that rejects them.
TEST(ScreenTest, ColumnsAndFileLetters) {
    EXPECT_EQ(Screen::getColumn(sq("a1")), 0);
    EXPECT_EQ(Screen::getColumn(sq("h8")), 7);
    EXPECT_EQ(Screen::getColumn(0), -2);
    EXPECT_EQ(Screen::getColumn(35), 9);
    EXPECT_EQ(Screen::getColumn(-1), -3);  // remainder takes the dividend's sign
    EXPECT_EQ(Screen::columnToAlfa(0), "a");
    EXPECT_EQ(Screen::columnToAlfa(7), "h");
    EXPECT_THROW(Screen::columnToAlfa(-2), std::out_of_range);
    EXPECT_THROW(Screen::columnToAlfa(8), std::out_of_range);
}

TEST(ScreenTest, UncalledWriters) {
    const Move e4(sq("e2"), sq("e4"), WPAWN);
    const Move e5(sq("e7"), sq("e5"), BPAWN);
    // The two square indices run together with no separator: e2 is 102 and e4 is 78.
    EXPECT_EQ(Screen::crudeMove(e4), "10278");
    // The line comes out last move first, with a space after each move, so callers have to pass it
    // in reverse order of play.
    EXPECT_EQ(Screen().lineToString({e4, e5}), "e5 e4 ");
    EXPECT_EQ(Screen().lineToString({}), "");
    // The third argument selects white's "1. " or black's "12... - " after the number. The knight
    // move below shows that the last argument asks for the full form.
    EXPECT_EQ(captured([&] { Screen::printMove(e4, 1, true, true); }), "# 1. e4\n");
    EXPECT_EQ(
        captured([] { Screen::printMove(Move(sq("b8"), sq("c6"), BKNIGHT), 12, false, true); }),
        "# 12... - Nb8c6\n");
}

// ---------------------------------------------------------------- thinking line, console

TEST(ScreenTest, PawnScoreText) {
    // Scores are hundredths of a pawn, written with two decimals. Between -99 and -1 the whole
    // part is 0 and cannot carry the sign, so -5 must still give "-0.05". The last two rows are
    // the limits of a 32-bit int; the smallest has no positive counterpart in that type, so simply
    // negating it as an int would overflow.
    const std::pair<int, const char*> cases[] = {
        {35, "0.35"},
        {-5, "-0.05"},
        {-120, "-1.20"},
        {0, "0.00"},
        {99998, "999.98"},
        {-99999, "-999.99"},
        {100, "1.00"},
        {-100, "-1.00"},
        {7, "0.07"},
        {2147483647, "21474836.47"},
        {-2147483647 - 1, "-21474836.48"},
    };
    for (const auto& [score, text] : cases) EXPECT_EQ(Screen::pawnScore(score), text) << score;
}

// The fields are depth, score, time, positions and line. Time is divided by 100 and truncated:
// 2345 gives 23, 99 gives 0 and 100 gives 1. The value 123456789012 does not fit in 32 bits, so
// the time has to stay in a wider type up to the output. An empty line still leaves the space
// after the positions.
TEST(ScreenTest, ThinkingLine) {
    EXPECT_EQ(captured([] { Screen::printThinking(5, 35, 2345, 48210, "e4 e5 Nf3 "); }),
              "5 0.35 23 48210 e4 e5 Nf3 \n");
    EXPECT_EQ(captured([] { Screen::printThinking(1, -120, 99, 20, "Nxe4 "); }),
              "1 -1.20 0 20 Nxe4 \n");
    EXPECT_EQ(captured([] { Screen::printThinking(3, 99998, 100, 0, ""); }), "3 999.98 1 0 \n");
    EXPECT_EQ(captured([] { Screen::printThinking(12, -5, 123456789012LL, 7, "a3 "); }),
              "12 -0.05 1234567890 7 a3 \n");
}

TEST(ScreenTest, ConsoleMessages) {
    const Screen screen;
    // std::function lets lambdas with and without captures share one table. Times are passed in
    // milliseconds and cut toward zero, so 1999 prints 1 and -1999 prints -1. The three
    // printMoveInfo overloads have different layouts and are told apart by their argument count.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { Screen::printMsgTime(1999); }, "[Varnek] 1 seconds/move\n"},
        {[] { Screen::printMsgTime(-1999); }, "[Varnek] -1 seconds/move\n"},
        {[&] { screen.printMsgNewGame(15000); }, "\n[Varnek] # New game, 15 seconds/move\n"},
        {[&] { screen.printMsgBaseDeep(4); }, "[Varnek] search base deep = 4\n"},
        {[&] { screen.printMsgExtension(-7); }, "[Varnek] capture extension = -7\n"},
        {[&] { screen.printMsgUnknownCommand(); }, "Unknown option, type 'H' for help\n"},
        {[&] { screen.printMsgUnavailableCommand(); }, "Unavailable option\n"},
        {[] { Screen::printMoveInfo(-5, "e4"); }, "    [-0.05]  e4\n"},
        {[&] { screen.printMoveInfo(120, "Nf3", 6); }, "    [1.20]  Nf3 at depth 6\n"},
        {[&] { screen.printMoveInfo(0, "O-O", 4821, 1234); },
         "[Varnek info] [0.00]: O-O positions = 4821 time: 1234\n"},
    };
    for (const auto& [print, text] : cases) EXPECT_EQ(captured(print), text);
}

TEST(ScreenTest, HelpAndSplashEndInTwoEmptyLines) {
    EXPECT_EQ(captured([] { Screen::printHelp(); }),
              "\t'W','B'   Start a new game, with white or black pieces\n"
              "\tMoves:    'origin-destiny'. For example, 'd2-d4' move the piece in d2 to d4. "
              "Type '0-0' or '0-0-0' for castlings\n"
              "\t'Tx'       Change limit time. For example, T15 for 15 seconds/move\n"
              "\t'H'       Print this text\n"
              "\t'Q'       Quit Varnek\n"
              "\n\n");
    const auto splash = captured([] { Screen::printVersionSplash(); });
    // rfind with position 0 can match only at the start, so this is a prefix test. Of the six
    // newlines counted next, the last three end the final line of text and add the two empty ones.
    EXPECT_EQ(splash.rfind("--- Varnek v0.03 ---\n", 0), 0u);
    EXPECT_EQ(std::count(splash.begin(), splash.end(), '\n'), 6);
    EXPECT_TRUE(splash.ends_with("\n\n\n"));
}

// ---------------------------------------------------------------- moveToPGN, moveLineText

Move mv(const char* from, const char* to, int piece, int taken = 0, int flag = FLAG_NO_FLAG) {
    // squareOf supplies the index here, where the earlier tables use the local sq. A quiet move
    // leaves taken at 0.
    Move m(squareOf(from), squareOf(to), piece, flag);
    m.setPieceCaptured(taken);
    return m;
}

struct BoardCase {
    const char* fen;
    Move move;
    const char* text;
};

// The board shows the position after the move, as the game asks for the text.
TEST(MoveToPgnTest, FormsAndAmbiguity) {
    // Since the mover already stands on its target, a twin is another piece of the same kind and
    // colour that reaches that square. The square just left has to count as occupied: with rooks
    // on a5 and a1 after a2 to a5, a1 sees a5 on this board but was behind the mover, so the text
    // is "Ra5". The same holds for the queen on a1 after b2 to e5.
    const BoardCase cases[] = {
        // A twin knight reaching the target gives the from file.
        {"4k3/8/8/8/8/5N2/3N4/4K3", mv("b1", "d2", WKNIGHT), "Nbd2"},
        {"4k3/8/8/8/8/8/3N4/4K3", mv("b1", "d2", WKNIGHT), "Nd2"},
        {"4k3/8/8/8/8/5n2/3N4/4K3", mv("b1", "d2", WKNIGHT), "Nd2"},  // other colour
        {"4k3/8/8/8/8/5N2/3N4/4K3", mv("b1", "d2", WKNIGHT, BPAWN), "Nbxd2"},
        {"4k3/3n4/5n2/8/8/8/8/4K3", mv("b8", "d7", BKNIGHT), "Nbd7"},
        // Reach alone counts, not legality: the twin on f3 is pinned.
        {"4k3/8/8/7b/8/5N2/3NK3/8", mv("b1", "d2", WKNIGHT), "Nbd2"},
        // Rooks: the square left blocks; a twin on the same file still gives the file.
        {"4k3/8/8/R7/8/8/8/R3K3", mv("a2", "a5", WROOK), "Ra5"},
        {"4k3/8/8/R6R/8/8/8/4K3", mv("a1", "a5", WROOK), "Raa5"},
        {"4k3/8/8/R2p3R/8/8/8/4K3", mv("a1", "a5", WROOK), "Ra5"},
        {"3Rk3/8/8/8/3R4/8/8/4K3", mv("d1", "d4", WROOK), "Rdd4"},
        {"r3k3/8/8/8/8/8/r7/4K3", mv("h2", "a2", BROOK), "Rha2"},
        // Queens: lines and diagonals.
        {"4k3/8/8/6Q1/8/8/8/4K1Q1", mv("d8", "g5", WQUEEN), "Qdg5"},
        {"4k3/8/8/4Q3/8/8/8/Q3K3", mv("b8", "e5", WQUEEN, BPAWN), "Qbxe5"},
        {"4k3/8/8/4Q3/8/8/8/Q3K3", mv("b2", "e5", WQUEEN), "Qe5"},
        {"4k3/8/8/6Q1/8/8/6P1/4K1Q1", mv("d8", "g5", WQUEEN), "Qg5"},
        // Bishops and kings never carry a file.
        {"4k3/8/7B/8/8/4B3/8/4K3", mv("c1", "e3", WBISHOP), "Be3"},
        {"4k3/8/8/8/8/8/8/5K2", mv("e1", "f1", WKING), "Kf1"},
        // Castling, pawns.
        {"4k3/8/8/8/8/8/8/5RK1", mv("e1", "g1", WKING, 0, FLAG_CASTLING), "O-O"},
        {"2kr4/8/8/8/8/8/8/4K3", mv("e8", "c8", BKING, 0, FLAG_CASTLING), "O-O-O"},
        {"4k3/8/8/3P4/8/8/8/4K3", mv("e4", "d5", WPAWN, BPAWN), "exd5"},
        {"4k3/8/3P4/8/8/8/8/4K3", mv("e5", "d6", WPAWN, BPAWN, FLAG_EN_PASSANT_CAPTURE), "exd6"},
        {"3Qk3/8/8/8/8/8/8/4K3", mv("e7", "d8", WPAWN, BROOK, FLAG_PROMOTION), "exd8=Q"},
        {"4k3/8/8/8/4P3/8/8/4K3", mv("e2", "e4", WPAWN, 0, FLAG_PAWN_JUMP), "e4"},
    };
    for (const auto& c : cases) {
        // These FENs hold the piece placement alone; the mover's colour comes from the piece code
        // in the move.
        const auto board = boardFromFen(c.fen);
        EXPECT_EQ(Screen::moveToPGN(c.move, *board), c.text) << c.fen;
    }
}

// Unlike screenMove, which reports a piece's bad target and carries on, moveToPGN throws for it.
TEST(MoveToPgnTest, SquaresOffTheFilesThrow) {
    const auto board = boardFromFen("4k3/8/8/8/8/8/8/4K3");
    EXPECT_THROW(Screen::moveToPGN(Move(squareOf("g1"), 0, WKNIGHT), *board), std::out_of_range);
    EXPECT_THROW(Screen::moveToPGN(Move(0, squareOf("e4"), WPAWN), *board), std::out_of_range);
}

// The board shows the position before the move, as the game has it when it sends the line.
TEST(MoveLineTextTest, BishopsAndQueensCarryTheirSquareWhenATwinReaches) {
    // Here the mover is still on its source square, which changes the twin search in two ways. It
    // must not be taken for its own twin, so a lone queen going d8 to d5 gives "Qd5". It also
    // blocks the line behind it by itself, so the queen on a1 does not count when b2 goes to e5. A
    // twin that does reach adds the whole source square, not just the file as in moveToPGN.
    const BoardCase cases[] = {
        {"3Qk3/8/8/8/8/8/8/4K1Q1", mv("d8", "g5", WQUEEN), "Qd8g5"},
        {"3Qk3/8/8/6p1/8/8/8/4K1Q1", mv("d8", "g5", WQUEEN, BPAWN), "Qd8xg5"},
        {"3Qk3/8/8/8/8/8/8/4K3", mv("d8", "g5", WQUEEN), "Qg5"},
        {"3Qk3/8/8/8/8/6P1/8/4K1Q1", mv("d8", "g5", WQUEEN), "Qg5"},  // twin blocked
        {"3Qk3/8/8/8/8/8/8/4K1q1", mv("d8", "g5", WQUEEN), "Qg5"},    // other colour
        {"3Qk3/8/8/8/8/8/8/4K3", mv("d8", "d5", WQUEEN), "Qd5"},      // the mover itself
        {"3Qk3/8/8/8/8/8/8/3QK3", mv("d8", "d5", WQUEEN), "Qd8d5"},
        {"4k3/8/8/8/8/8/1Q6/Q3K3", mv("b2", "e5", WQUEEN), "Qe5"},  // behind the mover
        {"q3k3/8/8/8/8/8/8/4K2q", mv("a8", "d5", BQUEEN), "Qa8d5"},
        {"4k3/8/7B/8/8/8/8/2B1K3", mv("c1", "e3", WBISHOP), "Bc1e3"},
        {"4k3/8/7B/6p1/8/8/8/2B1K3", mv("c1", "e3", WBISHOP), "Be3"},
        // Every other move as in the full form.
        {"4k3/8/8/8/8/8/8/4K1N1", mv("g1", "f3", WKNIGHT), "Ng1f3"},
        {"4k3/8/8/8/8/8/8/4R1K1", mv("e1", "f1", WROOK), "Re1f1"},
        {"4k3/8/8/8/8/8/4P3/4K3", mv("e2", "e4", WPAWN, 0, FLAG_PAWN_JUMP), "e4"},
        {"4k3/8/8/8/8/8/8/4K2R", mv("e1", "g1", WKING, 0, FLAG_CASTLING), "O-O"},
        {"4k3/8/8/8/8/8/8/4K3", mv("e1", "f1", WKING), "Kf1"},
    };
    for (const auto& c : cases) {
        const auto board = boardFromFen(c.fen);
        EXPECT_EQ(Screen::moveLineText(c.move, *board), c.text) << c.fen;
    }
}

// ---------------------------------------------------------------- pgnToMove

TEST(PgnToMoveTest, CastlingTextsGiveTheSharedCastlingMoves) {
    // Text and side alone decide the result, with the letter O and the digit 0 both accepted.
    // Whether castling is possible on the board is left for the caller to check.
    const Board board;
    EXPECT_EQ(Screen::pgnToMove("O-O", WHITE, board), WHITE_SHORT_CASTLING);
    EXPECT_EQ(Screen::pgnToMove("0-0", WHITE, board), WHITE_SHORT_CASTLING);
    EXPECT_EQ(Screen::pgnToMove("O-O-O", WHITE, board), WHITE_LONG_CASTLING);
    EXPECT_EQ(Screen::pgnToMove("0-0-0", BLACK, board), BLACK_LONG_CASTLING);
    EXPECT_EQ(Screen::pgnToMove("O-O-O", BLACK, board), BLACK_LONG_CASTLING);
    EXPECT_EQ(Screen::pgnToMove("O-O", BLACK, board), BLACK_SHORT_CASTLING);
}

struct ReadCase {
    const char* fen;
    const char* text;
    bool white;
    // The expected move, or nullopt when the text must not be read as one.
    std::optional<Move> move;
};

TEST(PgnToMoveTest, Forms) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
    // A move that is read is not thereby a legal one. The file named in a pawn capture does not
    // choose the pawn: "cxd5" with a lone white pawn on e4 gives e4 to d5. An "x" onto an empty
    // square is accepted too, with EMPTY as the captured piece, as in "Rfxd1".
    const ReadCase cases[] = {
        {start, "e4", WHITE, mv("e2", "e4", WPAWN, 0, FLAG_PAWN_JUMP)},
        {start, "e3", WHITE, mv("e2", "e3", WPAWN)},
        {start, "d5", BLACK, mv("d7", "d5", BPAWN, 0, FLAG_PAWN_JUMP)},
        {start, "d6", BLACK, mv("d7", "d6", BPAWN)},
        {start, "Nf3", WHITE, mv("g1", "f3", WKNIGHT)},
        {start, "Nc6", BLACK, mv("b8", "c6", BKNIGHT)},
        // The second pawn square is taken unseen: e5 for white reads e3, which is empty.
        {start, "e5", WHITE, mv("e3", "e5", EMPTY, 0, FLAG_PAWN_JUMP)},
        // Pawn captures: for white toward the a-file first, for black toward h.
        {"4k3/8/8/3p4/2P1P3/8/8/4K3", "exd5", WHITE, mv("c4", "d5", WPAWN, BPAWN)},
        {"4k3/8/8/3p4/4P3/8/8/4K3", "cxd5", WHITE, mv("e4", "d5", WPAWN, BPAWN)},
        {"4k3/8/8/3p1p2/4P3/8/8/4K3", "dxe4", BLACK, mv("f5", "e4", BPAWN, WPAWN)},
        {"4k3/8/8/3p4/4P3/8/8/4K3", "fxe4", BLACK, mv("d5", "e4", BPAWN, WPAWN)},
        {"4k3/8/8/3pP3/8/8/8/4K3", "exd6", WHITE, mv("e5", "d6", WPAWN, EMPTY)},
        // Pieces found by the attack search, with and without a capture.
        {"4k3/8/8/8/8/5p2/8/4K1N1", "Nxf3", WHITE, mv("g1", "f3", WKNIGHT, BPAWN)},
        {"4k3/8/8/8/8/8/8/3QK3", "Qh5", WHITE, mv("d1", "h5", WQUEEN)},
        {"4k3/8/8/8/8/8/4p3/4K3", "Kxe2", WHITE, mv("e1", "e2", WKING, BPAWN)},
        {"4k3/8/8/8/8/8/8/2B1K3", "Bf4", WHITE, mv("c1", "f4", WBISHOP)},
        {"r3k3/8/8/8/8/8/8/4K3", "Ra1", BLACK, mv("a8", "a1", BROOK)},
        // Source-file forms: the first match scanning down from rank 8.
        {"4k3/8/8/1N6/8/8/8/1N2K3", "Nbd4", WHITE, mv("b5", "d4", WKNIGHT)},
        {"4k3/8/8/8/8/8/8/R4RK1", "Rad1", WHITE, mv("a1", "d1", WROOK)},
        {"4k3/8/8/8/8/8/8/R4RK1", "Rfd1", WHITE, mv("f1", "d1", WROOK)},
        {"4k3/8/8/8/8/8/3p4/R4RK1", "Rfxd1", WHITE, mv("f1", "d1", WROOK, EMPTY)},
        {"4k3/8/8/8/8/8/8/Q3KQ2", "Qfxb5", WHITE, mv("f1", "b5", WQUEEN, EMPTY)},
        // Failures.
        {start, "Nf4", WHITE, std::nullopt},   // no knight reaches f4
        {start, "Bbd2", WHITE, std::nullopt},  // no source-file form for bishops
        {start, "Kbd2", WHITE, std::nullopt},
        {start, "N1d2", WHITE, std::nullopt},  // no rank form
        {start, "Nhd2", WHITE, std::nullopt},  // no knight on that file
        {"4k3/4P3/8/8/8/8/8/4K3", "e8=Q", WHITE, std::nullopt},
        {start, "Ne5", BLACK, std::nullopt},
        {start, "Px4", WHITE, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto board = boardFromFen(c.fen);
        std::optional<Move> read;
        // The capture only keeps the reader's messages out of the test output; the result leaves
        // through the reference to read.
        captured([&] { read = Screen::pgnToMove(c.text, c.white, *board); });
        EXPECT_EQ(read, c.move) << c.text << " on " << c.fen;
    }
}

TEST(PgnToMoveTest, ADoubleStepRecordsItsEnPassantSquare) {
    Board board;
    const auto move = Screen::pgnToMove("e4", WHITE, board);
    // Stops the test here if nothing was read, since the next step dereferences the optional.
    ASSERT_TRUE(move);
    board.doMove(*move);
    EXPECT_EQ(board.getEnPassant(), squareOf("e3"));
}

// Source-file knight moves print a line when the file is b, both quiet and capturing, and none for
// f. The exact text is checked, so changing or removing that message means changing this test.
TEST(PgnToMoveTest, KnightFromTheBFileIsAnnounced) {
    const auto board = boardFromFen("4k3/8/8/8/8/5N2/3p4/1N2K3");
    std::optional<Move> quiet, taking;
    EXPECT_EQ(captured([&] { quiet = Screen::pgnToMove("Nbd2", WHITE, *board); }),
              "calculatesource sigue procesando Nb\n");
    EXPECT_EQ(captured([&] { taking = Screen::pgnToMove("Nbxd2", WHITE, *board); }),
              "calculatesource sigue procesando Nb\n");
    EXPECT_EQ(quiet, mv("b1", "d2", WKNIGHT));
    EXPECT_EQ(taking, mv("b1", "d2", WKNIGHT, BPAWN));
    EXPECT_EQ(captured([&] { Screen::pgnToMove("Nfd2", WHITE, *board); }), "");
}

// Text that fits no form, names no square of the board, or would take a square off it.
TEST(PgnToMoveTest, UnreadableTextsGiveNoMove) {
    const Board board;
    // The cases cover empty, short and overlong text, bad files and ranks, and pawn moves whose
    // source search would leave the board. For "e2" the square two behind is 102 + 24 = 126, past
    // h1 at 117. The strings with a zero byte or bytes above 127 are given an explicit length,
    // because a plain literal would end at the zero.
    const std::string texts[] = {
        "",
        "e",
        "O",
        "O-O-O-O",
        "Nbd2+",
        "exd5e.p.",
        std::string(1 << 20, 'N'),
        "Nf9",
        "Ni4",
        "NF3",
        "nf3",
        "e0",
        "e9",
        "i4",
        "4e",
        "Nf0",
        "exd9",
        "hxi5",
        "Qh",
        "Q0",
        "e2",    // white: e1 holds no pawn, so the square two behind lies off the board
        "hxh5",  // no pawn on g4: the second square tried lies off the board
        "Nbd0",
        "Qa0",
        "Nbx99",
        std::string("e\0", 2),
        std::string("N\xff\x80", 3),
    };
    for (const auto& text : texts) {
        std::optional<Move> read;
        captured([&] { read = Screen::pgnToMove(text, WHITE, board); });
        // Only the first 12 characters are printed, as one of the texts is a megabyte long.
        EXPECT_EQ(read, std::nullopt) << text.substr(0, 12);
    }
    // For black the search runs the other way: two squares behind e7 is 42 - 24 = 18, above a8 at
    // 26. For "axa5" b6 holds no pawn, and the second square tried lies left of the a-file.
    EXPECT_EQ(Screen::pgnToMove("e7", BLACK, board), std::nullopt);
    EXPECT_EQ(Screen::pgnToMove("axa5", BLACK, board), std::nullopt);
}

// Whatever the text, a move read names two squares of the board (the sanitizer build
// also catches any read outside it). File letters and rank digits are drawn more often
// than the rest, so that many texts read as moves.
TEST(PgnToMoveTest, RandomTextsNeverLeaveTheBoard) {
    const auto middlegame =
        boardFromFen("r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ2PPP/R1B1KB1R");
    const Board start;
    const Board* boards[] = {&start, middlegame.get()};
    // The literal is split after \xff on purpose to be kept: a hex escape takes as many hex digits
    // as follow, so joining it to "abcdef" would change the character.
    const std::string alphabet =
        "NBRQKxx=+-O#0i9\xff"
        "abcdefghabcdefghabcdefgh"
        "123456781234567812345678";
    // The range test alone would accept border squares between the rows, such as 35 with remainder
    // 11, so the remainder must also fall on one of the eight files, 2 to 9.
    const auto onBoard = [](int square) {
        return square >= 26 && square <= 117 && square % 12 >= 2 && square % 12 <= 9;
    };
    // A fixed seed, with plain remainders instead of library distributions, gives the same texts
    // on each run and platform, so a failure can be repeated.
    std::mt19937 random(12345);
    std::string text;
    int read = 0;
    // One capture spans the whole loop, which makes 80000 calls: 20000 texts on two boards for two
    // colours.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 20000; ++i) {
        text.clear();
        // Lengths run from 0 to 6, so empty text is drawn as well.
        const int length = static_cast<int>(random() % 7);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        for (const Board* board : boards) {
            for (const bool white : {WHITE, BLACK}) {
                const auto move = Screen::pgnToMove(text, white, *board);
                if (!move) continue;
                ++read;
                EXPECT_TRUE(onBoard(move->from()) && onBoard(move->to())) << text;
            }
        }
    }
    testing::internal::GetCapturedStdout();
    // Guards against an empty success: if nearly no text were read as a move, the square check
    // above would hardly ever run.
    EXPECT_GT(read, 1000);
}

}  // namespace
}  // namespace varnek
