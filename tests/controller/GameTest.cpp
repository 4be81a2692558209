#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "../e2e/Harness.h"
#include "controller/Game.h"
#include "search/Node.h"
#include "controller/XTimer.h"
#include "controller/XboardProtocol.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {
namespace {

using namespace testing_harness;

// ---------------------------------------------------------------- time allocation

struct TimeCase {
    int movesPerControl;
    std::int64_t base;
    std::int64_t used;
    int whiteMoves;
    std::int64_t limit;
};

TEST(AllocateTimeTest, ExpectedMovesTable) {
    const TimeCase cases[] = {
        {0, 180000, 0, 0, 4500},          // 180000 / 40
        {0, 180000, 0, 1, 4615},          // 180000 / 39
        {0, 31000, 0, 9, 1000},           // divisor 31
        {0, 26000, 0, 10, 1000},          // 36 - 10: the table steps down
        {0, 16000, 0, 20, 1000},          // 36 - 20
        {0, 18000, 0, 21, 666},           // 48 - 21 = 27
        {0, 18000, 0, 30, 1000},          // 48 - 30
        // On both sides of each later step the divisors are 18 and 27 (18 and 29 at 80),
        // so a step moved by one either way changes the result.
        {0, 54000, 0, 31, 2000},          // 58 - 31
        {0, 18000, 0, 40, 1000},          // 58 - 40
        {0, 54000, 0, 41, 2000},          // 68 - 41
        {0, 54000, 0, 50, 3000},          // 68 - 50
        {0, 54000, 0, 51, 2000},          // 78 - 51
        {0, 54000, 0, 60, 3000},          // 78 - 60
        {0, 54000, 0, 61, 2000},          // 88 - 61
        {0, 54000, 0, 70, 3000},          // 88 - 70
        {0, 54000, 0, 71, 2000},          // 98 - 71
        {0, 18000, 0, 80, 1000},          // 98 - 80
        {0, 58000, 0, 81, 2000},          // 110 - 81
        {0, 180000, 100000, 109, 80000},  // divisor 1: all that is left
        {0, 40000, 0, 110, 1000},         // 150 - 110
        {0, 40000, 0, 149, 40000},        // 150 - 149
        {0, 40000, 0, 150, 1000},         // the table's length reached: 40
        {0, 40000, 0, 400, 1000},
        {0, 180000, 200000, 0, -500},  // base time used up: nothing left
        {0, 180000, 180100, 0, -2},    // -100 / 40 truncates toward zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::allocateTime(c.movesPerControl, c.base, c.used, c.whiteMoves), c.limit)
            << "n = " << c.whiteMoves << ", used = " << c.used;
    }
}

TEST(AllocateTimeTest, AControlRepeatsEveryMovesPerControl) {
    const TimeCase cases[] = {
        {40, 300000, 30000, 10, 9000},  // (300000 - 30000) / 30
        {40, 300000, 0, 0, 7500},
        {40, 300000, 290000, 39, 10000},  // the last move of the first period
        {40, 300000, 300000, 40, 7500},   // a new period: the base time again, 40 moves
        {40, 300000, 320000, 45, 8000},   // (600000 - 320000) / 35
        {40, 300000, 600000, 80, 7500},   // third period
        {1, 5000, 12000, 3, 8000},        // one move per control: (4 * 5000 - 12000) / 1
        {-5, 180000, 0, 0, 4500},         // a count below 1 is no count: the table
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::allocateTime(c.movesPerControl, c.base, c.used, c.whiteMoves), c.limit)
            << "M = " << c.movesPerControl << ", n = " << c.whiteMoves;
    }
}

TEST(AllocateTimeTest, PlayingBlackThePeriodFollowsTheEnginesOwnMoves) {
    // Black's k-th move comes after White's k-th: n = k, with k - 1 moves of its own made.
    const TimeCase cases[] = {
        {40, 300000, 0, 1, 7500},         // Black's first move: 40 moves to make
        {40, 300000, 30000, 11, 9000},    // (300000 - 30000) / 30
        {40, 300000, 290000, 40, 10000},  // Black's 40th move ends the first period
        {40, 300000, 300000, 41, 7500},   // its 41st opens the second
        {0, 180000, 0, 1, 4615},          // the table still reads White's moves
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::allocateTime(c.movesPerControl, c.base, c.used, c.whiteMoves, false),
                  c.limit)
            << "M = " << c.movesPerControl << ", n = " << c.whiteMoves;
    }
}

