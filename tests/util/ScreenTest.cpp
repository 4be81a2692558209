#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {
namespace {

// Square of a name such as "e4".
constexpr int sq(const char* name) { return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2; }

Move capture(int from, int to, int piece, int captured, int flag = FLAG_NO_FLAG) {
    Move m(from, to, piece, flag);
    m.setPieceCaptured(captured);
    return m;
}

std::string captured(const auto& print) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------- screenMove

struct FormCase {
    Move move;
    const char* shortForm;
    const char* fullForm;
};

TEST(ScreenMoveTest, ShortAndFullForms) {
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
        EXPECT_EQ(Screen::screenMove(c.move, false), c.shortForm) << c.fullForm;
        EXPECT_EQ(Screen::screenMove(c.move, true), c.fullForm) << c.shortForm;
    }
}

TEST(ScreenMoveTest, TargetOffTheFilesIsReportedAndWrittenWithoutItsFile) {
    std::string text;
    const auto out = captured([&] { text = Screen::screenMove(Move(sq("g1"), 0, WKNIGHT), true); });
    EXPECT_EQ(out, "No he podido convertir el move a string source, target = 116, 0\n");
    EXPECT_EQ(text,
              "Ng1"
              "10");

    const auto shortOut =
        captured([&] { text = Screen::screenMove(capture(50, 35, WROOK, 8), false); });
    EXPECT_EQ(shortOut, "No he podido convertir el move a string source, target = 50, 35\n");
    EXPECT_EQ(text, "Rx8");
}

TEST(ScreenMoveTest, OtherSquaresOffTheFilesThrow) {
    EXPECT_THROW(Screen::screenMove(Move(0, sq("e4"), WPAWN), false), std::out_of_range);
    EXPECT_THROW(Screen::screenMove(capture(sq("e4"), 0, WPAWN, BPAWN), false), std::out_of_range);
    EXPECT_THROW(Screen::screenMove(Move(0, sq("e4"), WKNIGHT), true), std::out_of_range);
    EXPECT_EQ(Screen::screenMove(Move(0, sq("e4"), WKNIGHT), false), "Ne4");
}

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
    EXPECT_EQ(Screen::crudeMove(e4), "10278");
    EXPECT_EQ(Screen().lineToString({e4, e5}), "e5 e4 ");
    EXPECT_EQ(Screen().lineToString({}), "");
    EXPECT_EQ(captured([&] { Screen::printMove(e4, 1, true, true); }), "# 1. e4\n");
    EXPECT_EQ(
        captured([] { Screen::printMove(Move(sq("b8"), sq("c6"), BKNIGHT), 12, false, true); }),
        "# 12... - Nb8c6\n");
}

// ---------------------------------------------------------------- thinking line, console

TEST(ScreenTest, PawnScoreText) {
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
    EXPECT_EQ(splash.rfind("--- Varnek v0.03 ---\n", 0), 0u);
    EXPECT_EQ(std::count(splash.begin(), splash.end(), '\n'), 6);
    EXPECT_TRUE(splash.ends_with("\n\n\n"));
}

}  // namespace
}  // namespace varnek
