#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    std::int64_t limit;  // -1: not checked
    std::int64_t hardDeadline;
};

// 40 moves in 2 s, the engine White on its first move: 2000 / 40 = 50 ms, and the hard
// deadline 100 ms short of the clock. A "time" below the engine's own count lowers both.
TEST(InterfaceClockTest, TimeCapsTheClockOfTheNextMove) {
    const ClockCase cases[] = {
        {"no time", "", 50, 1900},
        {"time below the count", "time 100\notim 5\n", 25, 900},
        {"time above the count", "time 300\n", 50, 1900},
        {"the last time holds", "time 300\ntime 100\n", 25, 900},
        {"negative", "time -100\n", 50, 1900},
        {"not a number", "time 1e3\ntime 12.5\ntime\n", 50, 1900},
        {"too large", "time 99999999999\n", 50, 1900},
        {"a malformed time after a good one", "time 100\ntime x\n", 25, 900},
        {"forgotten at new", "time 100\nnew\nlevel 40 0:02 0\n", 50, 1900},
        {"otim alone", "otim 100\n", 50, 1900},
        // 150 ms: the hard deadline keeps half the clock, and the limit of 3 ms lets no
        // second iteration start (the limit is not checked).
        {"a small clock", "time 15\n", -1, 75},
    };
    for (const auto& c : cases) {
        ScratchDir dir;  // no book here: every turn searches
        tickNow = 0;
        Game game(fromPlacement(FEW_MOVES), true);
        game.getXtimer() = XTimer(&tickingClock);
        const auto run = runScript(game, std::string("level 40 0:02 0\n") + c.lines + "go\n");
        EXPECT_EQ(linesStartingWith(run.out, "move ").size(), 1u) << c.name;
        if (c.limit >= 0) {
            EXPECT_EQ(game.getNode().getLimitTime(), c.limit) << c.name;
        }
        EXPECT_EQ(game.getNode().getHardDeadline(), c.hardDeadline) << c.name;
        EXPECT_FALSE(game.getNode().isStopped()) << c.name;
        // "time" and "otim" get no reply.
        EXPECT_TRUE(linesStartingWith(run.out, "time").empty()) << c.name;
        EXPECT_TRUE(run.err.find("end of standard input") != std::string::npos) << c.name;
    }
}

TEST(InterfaceClockTest, TheLagOfTheLastTimeCarriesToLaterMoves) {
    // Told 1000 ms where its own count said 2000, the engine takes its clock as 1000 ms
    // short on its next move too, though no "time" came before it.
    ScratchDir dir;
    tickNow = 0;
    Game game(fromPlacement(FEW_MOVES), true);
    game.getXtimer() = XTimer(&tickingClock);
    runScript(game, "level 40 0:02 0\ntime 100\ngo\ne8d8\n");
    ASSERT_EQ(game.getBoard().getMoveNumber(), 3);
    const std::int64_t hard = game.getNode().getHardDeadline();
    EXPECT_LT(hard, 900);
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

struct StopCase {
    const char* name;
    int jumpAt;
    int stoppedDepth;
    const char* dropped;  // the root move of the last line of the stopped iteration
};

// The first word of a thinking line ("D S T N line"), its depth, and its root move.
std::pair<int, std::string> depthAndRootMove(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t i = 0, j; i < line.size(); i = j + 1) {
        j = line.find(' ', i);
        if (j == std::string::npos) j = line.size();
        if (j > i) words.push_back(line.substr(i, j - i));
    }
    if (words.size() < 5) return {0, ""};
    return {std::stoi(words[0]), words[4]};
}

// In this middle game the fourth iteration passes 50000 evaluations where no check of
// the limit falls: the limit alone stops it only at 73564. The hard deadline stops
// the search within one check interval, at every depth, and the iteration under way is
// dropped: the move played is the best of the last iteration that ran to its end, even
// where the stopped one had already taken another root move (g3 at depth 2).
TEST(InterfaceClockTest, TheHardDeadlineStopsASearchWhoseTimeCheckFallsLate) {
    const StopCase cases[] = {
        {"inside the fourth iteration", 50000, 4, "Bf4"},
        {"after a new root move of the second", 500, 2, "g3"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        Game game;
        game.setBoard(
            boardFromFen("r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 10"));
        jumped = false;
        jumpAtNodes = c.jumpAt;
        watchedGame = &game;
        game.getXtimer() = XTimer(&jumpingClock);
        const auto run = runScript(game, "level 40 5 0\ngo\n");
        watchedGame = nullptr;

        const Node& node = game.getNode();
        EXPECT_TRUE(node.isStopped()) << c.name;
        EXPECT_EQ(node.getRootDepth(), c.stoppedDepth) << c.name;
        EXPECT_GE(node.getNodes(), c.jumpAt) << c.name;
        EXPECT_LE(node.getNodes(), c.jumpAt + HARD_CHECK_NODES) << c.name;
        std::string completedBest;
        std::string stoppedLast;
        for (const auto& line : thinkingLines(run.out)) {
            const auto [depth, root] = depthAndRootMove(line);
            if (depth == c.stoppedDepth - 1) completedBest = root;
            if (depth == c.stoppedDepth) stoppedLast = root;
        }
        EXPECT_EQ(stoppedLast, c.dropped) << c.name;
        ASSERT_FALSE(completedBest.empty()) << c.name;
        ASSERT_EQ(linesStartingWith(run.out, "move ").size(), 1u) << c.name;
        // The move was played on the board, and the game's line is the one it came from.
        EXPECT_EQ(game.getGameString(), "1. " + completedBest + " ") << c.name;
        ASSERT_TRUE(game.getLastMove());
        EXPECT_TRUE(game.getLastMove()->isWhite());
        EXPECT_FALSE(game.getBoard().isPlayWhite());
        const auto& line = game.getHistory();
        ASSERT_GT(line->size(), 0);
        EXPECT_EQ(line->get(line->size() - 1), *game.getLastMove()) << c.name;
        EXPECT_EQ(game.getBoard().getHistory(), line) << c.name;
    }
}

}  // namespace
}  // namespace varnek