TEST(AllocateTimeTest, OnlyThePeriodsLastMoveKeepsAReserveOnTheClock) {
    struct LimitCase {
        int movesPerControl;
        std::int64_t base;
        std::int64_t used;
        int whiteMoves;
        bool engineWhite;
        std::int64_t limit;
    };
    // A period's last move takes half of what the clock holds beyond 50 ms and 2 ms for
    // each move made before it in the game: the engine's count and the interface's clock
    // part over the whole game, not over one period.
    const LimitCase cases[] = {
        {0, 180000, 0, 0, true, 4500},  // far from the end: the allocation
        {40, 300000, 30000, 10, true, 9000},
        {40, 20000, 19000, 38, true, 500},    // two moves left: half of what is left
        {40, 20000, 19500, 39, true, 186},    // the last move: (500 - (50 + 2 * 39)) / 2
        {40, 20000, 19500, 40, false, 186},   // the same for Black's 40th move
        {40, 20000, 19900, 39, true, -14},    // (100 - 128) / 2: the first iteration only
        {40, 20000, 20000, 40, true, 500},    // a new period: 20000 / 40
        {40, 20000, 39500, 79, true, 146},    // the second period's last: (500 - 208) / 2
        {40, 20000, 39500, 80, false, 146},
        {0, 180000, 100000, 109, true, 39866},  // divisor 1: (80000 - (50 + 2 * 109)) / 2
        {0, 40000, 0, 149, true, 19826},        // (40000 - (50 + 2 * 149)) / 2
        {0, 40000, 0, 150, true, 1000},         // past the table: 40 moves, the allocation
        {1, 5000, 12000, 3, true, 3972},        // every move ends a period of one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Game::limitForMove(c.movesPerControl, c.base, c.used, c.whiteMoves,
                                     c.engineWhite),
                  c.limit)
            << "M = " << c.movesPerControl << ", n = " << c.whiteMoves
            << (c.engineWhite ? " (White)" : " (Black)");
    }
}

// ---------------------------------------------------------------- bookkeeping

// The legal move between two named squares.
Move legal(Game& game, std::string_view from, std::string_view to) {
    Board& board = game.getBoard();
    for (const Move& m : board.genMovesFor(board.pieceAt(sq(from)), sq(from))) {
        if (m.from() == sq(from) && m.to() == sq(to)) return m;
    }
    ADD_FAILURE() << from << to << " is no move";
    return {};
}

int realGameKeys(Game& game) { return game.getBoard().getHashTable().getRealGameIndex(); }

TEST(GameBookkeepingTest, GameStringCountersAndRepetitionList) {
    Game game;
    game.doMove(legal(game, "e2", "e4"));
    EXPECT_EQ(game.getGameString(), "1. e4 ");
    EXPECT_EQ(game.getMoveNumber(), 1);  // the engine plays Black: White's move counts
    EXPECT_EQ(game.getPgnMoveNumber(), 1);
    EXPECT_EQ(realGameKeys(game), 1);  // a pawn move renews the list
    ASSERT_TRUE(game.getLastMove());
    EXPECT_EQ(game.getLastMove()->to(), sq("e4"));

    game.doMove(legal(game, "g8", "f6"));
    EXPECT_EQ(realGameKeys(game), 2);
    game.doMove(legal(game, "b1", "c3"));
    game.doMove(legal(game, "f6", "e4"));  // a capture renews the list
    EXPECT_EQ(realGameKeys(game), 1);
    game.doMove(legal(game, "c3", "e4"));
    game.doMove(legal(game, "b8", "c6"));
    EXPECT_EQ(game.getGameString(), "1. e4 Nf6 2. Nc3 Nxe4 3. Nxe4 Nc6 ");
    EXPECT_EQ(game.getPgnMoveNumber(), 3);
}

