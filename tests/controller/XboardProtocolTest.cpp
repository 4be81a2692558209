/*
 * Checks the console protocol layer of the engine from single words up to whole sessions. The
 * parser and line-reader tests wrap a game in a handler that reads a string stream, then ask it
 * directly for moves or commands. The loop tests feed a complete script to the game through the
 * harness and judge the captured output and error lines together with the state the game is left
 * in. Handler and game share one board, so a word is judged against the current position and side
 * to move. A script simply runs out, and the loop then ends with an end-of-input error, which is
 * the normal way out here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "../e2e/Harness.h"
#include "controller/Game.h"
#include "controller/XTimer.h"
#include "controller/XboardProtocol.h"
#include "model/Board.h"
#include "util/IValues.h"

namespace varnek {
namespace {

using namespace testing_harness;

// A handler on its own input, for the parser and the reader; its lines go nowhere.
class Handler {
  public:
    // The handler keeps working on `in` after construction, so the stream has to be built first;
    // the order of the members below sees to that.
    explicit Handler(Game& game, const std::string& input = "")
        : in(input), handler(makeQuiet(game, in)) {}
    XboardProtocol& operator*() { return *handler; }
    XboardProtocol* operator->() { return handler.get(); }

  private:
    // Whatever the constructor prints lands in `sink`. The old buffer goes back before `sink` is
    // destroyed, since std::cout would otherwise keep pointing at a dead buffer.
    static std::unique_ptr<XboardProtocol> makeQuiet(Game& game, std::istream& stream) {
        std::ostringstream sink;
        std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
        auto made = std::make_unique<XboardProtocol>(game, stream);
        std::cout.rdbuf(old);
        return made;
    }
    // Must stay declared above `handler`: members are built in this order and destroyed in
    // reverse, so the stream exists before the protocol object and outlives it.
    std::istringstream in;
    std::unique_ptr<XboardProtocol> handler;
};

// Plays a word as the opponent's move without the engine's reply.
void play(Game& game, XboardProtocol& handler, const std::string& word) {
    // The word is read for whichever side is to move, so a list of words must alternate between
    // White and Black. A failed ASSERT leaves only this helper, not the calling test, which then
    // goes on from a position one move short.
    const auto m = handler.translateToMove(word);
    ASSERT_TRUE(m) << word;
    game.doMove(*m);
}

// ---------------------------------------------------------------- parsing

struct WordCase {
    const char* word;
    int from;  // 0: no move
    int to;
};

TEST(TranslateToMoveTest, WordsInTheStartPosition) {
    Game game;
    Handler handler(game);
    const WordCase cases[] = {
        {"e2e4", sq("e2"), sq("e4")},
        {"g1f3", sq("g1"), sq("f3")},
        {"e2e4q", sq("e2"), sq("e4")},  // a fifth character is dropped, whatever it is
        {"e7e5", 0, 0},                 // Black's move with White to move
        {"e2e5", 0, 0},                 // no such move
        {"e9e4", 0, 0},                 // bad rank
        {"i2i4", 0, 0},                 // bad file
        {"E2E4", 0, 0},                 // files are lower case
        {"e1e2", 0, 0},                 // onto an own piece
        {"e3e4", 0, 0},                 // from an empty square
        {"e2e", 0, 0},
        {"e2e4e5", 0, 0},
        {"", 0, 0},
        {"move", 0, 0},
        {"O-O", 0, 0},  // castling not possible yet
        {"o-o", 0, 0},
    };
    for (const auto& c : cases) {
        const auto m = handler->translateToMove(c.word);
        // A `from` of 0 marks a word that has to be refused; `to` is not looked at then.
        if (c.from == 0) {
            EXPECT_FALSE(m) << c.word;
        } else {
            // ASSERT rather than EXPECT, because the lines below dereference the optional. A
            // failure here skips the remaining cases.
            ASSERT_TRUE(m) << c.word;
            EXPECT_EQ(m->from(), c.from) << c.word;
            EXPECT_EQ(m->to(), c.to) << c.word;
        }
    }
}

TEST(TranslateToMoveTest, TheGeneratedMoveIsReturnedWithItsFlagAndCapture) {
    Game game;
    Handler handler(game);
    // Only four characters go in, so the moved piece and the jump flag must come from the board's
    // own move, not from the word.
    const auto jump = handler->translateToMove("e2e4");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->getPieceMoved(), WPAWN);
    EXPECT_EQ(jump->getFlag(), FLAG_PAWN_JUMP);

    // En passant given by its squares: 1. e4 a6 2. e5 d5 3. exd6.
    for (const char* word : {"e2e4", "a7a6", "e4e5", "d7d5"}) play(game, *handler, word);
    // a7a6 is a waiting move: the white pawn must stand on e5 before d7d5 jumps past it. The
    // target d6 is empty, yet the move has to carry the black pawn as its capture, and only the
    // flag tells it from a plain pawn move.
    const auto enPassant = handler->translateToMove("e5d6");
    ASSERT_TRUE(enPassant);
    EXPECT_EQ(enPassant->getFlag(), FLAG_EN_PASSANT_CAPTURE);
    EXPECT_EQ(enPassant->getPieceCaptured(), BPAWN);
}

TEST(TranslateToMoveTest, CastlingWordsAndSquares) {
    Game game(fromPlacement("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R"), true);
    Handler handler(game);
    // Letters, zeros and the king's own two-square step are three spellings of one move, and each
    // must come back with the castling flag.
    for (const char* word : {"O-O", "0-0", "e1g1"}) {
        const auto m = handler->translateToMove(word);
        ASSERT_TRUE(m) << word;
        EXPECT_EQ(m->from(), sq("e1"));
        EXPECT_EQ(m->to(), sq("g1"));
        EXPECT_EQ(m->getFlag(), FLAG_CASTLING) << word;
    }
    for (const char* word : {"O-O-O", "0-0-0", "e1c1"}) {
        const auto m = handler->translateToMove(word);
        ASSERT_TRUE(m) << word;
        EXPECT_EQ(m->to(), sq("c1"));
        EXPECT_EQ(m->getFlag(), FLAG_CASTLING) << word;
    }
    // Small letters, a mix of letter and zero, a missing hyphen and a surplus part are all
    // refused: the castling words match only as a whole.
    for (const char* word : {"o-o", "O-0", "OO", "0-0-0-0"})
        EXPECT_FALSE(handler->translateToMove(word)) << word;

    // The same word now means the other king's move, since castling words carry no square and
    // depend on the side to move.
    game.getBoard().setPlayWhite(false);
    const auto black = handler->translateToMove("O-O");
    ASSERT_TRUE(black);
    EXPECT_EQ(black->from(), sq("e8"));
    EXPECT_EQ(black->to(), sq("g8"));
}

TEST(TranslateToMoveTest, CastlingThroughCheckIsNotLegal) {
    // The black rook on f8 covers f1: short castling is refused, long castling stands.
    Game game(fromPlacement("4kr2/8/8/8/8/8/8/R3K2R"), true);
    Handler handler(game);
    EXPECT_FALSE(handler->translateToMove("O-O"));
    EXPECT_FALSE(handler->translateToMove("e1g1"));
    EXPECT_TRUE(handler->translateToMove("O-O-O"));
}

TEST(TranslateToMoveTest, EveryPromotionLetterMakesTheSameQueenPromotion) {
    Game game(fromPlacement("7k/4P3/8/8/8/8/8/K7"), true);
    Handler handler(game);
    const auto queen = handler->translateToMove("e7e8q");
    ASSERT_TRUE(queen);
    EXPECT_EQ(queen->getFlag(), FLAG_PROMOTION);
    // Another letter, no letter and a letter that names no piece: the fifth character never
    // selects the piece, so "e7e8n" yields a queen as well.
    for (const char* word : {"e7e8n", "e7e8r", "e7e8", "e7e8x"}) {
        const auto m = handler->translateToMove(word);
        ASSERT_TRUE(m) << word;
        EXPECT_EQ(*m, *queen) << word;
    }
}

TEST(TranslateToMoveTest, AMoveThatLeavesTheKingInCheckIsRefusedAndTheBoardKept) {
    // The bishop on e2 is pinned by the rook on e8.
    Game game(fromPlacement("4r1k1/8/8/8/8/8/4B3/4K3"), true);
    Handler handler(game);
    // Compared again after one refused and one accepted word, so neither outcome may leave a trace
    // on the board.
    const std::string before = game.getBoard().positionToString();
    EXPECT_FALSE(handler->translateToMove("e2d3"));
    EXPECT_TRUE(handler->translateToMove("e1d1"));
    EXPECT_EQ(game.getBoard().positionToString(), before);
}

// ---------------------------------------------------------------- reading lines

TEST(NextCommandTest, FirstWordDecidesAndLineEndsOfEveryKind) {
    Game game;
    // The input mixes CR LF, a lone CR, a lone LF and a last line with no end. CR LF must count as
    // one end: were it two, an empty command would turn up between "go" and "usermove".
    Handler handler(game, "  go  \r\nusermove e2e4\rNEW\n\n \t \f\ne2e4 whatever\nmove\nprint");
    EXPECT_EQ(handler->nextCommand(), "go");
    EXPECT_EQ(handler->nextCommand(), "usermove");
    EXPECT_EQ(handler->nextCommand(), "NEW");
    EXPECT_EQ(handler->nextCommand(), "");  // empty line
    EXPECT_EQ(handler->nextCommand(), "");  // blanks only
    // The line was "e2e4 whatever": a first word that is a legal move is reported as "move", and
    // the move itself is fetched with getNextMove().
    EXPECT_EQ(handler->nextCommand(), "move");
    ASSERT_TRUE(handler->getNextMove());
    EXPECT_EQ(handler->getNextMove()->to(), sq("e4"));
    EXPECT_EQ(handler->nextCommand(), "move");  // the word itself is no move
    // The move of the earlier line must be gone by now. "move" alone therefore doesn't prove there
    // is a move to play; a caller has to test getNextMove() as well.
    EXPECT_FALSE(handler->getNextMove());
    EXPECT_EQ(handler->nextCommand(), "print");  // a last line without its end
    EXPECT_THROW(handler->nextCommand(), std::runtime_error);
}

struct LevelCase {
    const char* line;
    int moves;
    // In milliseconds.
    std::int64_t time;
};

// A bare number is minutes and a colon adds seconds: "5" gives 5 * 60 * 1000 = 300000, and "2:30"
// gives 150 * 1000 = 150000. A negative whole number of minutes is taken as it stands, and the
// increment changes neither value.
TEST(NextCommandTest, LevelSetsTheTimeControl) {
    const LevelCase cases[] = {
        {"level 40 5 0", 40, 300000},  {"level 0 2 12", 0, 120000}, {"level 40 0:30 0", 40, 30000},
        {"level 0 2:30 5", 0, 150000}, {"level 1 0 0", 1, 0},       {"level 40 -1 0", 40, -60000},
        {"level 40 5", 40, 300000},  // the increment may be left out
    };
    for (const auto& c : cases) {
        Game game;
        Handler handler(game, std::string(c.line) + "\n");
        EXPECT_EQ(handler->nextCommand(), "level");
        EXPECT_EQ(handler->getNumMovesPerGame(), c.moves) << c.line;
        EXPECT_EQ(handler->getTimeForGame(), c.time) << c.line;
    }
}

// Both values change or neither does: "level 40" has a good count but no time, and the count still
// stays. 3000000000 does not fit a signed 32-bit integer and is refused in either place.
TEST(NextCommandTest, AMalformedLevelLeavesTheTimeControlAsItWas) {
    const char* lines[] = {
        "level",
        "level 40",
        "level x 5 0",
        "level 40 five 0",
        "level 40 1.5 0",
        "level +40 5 0",
        "level 40 :30 0",
        "level 40 1: 0",
        "level 40 1:-5 0",
        "level 40 -1:30 0",
        "level 40 1:30:0",
        "level 3000000000 5",
        "level 40 3000000000",
        "level - 5",
    };
    for (const char* line : lines) {
        Game game;
        Handler handler(game, std::string(line) + "\ngo\n");
        // 7 and 4321 occur in none of the lines above, so even a half-applied command would show.
        handler->setNumMovesPerGame(7);
        handler->setTimeForGame(4321);
        EXPECT_EQ(handler->nextCommand(), "level") << line;
        EXPECT_EQ(handler->getNumMovesPerGame(), 7) << line;
        EXPECT_EQ(handler->getTimeForGame(), 4321) << line;
        EXPECT_EQ(handler->nextCommand(), "go") << line;  // and the reading goes on
    }
}

// ---------------------------------------------------------------- commands in the loop

class CommandLoopTest : public testing::Test {
  protected:
    ScratchDir dir;  // no book here
};

TEST_F(CommandLoopTest, StartUpLinesThenEndOfInputEndsTheLoopWithItsDescription) {
    Game game;
    const auto run = runScript(game, "");
    // These two lines head the output of each script, which is why later tests count from 2.
    ASSERT_EQ(run.out.size(), 2u);
    EXPECT_EQ(run.out[0], "feature myname=\"Varnek0.649\" done=1");
    EXPECT_EQ(run.out[1], "Varnek info: opening open.txt");
    EXPECT_NE(run.err.find("end of standard input"), std::string::npos) << run.err;
}

TEST_F(CommandLoopTest, LinesThatAreNoCommandAndNoLegalMoveGetNoReply) {
    Game game;
    const auto run =
        runScript(game,
                  "e7e5\ne2e5\ne9e4\nNEW\nQuit\nGo\nusermove e2e4\nmove\no-o\n\n   \n"
                  "level 40\nlevel 0 x 0\nxboard\nprotover 2\nforce\ntime 100\notim 100\npost\n"
                  "hard\nrandom\nresult 1-0\n");
    // An accepted "Go" or "usermove e2e4" would have brought an engine move and raised this count.
    // The first word decides, so the legal move behind "usermove" is not played.
    EXPECT_EQ(run.out.size(), 2u);  // the start-up lines only
    EXPECT_EQ(game.getBoard().getMoveNumber(), 0);
    EXPECT_EQ(game.getGameString(), "");
    EXPECT_NE(run.err.find("end of standard input"), std::string::npos);
}

TEST_F(CommandLoopTest, PrintWritesTheBoardDump) {
    Game game;
    const auto run = runScript(game, "print\n");
    const std::vector<std::string> dump = {
        "public static final int[] DEBUG_POSITION = {",
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ",
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ",
        "0, 0, 8, 4, 6, 10, 12, 6, 4, 8, 0, 0, ",
        "0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, ",
        "0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, ",
        "0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, ",
        "0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, ",
        "0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0, ",
        "0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, ",
        "0, 0, 7, 3, 5, 9, 11, 5, 3, 7, 0, 0, ",
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ",
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  }; ",
    };
    ASSERT_EQ(run.out.size(), 2u + dump.size());
    // Skips the two start-up lines.
    EXPECT_EQ(std::vector<std::string>(run.out.begin() + 2, run.out.end()), dump);
}

TEST_F(CommandLoopTest, AnOpponentMoveIsAnsweredAtOnceAndNewStartsOver) {
    Game game;
    // "0:01" leaves 1000 ms for the game, which keeps the two searches short.
    const auto run = runScript(game, "level 0 0:01 0\ne2e4\nnew\nprint\ne2e4\n");
    EXPECT_EQ(linesStartingWith(run.out, "move ").size(), 2u);
    // After "new" the handler works on the game's new board: the dump shows the start
    // position again and e2e4 is legal once more.
    const auto afterNew =
        std::find(run.out.begin(), run.out.end(), "public static final int[] DEBUG_POSITION = {");
    // The iterator is dereferenced next, so a missing dump has to end the test here.
    ASSERT_NE(afterNew, run.out.end());
    // Counted from the heading: two border rows, Black's two ranks and four empty ranks take
    // offsets 1 to 8, so offset 9 is White's pawn rank, with the e-pawn back at home.
    EXPECT_EQ(*(afterNew + 9), "0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, ");
    // Compares addresses, not positions: a handler left on the old board would judge later words
    // against the finished game.
    EXPECT_EQ(&game.getXboard()->getBoard(), &game.getBoard());
    // e2e4 and its answer since "new"; without the reset the count would be 4.
    EXPECT_EQ(game.getBoard().getMoveNumber(), 2);
    EXPECT_TRUE(game.getGameString().starts_with("1. e4 ")) << game.getGameString();
    // The time control outlives "new".
    EXPECT_EQ(game.getXboard()->getTimeForGame(), 1000);
}

// A clock that moves on by `clockStep` at every reading, so a search under a long
// control ends after its first iteration whatever the machine's speed.
std::int64_t clockNow = 0;
// Zero freezes the clock, so that readings no longer change it.
std::int64_t clockStep = 0;
std::int64_t steppingClock() { return clockNow += clockStep; }

TEST_F(CommandLoopTest, NewKeepsTheControlAndRestartsTheStopwatch) {
    // Set before the game is made, as these globals keep whatever an earlier test left in them.
    clockNow = 1000000;
    clockStep = 1000;
    Game game;
    game.getXtimer() = XTimer(&steppingClock);
    const auto run = runScript(game, "level 40 5\ngo\nnew\n");
    ASSERT_EQ(linesStartingWith(run.out, "move ").size(), 1u);
    // From here the getters can be called without moving the clock themselves, which the exact
    // zeros below depend on.
    clockStep = 0;
    EXPECT_EQ(game.getXboard()->getNumMovesPerGame(), 40);
    EXPECT_EQ(game.getXboard()->getTimeForGame(), 300000);
    EXPECT_FALSE(game.varnekPlaysWhite());  // "go" made it White; "new" gives it Black
    // The turn's time is forgotten, and the interval runs from "new" on.
    EXPECT_EQ(game.getXtimer().getTimeTranscurred(), 0);
    EXPECT_EQ(game.getXtimer().getPartialTime(), 0);
    // The clock is moved by hand: the interval since "new" follows it to 5000, while the turn's
    // time stays at 0 because no turn is being measured.
    clockNow += 5000;
    EXPECT_EQ(game.getXtimer().getTimeTranscurred(), 0);
    EXPECT_EQ(game.getXtimer().getPartialTime(), 5000);
}

TEST_F(CommandLoopTest, GoWithBlackToMoveMakesTheEnginePlayBlack) {
    Game game;
    // Turns the start position over to Black without a move, so "go" has to take its side from the
    // board and not from a default.
    game.getBoard().setPlayWhite(false);
    const auto run = runScript(game, "level 0 0:01 0\ngo\n");
    EXPECT_FALSE(game.varnekPlaysWhite());
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(game.getLastMove());
    EXPECT_FALSE(game.getLastMove()->isWhite());
}

TEST_F(CommandLoopTest, QuitEndsTheProcessWithStatusZero) {
    // The block runs in a child process, so quitting does not end the test run. If "quit" were
    // ignored, the script would run on through "print" to its end and the block would finish
    // without exiting, which fails the test.
    EXPECT_EXIT(
        {
            Game game;
            runScript(game, "quit\nprint\n");
        },
        testing::ExitedWithCode(0), "");
}

TEST(SendMoveTest, AQueenMoveThatAnotherQueenAlsoReachesCarriesItsFromSquare) {
    // The queens on d8 and g1 both reach g5 and g8, but only the d8 queen reaches d5. Hence the
    // first and third lines name the starting square and the second does not.
    Game game(fromPlacement("3Q3k/8/8/8/8/8/8/K5Q1"), true);
    Handler handler(game);
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    handler->sendMove(Move(sq("d8"), sq("g5"), WQUEEN));
    handler->sendMove(Move(sq("d8"), sq("d5"), WQUEEN));
    handler->sendMove(Move(sq("g1"), sq("g8"), WQUEEN));
    // Restored before the check, so that a failure report reaches the real console and std::cout
    // does not outlive its buffer.
    std::cout.rdbuf(old);
    EXPECT_EQ(out.str(), "move Qd8g5\nmove Qd5\nmove Qg1g8\n");
}

TEST(SendResultTest, ResultLinesByCode) {
    EXPECT_EQ(XboardProtocol::resultText(STALEMATE), "1/2-1/2 {Stalemate}");
    // The code names the side that was mated, the text the side that won, so the colours are
    // opposite.
    EXPECT_EQ(XboardProtocol::resultText(WHITE_MATED), "0-1 {Black mates}");
    EXPECT_EQ(XboardProtocol::resultText(BLACK_MATED), "1-0 {White mates}");
    EXPECT_EQ(XboardProtocol::resultText(DRAW_BY_REP), "1/2-1/2 {Draw by repetition}");
    // A code without a result line gives empty text instead of an error.
    EXPECT_EQ(XboardProtocol::resultText(0), "");
    EXPECT_EQ(XboardProtocol::resultText(105), "");
}

}  // namespace
}  // namespace varnek
