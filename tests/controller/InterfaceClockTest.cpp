#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../e2e/Harness.h"
#include "Fen.h"
#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "search/Node.h"
#include "util/IValues.h"

namespace varnek {
namespace {

using namespace testing_harness;

// A clock that moves on one millisecond at every reading: a turn's search deepens a
// little and ends after a number of readings that depends on the code alone.
std::int64_t tickNow = 0;
std::int64_t tickingClock() { return ++tickNow; }

// King and pawn against king: few root moves, so the second iteration starts well
// within the limits below and the driver hands the search its limit.
constexpr const char* FEW_MOVES = "4k3/8/8/8/8/8/4P3/4K3";

struct ClockCase {
    const char* name;
    const char* lines;  // between "level 40 0:02 0" and "go"
    std::int64_t limit;
    std::int64_t hardDeadline;
};

// 40 moves in 2 s, the engine White on its first move: 2000 / 40 = 50 ms, and the hard
// deadline 40 ms short of the clock. A "time" below the engine's own count lowers both.
TEST(InterfaceClockTest, TimeCapsTheClockOfTheNextMove) {
    const ClockCase cases[] = {
        {"no time", "", 50, 1960},
        {"time below the count", "time 100\notim 5\n", 25, 960},
        {"time above the count", "time 300\n", 50, 1960},
        {"the last time holds", "time 300\ntime 100\n", 25, 960},
        {"negative", "time -100\n", 50, 1960},
        {"not a number", "time 1e3\ntime 12.5\ntime\n", 50, 1960},
        {"too large", "time 99999999999\n", 50, 1960},
        {"a malformed time after a good one", "time 100\ntime x\n", 25, 960},
        {"forgotten at new", "time 100\nnew\nlevel 40 0:02 0\n", 50, 1960},
        {"otim alone", "otim 100\n", 50, 1960},
    };
    for (const auto& c : cases) {
        ScratchDir dir;  // no book here: every turn searches
        tickNow = 0;
        Game game(fromPlacement(FEW_MOVES), true);
        game.getXtimer() = XTimer(&tickingClock);
        const auto run = runScript(game, std::string("level 40 0:02 0\n") + c.lines + "go\n");
        EXPECT_EQ(linesStartingWith(run.out, "move ").size(), 1u) << c.name;
        EXPECT_EQ(game.getNode().getLimitTime(), c.limit) << c.name;
        EXPECT_EQ(game.getNode().getHardDeadline(), c.hardDeadline) << c.name;
        EXPECT_FALSE(game.getNode().isStopped()) << c.name;
        // "time" and "otim" get no reply.
        EXPECT_TRUE(linesStartingWith(run.out, "time").empty()) << c.name;
        EXPECT_TRUE(run.err.find("end of standard input") != std::string::npos) << c.name;
    }
}

TEST(InterfaceClockTest, TheLagOfTheLastTimeCarriesToLaterMoves) {
    // Told 1000 ms where its own count said 2000, the engine takes its clock as 1000 ms
    // short on its next move too, though no "time" came before it; "new" then forgets it.
    ScratchDir dir;
    tickNow = 0;
    Game game(fromPlacement(FEW_MOVES), true);
    game.getXtimer() = XTimer(&tickingClock);
    runScript(game, "level 40 0:02 0\ntime 100\ngo\ne8d8\n");
    ASSERT_EQ(game.getBoard().getMoveNumber(), 3);
    const std::int64_t hard = game.getNode().getHardDeadline();
    EXPECT_LT(hard, 960);
    EXPECT_GT(hard, 0);
}

// A clock that stands still until the game's search has counted the given number of
// stand-pat evaluations in one root search, then jumps an hour on and stays there.
Game* watchedGame = nullptr;
int jumpAtNodes = 0;
bool jumped = false;
std::int64_t jumpingClock() {
    if (!jumped && watchedGame != nullptr && watchedGame->getNode().getNodes() >= jumpAtNodes)
        jumped = true;
    return jumped ? 3600000 : 0;
}

std::vector<std::string> thinkingLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') found.push_back(line);
    return found;
}

TEST(InterfaceClockTest, TheHardDeadlineStopsASearchWhoseTimeCheckFallsLate) {
    // In this middle game the fourth iteration passes 50000 evaluations where no check
    // of the limit falls: the limit alone stops it only at 73564. The hard deadline stops
    // it within one check interval, and the move played is the root move of the last
    // line the search accepted, whose own search had ended (here the best move of the
    // third iteration, searched first in the fourth).
    ScratchDir dir;
    Game game;
    game.setBoard(boardFromFen("r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 10"));
    jumped = false;
    jumpAtNodes = 50000;
    watchedGame = &game;
    game.getXtimer() = XTimer(&jumpingClock);
    const auto run = runScript(game, "level 40 5 0\ngo\n");
    watchedGame = nullptr;

    const Node& node = game.getNode();
    EXPECT_TRUE(node.isStopped());
    EXPECT_GE(node.getNodes(), jumpAtNodes);
    EXPECT_LE(node.getNodes(), jumpAtNodes + HARD_CHECK_NODES);
    const auto thinking = thinkingLines(run.out);
    ASSERT_FALSE(thinking.empty());
    const auto moves = linesStartingWith(run.out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_TRUE(game.getLastMove());
    // The thinking line's text ends with the root move first: "D S T N move ...".
    const std::string last = thinking.back();
    std::vector<std::string> words;
    for (std::size_t i = 0, j; i < last.size(); i = j + 1) {
        j = last.find(' ', i);
        if (j == std::string::npos) j = last.size();
        if (j > i) words.push_back(last.substr(i, j - i));
    }
    ASSERT_GE(words.size(), 5u);
    EXPECT_EQ(words[0], "4");
    EXPECT_EQ(game.getGameString(), "1. " + words[4] + " ");
    // The move was played on the board, White's, and the game goes on from it.
    EXPECT_TRUE(game.getLastMove()->isWhite());
    EXPECT_EQ(game.getBoard().getMoveNumber(), 1);
    EXPECT_FALSE(game.getBoard().isPlayWhite());
}

}  // namespace
}  // namespace varnek