TEST(GameBookkeepingTest, TheGameStringNamesTheFileOfAnAmbiguousKnight) {
    Game game(fromPlacement("4k3/8/8/8/8/5N2/8/1N2K3"), true);
    game.doMove(legal(game, "b1", "d2"));
    EXPECT_EQ(game.getGameString(), "1. Nbd2 ");
}

TEST(GameBookkeepingTest, RookFlagsFollowRooksLeavingTheirCorners) {
    Game game(fromPlacement("r3k2r/8/8/8/8/8/8/R3K2R"), true);
    Board& board = game.getBoard();
    game.doMove(legal(game, "h1", "h2"));
    EXPECT_TRUE(board.whiteShortRookMoved);
    EXPECT_FALSE(board.whiteLongRookMoved);
    game.doMove(legal(game, "e8", "g8"));  // castling moves the rook, but is a king move
    EXPECT_FALSE(board.blackShortRookMoved);
    EXPECT_FALSE(board.blackLongRookMoved);
    game.doMove(legal(game, "h2", "h3"));  // on from h2: nothing more
    EXPECT_FALSE(board.whiteLongRookMoved);
    game.doMove(legal(game, "a8", "a1"));  // a rook taken in its corner sets nothing
    EXPECT_TRUE(board.blackLongRookMoved);
    EXPECT_FALSE(board.whiteLongRookMoved);
}

// ---------------------------------------------------------------- the engine's turn

// The depth of every thinking line, in order.
std::vector<int> thinkingDepths(const std::vector<std::string>& lines) {
    std::vector<int> depths;
    for (const auto& line : lines) {
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            depths.push_back(std::stoi(line));
    }
    return depths;
}

class EngineTurnTest : public testing::Test {
  protected:
    ScratchDir dir;
    static constexpr const char* fast = "level 0 0:01 0\n";
};

TEST_F(EngineTurnTest, ReplyAsBlackKeepsTheCountsOfWhiteMoves) {
    Game game;
    const auto run = runScript(game, std::string(fast) + "e2e4\n");
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(game.getMoveNumber(), 1);
    EXPECT_EQ(game.getPgnMoveNumber(), 1);
    EXPECT_EQ(game.getBoard().getMoveNumber(), 2);
    EXPECT_TRUE(std::regex_match(game.getGameString(), std::regex("1\\. e4 [A-Za-z][a-z0-9]+ ")))
        << game.getGameString();
    ASSERT_TRUE(game.getLastMove());
    EXPECT_FALSE(game.getLastMove()->isWhite());
    EXPECT_FALSE(game.isOnBook());  // no book here: the first search leaves it
    // The stopwatch ran for the turn only.
    EXPECT_GE(game.getXtimer().getTimeTranscurred(), 0);
}

TEST_F(EngineTurnTest, GoAtTheStartMakesTheEnginePlayWhite) {
    Game game;
    const auto run = runScript(game, std::string(fast) + "go\n");
    ASSERT_EQ(linesStartingWith(run.out, "move ").size(), 1u);
    EXPECT_TRUE(game.varnekPlaysWhite());
    EXPECT_EQ(game.getMoveNumber(), 1);
    EXPECT_EQ(game.getPgnMoveNumber(), 1);
    ASSERT_TRUE(game.getLastMove());
    EXPECT_TRUE(game.getLastMove()->isWhite());
}

struct NoMoveCase {
    const char* placement;
    bool whiteToMove;
    const char* result;
};

TEST_F(EngineTurnTest, WithoutALegalMoveOnlyTheResultLineIsSent) {
    const NoMoveCase cases[] = {
        {"7k/8/8/8/8/8/5PPP/r5K1", true, "0-1 {Black mates}"},
        {"R5k1/5ppp/8/8/8/8/8/6K1", false, "1-0 {White mates}"},
        {"7k/5Q2/6K1/8/8/8/8/8", false, "1/2-1/2 {Stalemate}"},
    };
    for (const auto& c : cases) {
        Game game(fromPlacement(c.placement), true);
        game.getBoard().setPlayWhite(c.whiteToMove);
        const std::string before = game.getBoard().positionToString();
        const auto run = runScript(game, std::string(fast) + "go\ngo\n");
        const std::vector<std::string> expected = {c.result, c.result};
        EXPECT_EQ(std::vector<std::string>(run.out.begin() + 2, run.out.end()), expected)
            << c.placement;
        EXPECT_EQ(game.getBoard().positionToString(), before);
        EXPECT_EQ(game.getBoard().getMoveNumber(), 0);
        EXPECT_EQ(game.getGameString(), "");
        EXPECT_FALSE(game.getLastMove());
        EXPECT_EQ(game.getMoveNumber(), 0);
    }
}

