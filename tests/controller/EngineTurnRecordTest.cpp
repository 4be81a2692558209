#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../e2e/Harness.h"
#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "search/Node.h"
#include "util/IValues.h"

namespace varnek {
namespace {

using namespace testing_harness;

// A stopwatch clock that moves on by clockStep at every reading and keeps the first and
// the last reading since markClock, so a test knows what a turn measured.
std::int64_t clockNow = 0;
std::int64_t clockStep = 1;
std::int64_t firstReading = -1;
std::int64_t lastReading = -1;
std::int64_t steppingClock() {
    clockNow += clockStep;
    if (firstReading < 0) firstReading = clockNow;
    lastReading = clockNow;
    return clockNow;
}
void markClock() { firstReading = lastReading = -1; }

// A game in the scratch directory (no book unless a test writes one) on the stepping
// clock.
class EngineTurnRecordTest : public testing::Test {
  protected:
    void useSteppingClock(Game& game, std::int64_t step) {
        clockNow = 1000000;
        clockStep = step;
        game.getXtimer() = XTimer(&steppingClock);
        markClock();
    }
    ScratchDir dir;
};

// The legal move between two named squares.
Move legal(Game& game, std::string_view from, std::string_view to) {
    Board& board = game.getBoard();
    for (const Move& m : board.genMovesFor(board.pieceAt(sq(from)), sq(from))) {
        if (m.to() == sq(to)) return m;
    }
    ADD_FAILURE() << from << to << " is no move";
    return {};
}

unsigned rooksMoved(const Board& b) {
    return (b.whiteShortRookMoved ? HashTable::RIGHT_SHORT_WHITE : 0u) |
           (b.whiteLongRookMoved ? HashTable::RIGHT_LONG_WHITE : 0u) |
           (b.blackShortRookMoved ? HashTable::RIGHT_SHORT_BLACK : 0u) |
           (b.blackLongRookMoved ? HashTable::RIGHT_LONG_BLACK : 0u);
}

// ---------------------------------------------------------------- the engine's own move

struct OwnMoveCase {
    const char* name;
    const char* placement;  // White to move
    const char* script;     // "go", or the opponent's move the engine answers as Black
    const char* from;       // the engine's move, the only sensible one
    const char* to;
    const char* moveLine;
    const char* gameString;
    int whiteMoves;   // the game's moveNumber after the turn
    int plies;        // the board's ply counter after the turn
    bool renewsList;  // a pawn move or a capture
    int keysAfter;    // real-game keys after the turn, one stored before the script
    unsigned rooksMovedAfter;
};

TEST_F(EngineTurnRecordTest, TheEnginesOwnMoveIsRecordedLikeAnyOther) {
    const OwnMoveCase cases[] = {
        // Kh1-g1 is the one legal move: a quiet piece move appends its key.
        {"WhiteForcedKingMove", "k7/8/8/8/8/8/r7/7K", "go", "h1", "g1", "move Kg1", "1. Kg1 ", 1, 1,
         false, 2, 0},
        // Rh8 mates: the rook leaves its short corner.
        {"WhiteRookLeavesItsCorner", "k7/pp6/8/8/8/8/8/4K2R", "go", "h1", "h8", "move Rh1h8",
         "1. Rh8 ", 1, 1, false, 2, HashTable::RIGHT_SHORT_WHITE},
        // The king is boxed in: a5-a6 is the one legal move.
        {"WhiteForcedPawnMove", "8/8/8/P7/8/5k1n/7P/7K", "go", "a5", "a6", "move a6", "1. a6 ", 1,
         1, true, 1, 0},
        // In check from the rook, the king can only take it.
        {"WhiteForcedCapture", "k7/8/3b4/8/8/8/8/6rK", "go", "h1", "g1", "move Kxg1", "1. Kxg1 ", 1,
         1, true, 1, 0},
        // After Kh1, Ra1 mates: the rook leaves its long corner.
        {"BlackRookLeavesItsCorner", "r5k1/8/8/8/8/8/5PPP/6K1", "g1h1", "a8", "a1", "move Ra8a1",
         "1. Kh1 Ra1 ", 1, 2, false, 3, HashTable::RIGHT_LONG_BLACK},
        // After Kf7 the black king is boxed in: a4-a3 is the one legal move.
        {"BlackForcedPawnMove", "7k/7p/4K2N/8/p7/8/8/8", "e6f7", "a4", "a3", "move a3",
         "1. Kf7 a3 ", 1, 2, true, 1, 0},
        // Rg8+ leaves the king only the capture.
        {"BlackForcedCapture", "7k/8/8/8/8/3B4/8/K5R1", "g1g8", "h8", "g8", "move Kxg8",
         "1. Rg8 Kxg8 ", 1, 2, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(fromPlacement(c.placement), true);
        useSteppingClock(game, 7);
        HashTable& keys = game.getBoard().getHashTable();
        // An earlier position of the game, so that a renewed list differs from an
        // appended one.
        keys.storeRealGamePosition();
        const std::int64_t earlierKey = keys.boardKey();

        const auto run = runScript(game, std::string(c.script) + "\n");
        EXPECT_EQ(linesStartingWith(run.out, "move "), std::vector<std::string>{c.moveLine});
        ASSERT_TRUE(game.getLastMove());
        EXPECT_EQ(game.getLastMove()->from(), sq(c.from));
        EXPECT_EQ(game.getLastMove()->to(), sq(c.to));
        EXPECT_EQ(game.getBoard().getMoveNumber(), c.plies);
        EXPECT_EQ(game.getMoveNumber(), c.whiteMoves);
        EXPECT_EQ(game.getPgnMoveNumber(), 1);
        EXPECT_EQ(game.getGameString(), c.gameString);
        EXPECT_EQ(rooksMoved(game.getBoard()), c.rooksMovedAfter);

        const auto& list = keys.getRealGameStoredPositions();
        ASSERT_EQ(keys.getRealGameIndex(), c.keysAfter);
        EXPECT_EQ(list[c.keysAfter - 1], keys.boardKey());
        EXPECT_EQ(list[0], c.renewsList ? keys.boardKey() : earlierKey);
        for (std::size_t i = c.keysAfter; i < list.size(); ++i) EXPECT_EQ(list[i], 0) << i;

        // The stopwatch read the clock only for this turn, first at its start and last
        // at its stop.
        EXPECT_GT(lastReading, firstReading);
        EXPECT_EQ(game.getXtimer().getTimeTranscurred(), lastReading - firstReading);
        EXPECT_FALSE(game.isOnBook());
        const auto& line = game.getHistory();
        ASSERT_GT(line->size(), 0);
        EXPECT_EQ(line->get(line->size() - 1), game.getLastMove());
    }
}

// ---------------------------------------------------------------- "new" in a game in progress

TEST_F(EngineTurnRecordTest, NewForgetsTheGameInProgress) {
    dir.write("open.txt", "1. d4 h5 *\n");
    // A king and pawn ending past the opening, whose first search latches the end game.
    const auto ending = [this](Game& game) {
        game.getBoard().setMoveNumber(30);
        useSteppingClock(game, 1000);  // the first iteration only
    };
    {
        // The engine, as White after "go", has searched twice.
        Game game(fromPlacement("4k3/8/8/8/8/8/4P3/4K3"), true);
        ending(game);
        runScript(game, "go\ne8d8\n");
        ASSERT_TRUE(game.getBoard().isEndGame());
        ASSERT_FALSE(game.getGameString().empty());
        ASSERT_FALSE(game.isOnBook());
        ASSERT_GT(game.getXtimer().getTimeTranscurred(), 0);

        runScript(game, "new\n");
        EXPECT_EQ(game.getGameString(), "");
        EXPECT_EQ(game.getMoveNumber(), 0);
        EXPECT_EQ(game.getPgnMoveNumber(), 0);
        EXPECT_TRUE(game.isOnBook());
        EXPECT_FALSE(game.getLastMove());
        EXPECT_EQ(game.getHistory()->size(), 0);
        EXPECT_FALSE(game.varnekPlaysWhite());
        EXPECT_EQ(game.getXtimer().getTimeTranscurred(), 0);
        EXPECT_EQ(game.getBoard().getMoveNumber(), 0);
    }
    {
        // In one session: the engine answers e3 in the ending, then after "new" the book
        // answers 1. d4 (the search would play d5) on the new board, whose ply counter
        // differs from the old one's in parity; 2. h3 leaves the book, and the search of
        // the opening is not run as one of the end game.
        Game game(fromPlacement("4k3/8/8/8/8/8/4P3/4K3"), true);
        ending(game);
        const auto run = runScript(game, "e2e3\nnew\nd2d4\nh2h3\n");
        const auto moves = linesStartingWith(run.out, "move ");
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(moves[1], "move h5");
        EXPECT_FALSE(game.isOnBook());
        EXPECT_FALSE(game.getBoard().isEndGame());
        EXPECT_TRUE(game.getGameString().starts_with("1. d4 h5 2. h3 ")) << game.getGameString();
    }
}

// ---------------------------------------------------------------- the limit of a turn

using LimitOnTimeUsed = std::int64_t (*)(std::int64_t used);

struct LimitCase {
    const char* name;
    const char* earlierTurn;  // the lines of a turn played before the one measured, or none
    const char* turn;         // the lines of the turn measured
    // The measured turn's limit on the time used before it, and the limit were the
    // engine taken for the other side, when the two differ.
    LimitOnTimeUsed limit;
    LimitOnTimeUsed otherSide;
};

TEST_F(EngineTurnRecordTest, TheTurnsLimitCountsTheEnginesOwnMovesOfItsSide) {
    // The clock moves on by a millisecond at every reading: the first iteration ends
    // within the limit, the second runs with it and soon stops.
    const LimitCase cases[] = {
        {"BlacksFirstReply", nullptr, "level 40 0:04 0\ne2e4\n",
         [](std::int64_t used) { return (4000 - used) / 40; },
         [](std::int64_t used) { return (4000 - used) / 39; }},
        {"BlacksSecondReply", "level 40 0:04 0\ne2e4\n", "level 40 0:04 0\nd2d4\n",
         [](std::int64_t used) { return (4000 - used) / 39; },
         [](std::int64_t used) { return (4000 - used) / 38; }},
        // Black's second move ends a period of two: half of what the clock holds beyond
        // the drift of one move made. White's second would open the next period.
        {"BlacksReplyEndingAPeriod", "level 40 0:04 0\ne2e4\n", "level 2 0:01 0\nd2d4\n",
         [](std::int64_t used) {
             return (1000 - used - Game::DRIFT_FOR_LAST_MOVE - Game::DRIFT_PER_MOVE_MADE) / 2;
         },
         [](std::int64_t used) { return (2000 - used) / 2; }},
        {"WhitesFirstMove", nullptr, "level 40 0:04 0\ngo\n",
         [](std::int64_t used) { return (4000 - used) / 40; }, nullptr},
        {"WhitesSecondMove", "level 40 0:04 0\ngo\n", "level 40 0:04 0\ne7e5\n",
         [](std::int64_t used) { return (4000 - used) / 39; },
         [](std::int64_t used) { return (4000 - used) / 40; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        useSteppingClock(game, 1);
        if (c.earlierTurn) runScript(game, c.earlierTurn);
        const std::int64_t used = game.getXtimer().getTimeTranscurred();
        if (c.otherSide) {
            ASSERT_NE(c.limit(used), c.otherSide(used)) << "the row does not tell the sides apart";
        }
        const auto run = runScript(game, c.turn);
        ASSERT_EQ(linesStartingWith(run.out, "move ").size(), 1u);
        EXPECT_EQ(game.getNode().getLimitTime(), c.limit(used));
    }
}

// ---------------------------------------------------------------- repetition in the search

struct RepetitionCase {
    const char* name;
    const char* placement;  // White to move, far behind
    const char* gameMoves;  // the real game so far, both sides
    int depth;
    const char* rootMove;  // the one move that saves White
};

TEST_F(EngineTurnRecordTest, APositionOfTheRealGameScoresZeroAtAnyPlyOfTheSearch) {
    const RepetitionCase cases[] = {
        // The knights go out and back: Nf3 repeats the position after 1. Nf3.
        {"AtPlyOneOnALeaf", "r3k1n1/8/8/q7/8/8/8/6NK", "g1f3 g8f6 f3g1 f6g8", 1, "g1f3"},
        {"AtPlyOneInside", "r3k1n1/8/8/q7/8/8/8/6NK", "g1f3 g8f6 f3g1 f6g8", 3, "g1f3"},
        // Nf7+ leaves the king only g8, which repeats the position after 1... Kg8; the
        // position after Nf7+ itself never arose in the game (the king stood on f8).
        {"AtPlyTwoOnALeaf", "r4k2/6pp/8/4N3/8/8/1q6/7K", "e5f7 f8g8 f7g5 g8h8", 2, "g5f7"},
        {"AtPlyTwoInside", "r4k2/6pp/8/4N3/8/8/1q6/7K", "e5f7 f8g8 f7g5 g8h8", 3, "g5f7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(fromPlacement(c.placement), false);
        std::istringstream moves(c.gameMoves);
        for (std::string word; moves >> word;)
            game.doMove(legal(game, word.substr(0, 2), word.substr(2, 2)));
        Node& node = game.getNode();
        node.setLimitTime(std::numeric_limits<std::int64_t>::max());
        game.getXtimer().start();
        const auto search = [&] {
            testing::internal::CaptureStdout();
            const int score = node.alphaBetaRoot(c.depth, -INFINITY, INFINITY);
            testing::internal::GetCapturedStdout();
            return score;
        };

        EXPECT_EQ(search(), 0);
        const auto& line = game.getHistory();
        ASSERT_GT(line->size(), 0);
        const auto rootMove = line->get(line->size() - 1);
        ASSERT_TRUE(rootMove);
        EXPECT_EQ(rootMove->from(), sq(std::string_view(c.rootMove).substr(0, 2)));
        EXPECT_EQ(rootMove->to(), sq(std::string_view(c.rootMove).substr(2, 2)));
        EXPECT_EQ(line->getValue(), 0);

        // Without the game's earlier positions the side is lost; the root's own
        // position, always in the list, is no repetition.
        HashTable& keys = game.getBoard().getHashTable();
        keys.resetRealGameStoredPositions();
        keys.storeRealGamePosition();
        EXPECT_LT(search(), -300);
    }
}

}  // namespace
}  // namespace varnek
