/*
 * Tests the alpha-beta search from its parts to its whole: capture and principal variation
 * ordering, root searches with their results and printed lines, quiescence, perft, and exact node
 * counts that move with a change in search behaviour. NodeProbe opens the private operations,
 * while the NodeSearchTest fixture owns a Game, installs a board, starts the clock and captures
 * what a search prints. An accepted line is stored deepest move first and shared by the game and
 * the board, where the next search picks it up for ordering. A search also reorders the board's
 * piece lists, so tests that compare counts set the board up again first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "BenchPositions.h"
#include "Fen.h"
#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "search/Node.h"
#include "util/IValues.h"

namespace varnek {

// Reaches the search's private operations.
class NodeProbe {
  public:
    // Works on the array in place: the chosen move is exchanged into position start and also
    // returned.
    static Move bestMove(MoveArray& moves, int count, int start) {
        return Node::bestMove(moves, count, start);
    }
    static Move pvMove(const Node& node, MoveArray& moves, int count, int start, int depth) {
        return node.pvMove(moves, count, start, depth);
    }
    // Empty when the board's line has no usable move for this depth.
    static std::optional<Move> calculatePVMove(const Node& node, int depth) {
        return node.calculatePVMove(depth);
    }
    // The third argument of Node::quies is fixed at 0, so that tests vary only the window and the
    // ply.
    static int quies(Node& node, int alpha, int beta, int ply) {
        return node.quies(alpha, beta, 0, ply);
    }
    // What a search leaves in the counter.
    static void setNodes(Node& node, int nodes) { node.nodes = nodes; }
};

namespace {

// The largest 64-bit value, so that the deadline is not reached however long a search takes.
constexpr std::int64_t NO_LIMIT = std::numeric_limits<std::int64_t>::max();

// Squares index a board 12 wide, with two columns before the a-file and two rows above rank 8: a8
// is 12 * 2 + 0 + 2 = 26 and h1 is 12 * 9 + 7 + 2 = 117. The name is not checked, so it must be a
// lower-case file letter followed by a rank digit.
int sq(const char* name) { return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2; }

Move quiet(const char* from, const char* to, int piece = WKNIGHT) {
    return Move(sq(from), sq(to), piece);
}

Move capture(const char* from, const char* to, int piece, int captured) {
    Move m(sq(from), sq(to), piece);
    m.setPieceCaptured(captured);
    return m;
}

// Empty text gives an empty vector, which lets the tests read output.empty() as "nothing was
// printed". A final newline adds no extra entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Thinking lines without their time field, the one field that may differ between two
// runs of the same search: "depth score time nodes line" becomes "depth score nodes line".
std::vector<std::string> withoutTime(std::vector<std::string> text) {
    // The vector came in by value, so the lines are rewritten in the copy and the caller's stay
    // whole.
    for (std::string& line : text) {
        std::istringstream in(line);
        std::string depth, value, time;
        in >> depth >> value >> time;
        // The offset skips depth, value and their two blanks and lands on the time field; the next
        // blank is where the kept rest begins. For "1 0.01 12 3 a3 " the search starts at 7, finds
        // the blank at 9 and yields "1 0.01 3 a3 ". The trailing blank survives, which is why the
        // expected lines end in one.
        line = depth + " " + value + line.substr(line.find(' ', depth.size() + value.size() + 2));
    }
    return text;
}

// ------------------------------------------------------------------ move ordering

struct OrderingCase {
    const char* name;
    std::vector<Move> before;
    // Positions before this one belong to moves already taken and must stay as they are.
    int start;
    std::vector<Move> after;
    // GoogleTest finds this function by argument-dependent lookup and prints the name instead of
    // the object's raw bytes.
    friend void PrintTo(const OrderingCase& c, std::ostream* os) { *os << c.name; }
};

class BestMoveTest : public ::testing::TestWithParam<OrderingCase> {};

TEST_P(BestMoveTest, BringsTheBestCaptureForwardByOneExchange) {
    const OrderingCase& c = GetParam();
    MoveArray moves{};
    for (std::size_t i = 0; i < c.before.size(); ++i) moves[i] = c.before[i];
    const Move chosen = NodeProbe::bestMove(moves, static_cast<int>(c.before.size()), c.start);
    // The returned move must be the one that now stands at the start position.
    EXPECT_EQ(chosen, c.after[c.start]);
    for (std::size_t i = 0; i < c.after.size(); ++i)
        EXPECT_EQ(moves[i], c.after[i]) << "position " << i;
}

// The figures beside the captures are their ordering scores. A quiet move at the start position
// holds its place against captures of 0 or less, so KxP and QxP do not displace it while PxN does.
const Move Q0 = quiet("b1", "c3");
const Move Q1 = quiet("g1", "f3");
const Move Q2 = quiet("b1", "a3");
const Move Q3 = quiet("g1", "h3");
const Move QxP = capture("d1", "d7", WQUEEN, BPAWN);    // -10
const Move PxN = capture("e4", "d5", WPAWN, BKNIGHT);   // 44
const Move PxB1 = capture("e4", "f5", WPAWN, BBISHOP);  // 45
const Move PxB2 = capture("c4", "b5", WPAWN, BBISHOP);  // 45
const Move BxP = capture("c1", "h6", WBISHOP, BPAWN);   // -4
const Move NxP = capture("f3", "e5", WKNIGHT, BPAWN);   // -2
const Move KxP = capture("e1", "e2", WKING, BPAWN);     // 0

// Only captures are brought forward, and only for a strictly better score. With BxP (-4) at the
// start, NxP (-2) replaces it although the quiet Q0 stands nearer. With start 1, PxB1 and PxB2
// both score 45, so the earlier one at index 3 is exchanged with Q0 at index 1; Q3 at index 0 is
// left out of it.
INSTANTIATE_TEST_SUITE_P(
    Examples, BestMoveTest,
    ::testing::Values(
        OrderingCase{"WinningCaptureSwapsWithTheQuietMove", {Q0, QxP, PxN}, 0, {PxN, QxP, Q0}},
        OrderingCase{"EarlierOfEqualCapturesWins",
                     {Q3, Q0, Q1, PxB1, Q2, PxB2},
                     1,
                     {Q3, PxB1, Q1, Q0, Q2, PxB2}},
        OrderingCase{
            "LosingCaptureYieldsToALessLosingOne", {BxP, Q0, NxP, Q1}, 0, {NxP, Q0, BxP, Q1}},
        OrderingCase{"KingCaptureNeverDisplacesAQuietMove", {Q0, KxP, Q1}, 0, {Q0, KxP, Q1}},
        OrderingCase{"NegativeCaptureNeverDisplacesAQuietMove", {Q0, QxP, BxP}, 0, {Q0, QxP, BxP}},
        OrderingCase{"StartMoveWinsTies", {PxB2, PxB1}, 0, {PxB2, PxB1}},
        OrderingCase{"LastPositionIsLeftAlone", {Q0, PxN}, 1, {Q0, PxN}}),
    [](const auto& param) { return std::string(param.param.name); });

// Gives the board a line by hand, so that ordering by the principal variation can be tested
// without running a search.
class OrderingWithLineTest : public ::testing::Test {
  protected:
    OrderingWithLineTest() {
        game.setBoard(boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    }
    Node& node() { return game.getNode(); }
    // The moves go in as a search stores them: the deepest first, the root move last.
    void giveBoardLine(std::vector<Move> movesDeepestFirst) {
        auto line = std::make_shared<Variation>();
        for (const Move& m : movesDeepestFirst) line->add(m);
        game.getBoard().setHistory(line);
    }
    Game game;
};

// The entry works out as size - 1 - (root depth - depth), and it has to be above 0. With three
// moves and root depth 4, depth 4 takes index 2, depth 3 takes index 1, and depth 2 would need
// index 0, which is refused.
TEST_F(OrderingWithLineTest, PrincipalVariationLookupCountsBackFromTheRootMove) {
    node().setRootDepth(4);
    EXPECT_FALSE(NodeProbe::calculatePVMove(node(), 4)) << "a board without a line";
    giveBoardLine({});
    EXPECT_FALSE(NodeProbe::calculatePVMove(node(), 4)) << "an empty line";

    giveBoardLine({Q0, Q1, Q2});
    EXPECT_EQ(NodeProbe::calculatePVMove(node(), 4), Q2) << "the root takes the root move";
    EXPECT_EQ(NodeProbe::calculatePVMove(node(), 3), Q1);
    EXPECT_FALSE(NodeProbe::calculatePVMove(node(), 2)) << "the deepest entry is never taken";
    EXPECT_FALSE(NodeProbe::calculatePVMove(node(), 1));

    // In a line of one move the root move is itself the deepest entry, at index 0, so it is not
    // taken either.
    giveBoardLine({Q0});
    node().setRootDepth(2);
    EXPECT_FALSE(NodeProbe::calculatePVMove(node(), 2));
}

// The line's root move is Q3, at index 7 behind the captures PxN and PxB1. A search for captures
// that exchanged as it went would already have disturbed indexes 2 and 5 before reaching it, so
// those are checked as well.
TEST_F(OrderingWithLineTest, PrincipalVariationMoveWinsOverEveryCapture) {
    giveBoardLine({Q0, Q3});
    node().setRootDepth(1);
    MoveArray moves{};
    const std::vector<Move> before = {Q0, Q1, PxN, QxP, Q2, PxB1, BxP, Q3, PxB2};
    for (std::size_t i = 0; i < before.size(); ++i) moves[i] = before[i];
    const int count = static_cast<int>(before.size());

    EXPECT_EQ(NodeProbe::pvMove(node(), moves, count, 0, 1), Q3);
    EXPECT_EQ(moves[7], Q0) << "exchanged with the start position";
    EXPECT_EQ(moves[2], PxN) << "the capture seen before it stays";
    EXPECT_EQ(moves[5], PxB1);

    // Already at the start: nothing moves, whatever captures follow.
    EXPECT_EQ(NodeProbe::pvMove(node(), moves, count, 0, 1), Q3);
    EXPECT_EQ(moves[5], PxB1);
}

// The line names h2-h4, which the array lacks, so the choice falls back to the best capture: PxB1
// with 45 over PxN with 44. There is a single exchange, between indexes 0 and 3; the weaker
// captures passed on the way stay put.
TEST_F(OrderingWithLineTest, PrincipalVariationMoveNotInTheArrayGivesTheBestCapture) {
    giveBoardLine({Q0, quiet("h2", "h4", WPAWN)});
    node().setRootDepth(1);
    MoveArray moves{};
    const std::vector<Move> before = {Q0, QxP, PxN, PxB1};
    for (std::size_t i = 0; i < before.size(); ++i) moves[i] = before[i];
    EXPECT_EQ(NodeProbe::pvMove(node(), moves, 4, 0, 1), PxB1);
    EXPECT_EQ(moves[3], Q0);
    EXPECT_EQ(moves[1], QxP);
    EXPECT_EQ(moves[2], PxN);
}

// ------------------------------------------------------------------ the search

class NodeSearchTest : public ::testing::Test {
  protected:
    // Tests call this themselves with their position; it is not GoogleTest's SetUp hook. The
    // returned reference points into the fixture's game, so values needed from an earlier search
    // must be copied before the next call.
    Node& setUp(const std::string& fen) {
        game.setBoard(boardFromFen(fen));
        game.getXtimer().start();
        Node& node = game.getNode();
        node.setLimitTime(NO_LIMIT);
        return node;
    }
    Board& board() { return game.getBoard(); }
    // Runs one root search and returns its score; the thinking lines land in `output`.
    int search(Node& node, int depth) {
        ::testing::internal::CaptureStdout();
        // The full window means that a score differs from the true one only through the search
        // itself, not through a bound. A move must score above -INFINITY to be accepted.
        const int score = node.alphaBetaRoot(depth, -INFINITY, INFINITY);
        output = lines(::testing::internal::GetCapturedStdout());
        return score;
    }
    // The root move is the last entry of the line. The line must not be empty, or the index would
    // be -1.
    Move rootMove() const { return *game.getHistory()->get(game.getHistory()->size() - 1); }

    Game game;
    std::vector<std::string> output;
};

struct NoMoveCase {
    const char* name;
    const char* fen;
    int result;
    friend void PrintTo(const NoMoveCase& c, std::ostream* os) { *os << c.name; }
};

class NoLegalMoveTest : public NodeSearchTest, public ::testing::WithParamInterface<NoMoveCase> {};

// With no legal move there is nothing to raise alpha, so the lower bound comes back as the score
// and the reason is found in getFinalResult. The line pointers are compared, not their contents:
// game and board must still hold the very same objects.
TEST_P(NoLegalMoveTest, ReportsTheResultAndHandsNothingOver) {
    Node& node = setUp(GetParam().fen);
    const auto gameLine = game.getHistory();
    const auto boardLine = board().getHistory();
    EXPECT_EQ(search(node, 3), -INFINITY) << "alpha comes back";
    EXPECT_EQ(node.getFinalResult(), GetParam().result);
    EXPECT_FALSE(node.isForced());
    EXPECT_EQ(game.getHistory(), gameLine);
    EXPECT_EQ(board().getHistory(), boardLine);
    EXPECT_TRUE(output.empty());
}

// The last two positions differ in one square of the queen: on g7 she gives check and it is mate,
// on f7 she does not and it is stalemate.
INSTANTIATE_TEST_SUITE_P(
    Positions, NoLegalMoveTest,
    ::testing::Values(NoMoveCase{"WhiteMated", "8/8/8/8/8/6k1/6q1/7K w - - 0 1", WHITE_MATED},
                      NoMoveCase{"BlackMated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", BLACK_MATED},
                      NoMoveCase{"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", STALEMATE}),
    [](const auto& param) { return std::string(param.param.name); });

// The position has no legal move, so a search that got as far as looking at the moves would report
// STALEMATE. The result stays 0 because the deadline is noticed first; the root depth has been
// recorded by then.
TEST_F(NodeSearchTest, DeadlineAlreadyPassedChangesNothingButTheCounters) {
    Node& node = setUp("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");  // would be stalemate
    node.setLimitTime(0);
    const auto boardLine = board().getHistory();
    EXPECT_EQ(search(node, 2), 0);
    EXPECT_EQ(node.getFinalResult(), 0);
    EXPECT_FALSE(node.isForced());
    EXPECT_EQ(node.getNodes(), 0);
    EXPECT_EQ(node.getRootDepth(), 2);
    EXPECT_EQ(board().getHistory(), boardLine);
    EXPECT_EQ(game.getHistory()->size(), 0);
    EXPECT_TRUE(output.empty());
}

TEST_F(NodeSearchTest, RootMoveWhoseSearchEndsLateIsNotAccepted) {
    Node& node = setUp("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    // The limit is in milliseconds. The test relies on the first root move taking longer than this
    // at depth 7, so a lower depth could let a move be accepted in time.
    node.setLimitTime(20);
    const auto boardLine = board().getHistory();
    EXPECT_EQ(search(node, 7), 0);
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(board().getHistory(), boardLine);
    EXPECT_EQ(game.getHistory()->size(), 0);
}

// At depth 2 the accepted line is the reply at index 0 and Kb1 at index 1. The forced move is then
// appended to that same object, which gives size 3 with Kb1 at both 1 and 2.
TEST_F(NodeSearchTest, ForcedMoveIsAppendedToTheAcceptedLine) {
    Node& node = setUp("8/8/8/8/8/2k5/2r5/K7 w - - 0 1");  // only Ka1-b1
    const Move kb1(sq("a1"), sq("b1"), WKING);
    search(node, 2);
    EXPECT_TRUE(node.isForced());
    EXPECT_EQ(node.getFinalResult(), 0);
    const auto& line = game.getHistory();
    ASSERT_EQ(line, board().getHistory()) << "one line object for the game and the board";
    ASSERT_EQ(line->size(), 3);
    EXPECT_TRUE(line->get(2)->isEqual(kb1));
    EXPECT_TRUE(line->get(1)->isEqual(kb1)) << "accepted, then appended again";
    ASSERT_EQ(output.size(), 1u);
}

TEST_F(NodeSearchTest, ForcedMoveNotAcceptedGoesToTheGameAloneOnTheChildsLine) {
    // Kh2 is the only move, and Qxe5 mates by a capture right after it: at depth 1 the
    // move scores -INFINITY, is not accepted, and is still the game's move.
    Node& node = setUp("1q6/2q5/2k5/4B3/8/8/8/5q1K w - - 0 1");
    // A recognisable line with a move that has nothing to do with the position, to show that the
    // board's line is neither replaced nor extended.
    const auto boardLine = std::make_shared<Variation>(quiet("a1", "a2"));
    board().setHistory(boardLine);
    // The only move scores exactly alpha and does not exceed it, so it is not accepted and no
    // thinking line is printed.
    EXPECT_EQ(search(node, 1), -INFINITY);
    EXPECT_TRUE(node.isForced());
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(board().getHistory(), boardLine) << "the board keeps its line";
    EXPECT_EQ(boardLine->size(), 1);
    const auto& line = game.getHistory();
    ASSERT_NE(line, boardLine);
    ASSERT_EQ(line->size(), 1) << "the leaf's empty line with the move appended";
    EXPECT_TRUE(line->get(0)->isEqual(Move(sq("h1"), sq("h2"), WKING)));
    // The value was not set to the move's score, since that happens only for an accepted line.
    EXPECT_EQ(line->getValue(), 0);
}

// At depth 1 the mated side stands on a leaf, so the mate is found by the leaf's check search.
// That gives the plain INFINITY and leaves the final result at 0, unlike the depth 2 search in the
// next test.
TEST_F(NodeSearchTest, MateInOneAtDepthOneScoresInfinityWithoutAResult) {
    Node& node = setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(search(node, 1), INFINITY);
    EXPECT_EQ(node.getFinalResult(), 0);
    EXPECT_TRUE(rootMove().isEqual(Move(sq("a1"), sq("a8"), WROOK)));
    EXPECT_EQ(game.getHistory()->getValue(), INFINITY);
    ASSERT_FALSE(output.empty());
    // Scores are printed in hundredths, so INFINITY appears as 999.99. Searching backwards from
    // position 0 is a test for the prefix.
    EXPECT_EQ(output.back().rfind("1 999.99 ", 0), 0u) << output.back();
    EXPECT_EQ(output.back().substr(output.back().size() - 5), " Ra8 ");
}

// One ply deeper, the position after Ra8 is a full-width node that finds no legal reply. The mate
// now costs one point for its ply, and as it follows the root move directly, the final result is
// set.
TEST_F(NodeSearchTest, MateInOneAtDepthTwoEndsTheSearchWithTheResult) {
    Node& node = setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    EXPECT_EQ(search(node, 2), INFINITY - 1);
    EXPECT_EQ(node.getFinalResult(), BLACK_MATED);
    EXPECT_TRUE(rootMove().isEqual(Move(sq("a1"), sq("a8"), WROOK)));
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back().rfind("2 999.98 ", 0), 0u) << output.back();

    // The mirrored position with Black to move: the score is again from the mover's side, and only
    // the result code changes.
    Node& black = setUp("r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1");
    EXPECT_EQ(search(black, 2), INFINITY - 1);
    EXPECT_EQ(black.getFinalResult(), WHITE_MATED);
}

TEST_F(NodeSearchTest, MateFoundByTheLeafCheckSearchScoresAsIfAtDepthOne) {
    // Mate in two; the mating move lands on a leaf, whose check search finds no reply.
    Node& node = setUp("7k/8/8/8/8/8/1R6/K1R5 w - - 0 1");
    // The mate falls on the third ply. A full-width node would take off 3, as it takes off 1 for a
    // mate on the first ply; the leaf's check search comes out one point higher, just as it gave
    // the plain INFINITY at depth 1.
    EXPECT_EQ(search(node, 3), INFINITY - 2) << "not INFINITY - 3";
    EXPECT_EQ(node.getFinalResult(), 0);
    EXPECT_EQ(game.getHistory()->size(), 3);
}

TEST_F(NodeSearchTest, NodeCountOfAThinkingLineIsZeroWhileEveryLeafWasInCheck) {
    Node& node = setUp("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // The previous best line puts the mate first.
    auto previous = std::make_shared<Variation>();
    // This reply is there to fill index 0, which the principal variation lookup refuses. Without
    // it Ra8 would be that entry and would not be tried first.
    previous->add(Move(sq("g8"), sq("h8"), BKING));
    previous->add(Move(sq("a1"), sq("a8"), WROOK));
    board().setHistory(previous);
    search(node, 1);
    // With the mate first, no later move can score above INFINITY, so exactly one line is printed.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].rfind("1 999.99 ", 0), 0u) << output[0];
    // The figure just before the move is the node count. The one leaf reached so far was in check
    // and mated, so it did not stand pat and was not counted.
    EXPECT_NE(output[0].find(" 0 Ra8 "), std::string::npos) << output[0];
}

TEST_F(NodeSearchTest, GameAndBoardShareTheAcceptedLine) {
    Node& node = setUp("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    search(node, 3);
    ASSERT_TRUE(game.getHistory());
    EXPECT_EQ(game.getHistory(), board().getHistory());
    // One move per ply of depth 3, with the leaf itself adding none.
    EXPECT_EQ(game.getHistory()->size(), 3);
    EXPECT_FALSE(node.isForced());
    // One thinking line per accepted move, the last for the line handed over.
    ASSERT_FALSE(output.empty());
    // The printed line and the line handed over must come from the same accepted move.
    EXPECT_NE(output.back().find(game.getHistory()->variationToString()), std::string::npos);
}

TEST_F(NodeSearchTest, RepeatedGamePositionScoresZero) {
    // Far behind: every move loses the queen's worth but the one that repeats.
    Node& node = setUp("q3k3/8/8/8/8/8/8/4K3 w - - 0 1");
    const Move ke2(sq("e1"), sq("e2"), WKING);
    const int enPassant = board().getEnPassant();
    board().doMove(ke2);
    // Records the position after Ke2, with Black to move, as one that has occurred in the game.
    // The move is then taken back and the en passant square restored by hand, so that the search
    // starts from the original position and meets the stored key one ply down.
    board().getHashTable().storeRealGamePosition();
    board().undoMove(ke2);
    board().setEnPassant(enPassant);

    // A queen down, the other moves score below 0, so the repetition's 0 is the best on offer.
    EXPECT_EQ(search(node, 2), 0);
    EXPECT_TRUE(rootMove().isEqual(ke2));
    EXPECT_EQ(game.getHistory()->getValue(), 0);
    EXPECT_EQ(game.getHistory()->size(), 1) << "the repeated position hands up an empty line";
}

TEST_F(NodeSearchTest, RepetitionIsFoundPastTheFixedPartOfTheRealGameList) {
    // A long game without a capture or a pawn move: the list has grown past its
    // HASH_REAL_GAME_SIZE fixed entries, and the repeated key is one appended since.
    Node& node = setUp("q3k3/8/8/8/8/8/8/4K3 w - - 0 1");
    HashTable& keys = board().getHashTable();
    // Six entries more than the fixed part, so that the key stored next lies clearly beyond it.
    constexpr int EARLIER = HASH_REAL_GAME_SIZE + 6;
    std::vector<std::int64_t> earlier(EARLIER);
    std::iota(earlier.begin(), earlier.end(), 1);  // positions the search never reaches
    keys.setRealGameStoredPositions(earlier);
    // The index has to match the number of keys put in, because the next key is stored there.
    keys.setRealGameIndex(EARLIER);
    const Move ke2(sq("e1"), sq("e2"), WKING);
    const int enPassant = board().getEnPassant();
    board().doMove(ke2);
    keys.storeRealGamePosition();
    board().undoMove(ke2);
    board().setEnPassant(enPassant);
    // Confirms that the key was appended and did not overwrite an earlier one; otherwise the
    // search below would not test the grown part of the list.
    ASSERT_EQ(keys.getRealGameStoredPositions().size(), EARLIER + 1u);

    EXPECT_EQ(search(node, 2), 0);
    EXPECT_TRUE(rootMove().isEqual(ke2));
}

TEST_F(NodeSearchTest, QuiescenceFollowsChecksOnlyBelowThePlyLimit) {
    // White in check has one legal move, Qxg8, and it mates: a chain of two checks.
    Node& node = setUp("5krK/1R5Q/8/8/8/8/8/8 w - - 0 1");
    node.setRootDepth(1);
    const Move qxg8 = [&] {
        Move m(sq("h7"), sq("g8"), WQUEEN);
        m.setPieceCaptured(BROOK);
        return m;
    }();
    // The static score after the capture is taken from Black's side, and the board is put back
    // before quiescence runs on it.
    const int enPassant = board().getEnPassant();
    board().doMove(qxg8);
    const int blackStandPat = board().eval();
    board().undoMove(qxg8);
    board().setEnPassant(enPassant);

    // Both checks answered below the limit: the mate is seen.
    EXPECT_EQ(NodeProbe::quies(node, -INFINITY, INFINITY, QUIESCENCE_PLY_LIMIT - 2), INFINITY);
    EXPECT_EQ(node.getNodes(), 0);
    // The mated side stands at the limit: it stands pat although in check.
    EXPECT_EQ(NodeProbe::quies(node, -INFINITY, INFINITY, QUIESCENCE_PLY_LIMIT - 1),
              -blackStandPat);
    EXPECT_EQ(node.getNodes(), 1);
}

TEST_F(NodeSearchTest, SearchesAreReproducible) {
    const char* fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    Node& first = setUp(fen);
    const int score = search(first, 3);
    const int nodes = first.getNodes();
    // Copied because the next search overwrites the fixture's output.
    const std::vector<std::string> thinking = output;
    EXPECT_GT(nodes, 0);

    // A search leaves the board's piece lists in another slot order, which changes the
    // order of generation; the same search is the same set-up searched again.
    Node& fresh = setUp(fen);
    EXPECT_EQ(search(fresh, 3), score) << "a fresh board";
    EXPECT_EQ(fresh.getNodes(), nodes);
    EXPECT_EQ(withoutTime(output), withoutTime(thinking));
}

// ------------------------------------------------------------------ perft

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    int count;
    friend void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.name; }
};

class NodePerftTest : public NodeSearchTest, public ::testing::WithParamInterface<PerftCase> {};

// The node counter doubles as the path counter here: perft adds one for each path of legal moves
// of exactly the given length.
TEST_P(NodePerftTest, CountsLegalMovePaths) {
    Node& node = setUp(GetParam().fen);
    node.perft(GetParam().depth);
    EXPECT_EQ(node.getNodes(), GetParam().count);
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
// Taking d5 en passant would open the a8-g2 diagonal onto the king: 8 king moves
// and e6 are legal, exd6 is not.
constexpr const char* EN_PASSANT_DIAGONAL = "b6k/8/8/3pP3/8/8/6K1/8 w - d6 0 1";

// The en passant position at depth 1 is 8 king moves plus e6, which makes 9; a generator that let
// the pinned pawn take would give 10. Depth 0 counts nothing here, not the single empty path.
INSTANTIATE_TEST_SUITE_P(Published, NodePerftTest,
                         ::testing::Values(PerftCase{"StartDepth1", START, 1, 20},
                                           PerftCase{"StartDepth3", START, 3, 8902},
                                           PerftCase{"StartDepth4", START, 4, 197281},
                                           PerftCase{"KiwipeteDepth2", KIWIPETE, 2, 2039},
                                           PerftCase{"KiwipeteDepth3", KIWIPETE, 3, 97862},
                                           PerftCase{"EndgameDepth4", ENDGAME, 4, 43238},
                                           PerftCase{"EnPassantDiagonalDepth1",
                                                     EN_PASSANT_DIAGONAL, 1, 9},
                                           PerftCase{"EnPassantDiagonalDepth3",
                                                     EN_PASSANT_DIAGONAL, 3, 359},
                                           PerftCase{"DepthZeroCountsNothing", START, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// perft does not reset the counter: depth 2 from the start gives 400, depth 1 adds 20.
TEST_F(NodeSearchTest, PerftAddsToTheCounter) {
    Node& node = setUp(START);
    node.perft(2);
    node.perft(1);
    EXPECT_EQ(node.getNodes(), 420);
}

TEST(PerftCountTest, CountsPastTwoToTheThirtyFirstThroughToThePrintedLine) {
    Game game;
    // The counter starts at 2147483638, so the first 20 moves carry it past 2147483647 to
    // 2147483658 and the second 20 to 2147483678.
    NodeProbe::setNodes(game.getNode(), std::numeric_limits<std::int32_t>::max() - 9);
    testing::internal::CaptureStdout();
    game.perft(1);
    game.perft(1);
    const auto printed = lines(testing::internal::GetCapturedStdout());
    // Each perft prints two lines, the count and the rate.
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0].rfind("Perft at 1 Nodes = 2147483658 in ", 0), 0u) << printed[0];
    EXPECT_EQ(printed[2].rfind("Perft at 1 Nodes = 2147483678 in ", 0), 0u) << printed[2];
    // A rate computed from the wrapped counter would be negative and show a minus sign.
    for (const std::string& rate : {printed[1], printed[3]}) {
        EXPECT_EQ(rate.find('-'), std::string::npos) << rate;
    }
    // The path count keeps the full value, whereas the counter below holds the same bits as a
    // signed 32-bit number, -2147483618.
    EXPECT_EQ(game.getNode().getPathCount(), 2147483678);
    // The 32-bit counter wraps as it always has.
    EXPECT_EQ(game.getNode().getNodes(), static_cast<int>(2147483678u));
}

// ------------------------------------------------------------------ pinned results

// A middle game with an isolated queen's pawn: open c- and e-files, every piece on.
constexpr const char* ISOLATED_PAWN =
    "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 10";
constexpr const char* ROOK_ENDING = "8/5pk1/6p1/8/2R5/6P1/5PKP/3r4 w - - 0 1";
// A bishop up for Black, but it and every black pawn are shut in: Kc8 or Kc7 stalemates,
// which the search sees from depth 2 on.
constexpr const char* STALEMATE_TRICK = "k6b/p2K2p1/P5P1/8/8/8/8/8 w - - 0 1";

struct GoldenCase {
    const char* name;
    const char* fen;
    int depth;
    // From the side to move, in hundredths of the printed figure: 15 here is 0.15 in the last
    // thinking line.
    int score;
    // The count at the end of the whole search. The counts inside the thinking lines are taken
    // when a move is accepted and so can be smaller: Start1 ends at 20 but accepted d4 at 8.
    int nodes;
    std::vector<std::string> thinking;  // without the time field
    friend void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
};

class SearchGoldenTest : public NodeSearchTest, public ::testing::WithParamInterface<GoldenCase> {};

// One root search on a board freshly set up: its score, its node count and every
// thinking line it printed, as the search gives them today.
TEST_P(SearchGoldenTest, ScoreNodesAndThinkingLines) {
    const GoldenCase& c = GetParam();
    Node& node = setUp(c.fen);
    EXPECT_EQ(search(node, c.depth), c.score);
    EXPECT_EQ(node.getNodes(), c.nodes);
    EXPECT_EQ(withoutTime(output), c.thinking);
    // Holds for the stalemate rows too: Kc8 leads to a stalemate and scores 0, yet the final
    // result stays 0 because the root side still has moves.
    EXPECT_EQ(node.getFinalResult(), 0);
}

// One row per search: name, position, depth, score, nodes, then the thinking lines.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Positions, SearchGoldenTest,
    ::testing::Values(
        GoldenCase{"Start1", START, 1, 15, 20,
         {"1 0.01 1 a3 ",
          "1 0.02 2 a4 ",
          "1 0.04 4 b4 ",
          "1 0.06 6 c4 ",
          "1 0.09 7 d3 ",
          "1 0.15 8 d4 "}},
        GoldenCase{"Start2", START, 2, 0, 266,
         {"2 -0.14 25 a3 d5 ",
          "2 -0.13 51 a4 d5 ",
          "2 -0.11 92 b4 d5 ",
          "2 -0.09 132 c4 e5 ",
          "2 -0.06 157 d3 d5 ",
          "2 0.00 182 d4 d5 "}},
        GoldenCase{"Start3", START, 3, 17, 1817,
         {"3 0.01 319 a3 d5 d4 ",
          "3 0.02 410 a4 d5 d4 ",
          "3 0.03 658 c3 d5 d4 ",
          "3 0.06 998 c4 e5 e4 ",
          "3 0.09 1126 d3 e5 e4 ",
          "3 0.17 1334 d4 d5 Bf4 "}},
        GoldenCase{"Start4", START, 4, 0, 11342,
         {"4 -0.16 3066 a3 d5 d4 Bf5 ",
          "4 -0.15 3741 a4 d5 d4 Bf5 ",
          "4 -0.13 5099 b4 d5 d4 Bf5 ",
          "4 -0.11 6525 c4 e5 e4 Bc5 ",
          "4 -0.07 7347 d3 e5 Be3 d5 ",
          "4 0.00 9213 d4 d5 Bf4 Bf5 "}},
        GoldenCase{"IsolatedPawn1", ISOLATED_PAWN, 1, 3, 91,
         {"1 -0.13 7 a3 ",
          "1 -0.12 10 a4 ",
          "1 0.00 77 Bd2 ",
          "1 0.03 81 Bf4 "}},
        GoldenCase{"IsolatedPawn2", ISOLATED_PAWN, 2, -5, 1819,
         {"2 -0.21 120 a3 Rc8 ",
          "2 -0.20 208 a4 Rc8 ",
          "2 -0.08 1535 Bd2 Re8 ",
          "2 -0.05 1657 Bf4 Re8 "}},
        GoldenCase{"IsolatedPawn3", ISOLATED_PAWN, 3, 3, 8471,
         {"3 -0.04 1615 a3 Rc8 Bf4 ",
          "3 0.00 6465 Bd2 Rc8 Re1 ",
          "3 0.03 7707 Bf4 Rc8 Re1 "}},
        GoldenCase{"IsolatedPawn4", ISOLATED_PAWN, 4, -5, 83376,
         {"4 -0.12 12668 a3 Rc8 Bf4 Re8 ",
          "4 -0.08 51558 Bd2 Rc8 Re1 Re8 ",
          "4 -0.05 57508 Bf4 Rc8 Re1 Re8 "}},
        GoldenCase{"Kiwipete1", KIWIPETE, 1, 9, 6119,
         {"1 -0.06 3630 dxe6 ",
          "1 0.09 4523 Bxa6 "}},
        GoldenCase{"Kiwipete2", KIWIPETE, 2, 9, 57440,
         {"2 -0.06 4499 dxe6 bxc3 ",
          "2 0.09 5420 Bxa6 bxc3 "}},
        GoldenCase{"Kiwipete3", KIWIPETE, 3, -3, 225989,
         {"3 -0.06 8615 dxe6 bxc3 exf7 ",
          "3 -0.03 19557 Bxa6 exd5 Nxd5 "}},
        GoldenCase{"Kiwipete4", KIWIPETE, 4, -3, 1170300,
         {"4 -0.06 10332 dxe6 bxc3 exf7 Kd8 ",
          "4 -0.03 23115 Bxa6 exd5 Nxd5 Nxd5 "}},
        GoldenCase{"RookEnding1", ROOK_ENDING, 1, 125, 21,
         {"1 1.02 1 g4 ",
          "1 1.03 2 f3 ",
          "1 1.06 3 f4 ",
          "1 1.25 11 Rc7 "}},
        GoldenCase{"RookEnding2", ROOK_ENDING, 2, 100, 245,
         {"2 0.77 33 g4 Rd2 ",
          "2 0.85 66 f3 Kg8 ",
          "2 0.88 100 f4 Kg8 ",
          "2 1.00 224 Rc7 Rd2 "}},
        GoldenCase{"RookEnding3", ROOK_ENDING, 3, 113, 746,
         {"3 1.02 223 g4 Rd2 Rc7 ",
          "3 1.13 522 Rc7 Kg8 f4 "}},
        GoldenCase{"RookEnding4", ROOK_ENDING, 4, 100, 4708,
         {"4 0.84 1621 g4 Rd2 Rc7 Kg8 ",
          "4 1.00 2960 Rc2 Kf8 Rc8 Kg7 "}},
        GoldenCase{"StalemateTrick1", STALEMATE_TRICK, 1, -344, 8,
         {"1 -3.44 1 Ke6 "}},
        GoldenCase{"StalemateTrick2", STALEMATE_TRICK, 2, 0, 6,
         {"2 -3.57 1 Ke6 Kb8 ",
          "2 0.00 1 Kc8 "}},
        GoldenCase{"StalemateTrick3", STALEMATE_TRICK, 3, 0, 34,
         {"3 -3.44 7 Ke6 Kb8 Kf5 ",
          "3 0.00 7 Kc8 "}},
        GoldenCase{"StalemateTrick4", STALEMATE_TRICK, 4, 0, 39,
         {"4 -3.33 12 Ke6 Kb8 Kf5 Kc8 ",
          "4 0.00 12 Kc8 "}}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

// The bench's signature: fixed-depth deepening over its position list, each position
// on a fresh game, the nodes of every iteration summed. The build without assertions
// affords the bench's own depth 4.
TEST(BenchSignatureTest, DeepeningOverTheBenchPositionsCountsTheSignature) {
#ifdef NDEBUG
    constexpr int DEPTH = 4;
    // The signature belongs to the DEPTH beside it, so the two have to change together.
    constexpr std::uint64_t SIGNATURE = 3797640;
#else
    constexpr int DEPTH = 3;
    constexpr std::uint64_t SIGNATURE = 390565;
#endif
    std::uint64_t total = 0;
    for (const BenchPosition& position : BENCH_POSITIONS) {
        // One game serves all depths of a position, so the line accepted at one depth orders the
        // moves of the next, and the total depends on that. A fresh game for the next position
        // keeps its line from carrying over.
        Game game;
        game.setBoard(boardFromFen(position.fen));
        game.getXtimer().start();
        Node& node = game.getNode();
        ::testing::internal::CaptureStdout();
        for (int d = 1; d <= DEPTH; ++d) {
            node.setLimitTime(NO_LIMIT);
            node.alphaBetaRoot(d, -INFINITY, INFINITY);
            // The cast reads a counter past 2147483647 as the unsigned number it stands for;
            // widening the negative int directly would add a huge value.
            total += static_cast<std::uint32_t>(node.getNodes());
            // Deepening ends at a forced move or a decided game, after that iteration's nodes have
            // been added. The break leaves only this loop, so the output capture is still closed
            // below.
            if (node.isForced() || node.getFinalResult() != 0) break;
        }
        ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(total, SIGNATURE);
}

// A clock for the search's deadline that stands still until the watched search has
// counted the given number of nodes, then jumps an hour on.
const Node* watchedNode = nullptr;
// These are globals because the timer is handed a plain function pointer, which cannot carry any
// state of its own.
int jumpAtNodes = 0;
std::int64_t nodeCountClock() {
    // The value is in milliseconds. With no node watched it reads 0, so a timer can be started
    // before the watch begins. With jumpAtNodes at 1024, a count of 1023 still reads 0 and 1024
    // reads one hour.
    return watchedNode != nullptr && watchedNode->getNodes() >= jumpAtNodes ? 3600000 : 0;
}

struct ClockJumpCase {
    const char* name;
    int jumpAt;
    // The expected node count at the end, which shows where the deadline was noticed.
    int stoppedAt;
    std::vector<std::string> thinking;  // without the time field
    friend void PrintTo(const ClockJumpCase& c, std::ostream* os) { *os << c.name; }
};

class ClockJumpTest : public NodeSearchTest, public ::testing::WithParamInterface<ClockJumpCase> {
  protected:
    // The watched node lives in the fixture's game, which is destroyed after this; the global
    // pointer must not outlive it.
    void TearDown() override { watchedNode = nullptr; }
};

// Below the root the clock is read only on entering a full-width node while the count
// is a multiple of 1023; the quiescence search counts on past such multiples without a
// check. The root reads it before every move. The count at which the search stops
// shows where the check fell.
TEST_P(ClockJumpTest, SearchStopsAtTheFirstTimeCheckAfterTheJump) {
    const ClockJumpCase& c = GetParam();
    Node& node = setUp(ISOLATED_PAWN);
    // Replaces the real clock that setUp started. The new timer has to be started as well, and
    // before watchedNode is set, so that its starting time is 0 and the jump exceeds the limit of
    // 1000.
    game.getXtimer() = XTimer(&nodeCountClock);
    game.getXtimer().start();
    node.setLimitTime(1000);
    jumpAtNodes = c.jumpAt;
    watchedNode = &node;
    // An interrupted search returns 0, even in the last case, where a3 had already been accepted
    // with -0.12.
    EXPECT_EQ(search(node, 4), 0);
    EXPECT_EQ(node.getNodes(), c.stoppedAt);
    EXPECT_EQ(withoutTime(output), c.thinking);
}

// In the second case the jump comes just after 1023, and the next multiple met on entering a
// full-width node is the tenth, 10230. In the third, 20460 and 21483 pass inside quiescence, so
// the root notices the deadline at 22318, which is no multiple of 1023. The a3 line was printed at
// 12668, before the jump; the full search accepts its next move only at 51558.
INSTANTIATE_TEST_SUITE_P(
    Jumps, ClockJumpTest,
    ::testing::Values(ClockJumpCase{"AtTheFirstNodeStopsAtTheFirstMultiple", 1, 1023, {}},
                      ClockJumpCase{
                          "PastAMultipleStopsAtTheNextOneAFullWidthNodeMeets", 1024, 10 * 1023, {}},
                      ClockJumpCase{"WithinQuiescenceRunsStopsAtTheRootBetweenMoves",
                                    20000,
                                    22318,
                                    {"4 -0.12 12668 a3 Rc8 Bf4 Re8 "}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace varnek