TEST_F(EngineTurnTest, AMateInOneIsPlayedWithTheMateLineAndTheResultComesOnTheNextTurn) {
    Game game(fromPlacement("6k1/5ppp/8/8/8/8/8/R5K1"), true);
    const auto run = runScript(game, std::string(fast) + "go\ngo\n");
    // The first iteration scores the mate 99999 and sets no result code, so the move
    // line comes alone; the position is then over and the next turn says so.
    const std::vector<std::string> tail(run.out.end() - 3, run.out.end());
    const std::vector<std::string> expected = {"Varnek info: mate in 0", "move Ra1a8",
                                               "1-0 {White mates}"};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(game.getGameString(), "1. Ra8 ");
}

TEST_F(EngineTurnTest, AMateSeenTooSoonByTheCheckSearchIsNotClaimed) {
    // At depth 2 the check search scores a longer mate as if it came at once, so the
    // search reports a mated side after a move that does not mate.
    Game game(fromPlacement("N2QK3/7P/2Q5/8/8/7k/2B5/8"), true);
    const auto run = runScript(game, std::string(fast) + "go\n");
    ASSERT_EQ(linesStartingWith(run.out, "move ").size(), 1u);
    EXPECT_NE(game.getNode().getFinalResult(), 0);
    EXPECT_TRUE(linesStartingWith(run.out, "1-0").empty());
    MoveArray moves;
    Board& board = game.getBoard();
    const int n = board.genPseudoLegalMoves(moves);
    bool blackCanMove = false;
    for (int i = 0; i < n && !blackCanMove; ++i) {
        const int ep = board.getEnPassant();
        board.doMove(moves[i]);
        blackCanMove = !board.isInCheck(false);
        board.undoMove(moves[i]);
        board.setEnPassant(ep);
    }
    EXPECT_TRUE(blackCanMove);
}

TEST_F(EngineTurnTest, AForcedMoveIsPlayedAfterTheFirstIteration) {
    // The black rook holds the second rank: Kh1-g1 is the one legal move.
    Game game(fromPlacement("k7/8/8/8/8/8/r7/7K"), true);
    const auto run = runScript(game, "go\n");  // the default time control: seconds to spare
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    const auto depths = thinkingDepths(run.out);
    EXPECT_FALSE(depths.empty());
    EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](int d) { return d == 1; }));
}

TEST_F(EngineTurnTest, TheFirstIterationRunsEvenWithNoTimeLeft) {
    Game game;
    const auto run = runScript(game, "level 0 0 0\ne2e4\nd2d4\n");
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 2u);
    const auto depths = thinkingDepths(run.out);
    EXPECT_FALSE(depths.empty());
    EXPECT_TRUE(std::all_of(depths.begin(), depths.end(), [](int d) { return d == 1; }));
    EXPECT_EQ(game.getBoard().getMoveNumber(), 4);
}

TEST_F(EngineTurnTest, WhenNoRootMoveIsAcceptedTheFirstLegalMoveIsPlayed) {
    // White is in check and every legal move lets Black mate by a capture: the first
    // iteration scores each -99999 and accepts none, and no time is left for more.
    Game game(fromPlacement("8/8/1b6/N7/7n/Q1q5/2kq4/K7"), true);
    MoveArray moves;
    Board& board = game.getBoard();
    const int count = board.genPseudoLegalMoves(moves);
    std::optional<Move> firstLegal;
    for (int i = 0; i < count && !firstLegal; ++i) {
        board.doMove(moves[i]);
        if (!board.isInCheck(WHITE)) firstLegal = moves[i];
        board.undoMove(moves[i]);
    }
    ASSERT_TRUE(firstLegal);
    const std::string expected = "move " + Screen::moveLineText(*firstLegal, board);

    const auto run = runScript(game, "level 0 0 0\ngo\n");
    EXPECT_TRUE(thinkingDepths(run.out).empty());  // nothing was accepted
    const auto played = linesStartingWith(run.out, "move ");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], expected);
    ASSERT_TRUE(game.getLastMove());
    EXPECT_EQ(*game.getLastMove(), *firstLegal);
}

TEST_F(EngineTurnTest, TheEndGameIsLatchedOnTheBoard) {
    Game game(fromPlacement("4k3/8/8/8/8/8/4P3/4K3"), true);
    game.getBoard().setMoveNumber(30);  // past the opening's 24 plies
    runScript(game, std::string(fast) + "go\n");
    EXPECT_TRUE(game.getBoard().isEndGame());
}

// ---------------------------------------------------------------- the book in the turn

TEST_F(EngineTurnTest, BookMovesAreTakenWhileTheGameFollowsARecord) {
    dir.write("open.txt", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n");
    Game game;
    const auto run = runScript(game, std::string(fast) + "go\ne7e5\nb8c6\nh7h6\n");
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0], "move e4");
    EXPECT_EQ(moves[1], "move Ng1f3");
    EXPECT_EQ(moves[2], "move Bb5");
    // 3... h6 leaves the record: the engine searches and the book is left.
    EXPECT_FALSE(game.isOnBook());
    EXPECT_TRUE(game.getGameString().starts_with("1. e4 e5 2. Nf3 Nc6 3. Bb5 h6 4. "));
}

TEST_F(EngineTurnTest, ABookMoveIsPlayedOnlyWhenLegalAndThenAsGenerated) {
    // 3. exd6 is an en-passant capture: played as the generator makes it, it takes
    // the pawn on d5.
    dir.write("open.txt", "1. e4 a6 2. e5 d5 3. exd6 *\n");
    Game game;
    runScript(game, std::string(fast) + "go\na7a6\nd7d5\n");
    EXPECT_TRUE(game.getGameString().starts_with("1. e4 a6 2. e5 d5 3. exd6 "))
        << game.getGameString();
    EXPECT_EQ(game.getBoard().pieceAt(sq("d5")), EMPTY);
    EXPECT_EQ(game.getBoard().pieceAt(sq("d6")), WPAWN);
}

TEST_F(EngineTurnTest, AnIllegalBookMoveIsNoBookMove) {
    // The king cannot go to e2 in the start position: the engine searches instead.
    dir.write("open.txt", "1. Ke2 e5 *\n");
    Game game;
    const auto run = runScript(game, std::string(fast) + "go\n");
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NE(moves[0], "move Ke2");
    EXPECT_FALSE(game.isOnBook());
    EXPECT_EQ(game.getBoard().pieceAt(sq("e1")), WKING);
}

TEST_F(EngineTurnTest, NewStartsTheBookAgainOnTheNewBoard) {
    dir.write("open.txt", "1. d4 d5 2. c4 e6 *\n");
    Game game;
    const auto run = runScript(game, std::string(fast) + "go\nd7d5\nh7h6\nnew\ngo\nd7d5\n");
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[0], "move d4");
    EXPECT_EQ(moves[1], "move c4");
    EXPECT_EQ(moves[3], "move d4");
    EXPECT_EQ(moves[4], "move c4");
    EXPECT_EQ(game.getGameString(), "1. d4 d5 2. c4 ");
    EXPECT_TRUE(game.isOnBook());
    EXPECT_EQ(game.getMoveNumber(), 2);
}

// ---------------------------------------------------------------- perft

TEST(GamePerftTest, PrintsTheCountAndARateEvenWithinAMillisecond) {
    Game game;
    testing::internal::CaptureStdout();
    game.perft(1);
    game.perft(3);
    const auto lines = splitLines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("Perft at 1 Nodes = 20 in [0-9]+ ms\\.")))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("nodes per sec = [0-9]+"))) << lines[1];
    // The node count is not reset between runs.
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("Perft at 3 Nodes = 8922 in [0-9]+ ms\\.")))
        << lines[2];
}

}  // namespace
}  // namespace varnek
