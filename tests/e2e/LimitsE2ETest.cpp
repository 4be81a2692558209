// End to end, through the built engine over pipes: games that drive the engine past
// every fixed size it has, from the start position. The engine's own moves come from
// a one-record book written by the test (the only way to steer it through the
// protocol) until the game reaches the state under test, and from its search after
// that. The test keeps its own copy of the game: every engine move must be legal
// there, and the engine's board must match it square for square after every turn.
//
// One bound is out of reach here: the quiescence search's ply limit, 64 plies from the
// root. Only a cycle of checks answered by checks could run that long below a shallow
// root, and none is known; the longest runs of checks the engine meets in these games
// and in games against random moves end less than 30 plies past the root, and the only
// position searched 60 plies deep, the fortress below, has no check in it. The limit is
// tested on the search itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "LegalMoves.h"
#include "EngineProcess.h"
#include "Harness.h"
#include "controller/Game.h"
#include "model/Board.h"
#include "util/IValues.h"
#include "util/Pieces.h"
#include "util/Screen.h"

namespace varnek {
namespace {

using e2e::EngineProcess;
using testing_harness::ScratchDir;

constexpr const char* DUMP_HEADER = "public static final int[] DEBUG_POSITION = {";

std::string coordinates(const Move& m) {
    return squareName(m.from()) + squareName(m.to()) + (m.getFlag() == FLAG_PROMOTION ? "q" : "");
}

bool isResultLine(const std::string& line) {
    return line == "1-0 {White mates}" || line == "0-1 {Black mates}" ||
           line == "1/2-1/2 {Stalemate}";
}

// A thinking line: depth, score, time, nodes, then the line's moves.
struct Thinking {
    int depth = 0;
    int moves = 0;
};

std::optional<Thinking> parseThinking(const std::string& line) {
    static const std::regex form("([0-9]+) -?[0-9]+\\.[0-9]{2} [0-9]+ [0-9]+ (([^ ]+ )*)");
    std::smatch parts;
    if (!std::regex_match(line, parts, form)) return std::nullopt;
    const std::string moves = parts[2];
    return Thinking{std::stoi(parts[1]),
                    static_cast<int>(std::count(moves.begin(), moves.end(), ' '))};
}

// Every pseudo-legal move of the side to move in generation order, with whether it is
// legal.
struct Generated {
    Move move;
    bool legal;
};

std::vector<Generated> generated(Board& board) {
    MoveArray moves;
    const int count = board.genPseudoLegalMoves(moves);
    std::vector<Generated> all;
    for (int i = 0; i < count; ++i) {
        const int enPassant = board.getEnPassant();
        board.doMove(moves[i]);
        const bool legal = !board.isInCheck(!board.isPlayWhite());
        board.undoMove(moves[i]);
        board.setEnPassant(enPassant);
        all.push_back({moves[i], legal});
    }
    return all;
}

// The legal move between the squares of a coordinate text ("e2e4", "a2a1q").
std::optional<Move> legalMoveOf(Board& board, const std::string& text) {
    for (const Move& m : legalMoves(board)) {
        if (squareName(m.from()) + squareName(m.to()) == text.substr(0, 4)) return m;
    }
    return std::nullopt;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string w; in >> w;) all.push_back(w);
    return all;
}

// The game string of a line of coordinate moves from the start position, as one book
// record; the engine's game string matches it while the game follows the line.
std::string bookRecordOf(const std::vector<std::string>& line) {
    Game game;
    for (const auto& text : line) {
        const auto m = legalMoveOf(game.getBoard(), text);
        if (!m) throw std::invalid_argument("the line's move " + text + " is illegal");
        game.doMove(*m);
    }
    return game.getGameString() + "*\n";
}

bool endsTheGame(Board& board, const Move& m) {
    const int enPassant = board.getEnPassant();
    board.doMove(m);
    const bool over = legalMoves(board).empty();
    board.undoMove(m);
    board.setEnPassant(enPassant);
    return over;
}

// The engine in a scratch folder, playing White from the start position against the
// test, with the test's copy of the game kept in step.
class Match {
  public:
    Match(const std::vector<std::string>& bookLine, const std::string& level) {
        dir.write("open.txt", bookRecordOf(bookLine));
        engine = std::make_unique<EngineProcess>(VARNEK_ENGINE_PATH, dir.path());
        for (int i = 0; i < 7; ++i) line();  // banner, feature line, book line
        engine->send(level);
        engine->send("go");
    }

    Board& board() { return copy.getBoard(); }
    // White moves the engine has played.
    int engineMoves() const { return engineMoveCount; }
    bool quietRunLongerThan(int plies) const { return longestQuietRun > plies; }

    struct Turn {
        std::optional<Move> move;  // none when the game ended in the engine's turn
        std::vector<Thinking> thinking;
    };

    // Reads the engine's turn, checks its move on the copy and plays it there, then
    // checks that the engine's board equals the copy's.
    Turn engineTurn() {
        Turn turn;
        for (;;) {
            const std::string next = line();
            if (isResultLine(next)) {
                EXPECT_TRUE(legalMoves(board()).empty()) << "a result line with moves left";
                return turn;
            }
            if (next.starts_with("move ")) {
                turn.move = namedMove(next);
                if (!turn.move) {
                    ADD_FAILURE() << "'" << next << "' is no legal move of the position";
                    throw std::runtime_error("illegal engine move");
                }
                break;
            }
            if (const auto t = parseThinking(next)) {
                turn.thinking.push_back(*t);
            } else {
                EXPECT_TRUE(next.starts_with("Varnek info: mate in ")) << next;
            }
        }
        play(*turn.move);
        ++engineMoveCount;
        expectInStep();
        return turn;
    }

    // Sends an opponent move, which must be legal on the copy, and plays it there.
    void opponent(const Move& m) {
        engine->send(coordinates(m));
        play(m);
    }

    // After a move that ended the game: the engine, asked to go on, only says so.
    void expectGameOver() {
        engine->send("go");
        EXPECT_TRUE(isResultLine(line()));
        expectInStep();
    }

    void quit() {
        engine->send("quit");
        EXPECT_EQ(engine->waitExit(), std::optional<int>(0));
    }

  private:
    std::string line() {
        auto next = engine->readLine();
        if (!next) {
            ADD_FAILURE() << "the engine wrote no line in time (engine move " << engineMoveCount + 1
                          << ")";
            throw std::runtime_error("no line");
        }
        return *next;
    }

    std::optional<Move> namedMove(const std::string& moveLine) {
        for (const Move& m : legalMoves(board())) {
            if ("move " + Screen::moveLineText(m, board()) == moveLine) return m;
        }
        return std::nullopt;
    }

    void play(const Move& m) {
        quietRun = m.isCapture() || Pieces::isPawn(m.getPieceMoved()) ? 0 : quietRun + 1;
        longestQuietRun = std::max(longestQuietRun, quietRun);
        copy.doMove(m);
    }

    // "print" right after a turn: nothing else was written, and the dump is the copy's.
    void expectInStep() {
        engine->send("print");
        const std::string header = line();
        ASSERT_EQ(header, DUMP_HEADER) << "a line after the move line";
        std::vector<int> codes;
        for (int row = 0; row < 12; ++row) {
            std::istringstream in(line());
            for (std::string value; std::getline(in, value, ',');) {
                if (value.find_first_of("0123456789") != std::string::npos)
                    codes.push_back(std::stoi(value));
            }
        }
        const Position& expected = board().getBoard();
        ASSERT_EQ(codes, std::vector<int>(expected.begin(), expected.end()))
            << "the engine's board differs from the game played";
    }

    ScratchDir dir{false};
    std::unique_ptr<EngineProcess> engine;
    Game copy;
    int engineMoveCount = 0;
    int quietRun = 0;
    int longestQuietRun = 0;
};

// Plays plies [from, to) of the book line: the engine's moves must be the line's.
void playBookLine(Match& match, const std::vector<std::string>& line, std::size_t from = 0,
                  std::size_t to = std::string::npos) {
    for (std::size_t i = from; i < std::min(to, line.size()); ++i) {
        if (i % 2 == 0) {
            const auto turn = match.engineTurn();
            ASSERT_TRUE(turn.move) << "ply " << i;
            ASSERT_EQ(coordinates(*turn.move).substr(0, 4), line[i]) << "ply " << i;
            EXPECT_TRUE(turn.thinking.empty()) << "a search for a book move, ply " << i;
        } else {
            const auto m = legalMoveOf(match.board(), line[i]);
            ASSERT_TRUE(m) << line[i];
            match.opponent(*m);
        }
    }
}

// A game that ends in a locked pawn fortress. The pawns stand head to head on every
// file, with nothing to capture: a4/a5, b2/b3, c4/c5, d2/d3, e6/e7, f4/f5, g6/g7 and
// h3/h5. White's king is shut in a1/b1 (its bishop on c1 boxed by b2 and d2, a2 and c2
// covered by Black's pawns), Black's in g8/h8 (its bishop on f8 boxed by e7 and g7, f7
// and h7 covered by White's pawns). Every other piece is traded off while the pawns
// close up, and the kings shuffle from move 31 on so that the fortress stands only after
// move 40. White, the engine, is then to move with a king step and h3-h4 to choose
// from, and Black has Kg8 and h5-h4: the search tree is a handful of lines, so the
// deepening runs to its deepest iteration at once and its lines are full length. Once
// the h-pawns are locked every move of both sides is a forced king step, for ever,
// without a capture or a pawn move.
const std::vector<std::string> FORTRESS = words(
    "c2c4 f7f5 d1b3 g8f6 b1c3 e8f7 e1d1 f7g8 d1c2 h7h5 c2b1 h8h6 a2a4 a7a5 f2f4 c7c5 "
    "h2h3 b7b5 e2e4 b5b4 e4e5 d7d5 g2g4 d5d4 g4g5 f6d5 c3d5 d8d5 b1a2 d5h1 f1g2 h1g1 "
    "g2a8 g1h1 a8h1 b8c6 h1c6 h6c6 b3f3 c8d7 f3c6 d7c6 a1b1 c6b5 b1a1 g8h8 a1b1 b5d7 "
    "a2a1 d7c8 a1a2 h8g8 a2a1 c8a6 a1a2 a6b7 a2a1 b7e4 a1a2 e4b1 a2b1 g8h8 b1a1 h8g8 "
    "a1b1 g8h8 b1a1 h8g8 a1b1 g8h8 b1a1 h8g8 a1b1 g8h8 b1a1 h8g8 a1b1 g8h8 b1a1 h8g8 "
    "a1b1 b4b3 e5e6 d4d3 g5g6 g8h8");

// The opponent's shuffle: its first legal move that is neither a capture nor a pawn
// move, or its first legal move when there is none.
Move shuffle(Board& board) {
    const auto moves = legalMoves(board);
    const auto quiet = std::find_if(moves.begin(), moves.end(), [](const Move& m) {
        return !m.isCapture() && !Pieces::isPawn(m.getPieceMoved());
    });
    return quiet != moves.end() ? *quiet : moves.front();
}

class FortressGame : public testing::TestWithParam<const char*> {};

// Under both kinds of time control, in a game of more than 160 engine moves:
// - the search deeper than 24 plies, with lines longer than 24 moves, in the fortress;
// - "level 40 0:30 0": the control repeats at moves 40, 80, 120 and 160, and the engine,
//   well past move 40, still has time to deepen (its first search comes at move 44);
// - "level 0 0:05 0": the expected game length of the table is passed at move 150;
// - more than 51 moves in a row without a capture or a pawn move, searched every one.
TEST_P(FortressGame, DeepSearchThenMoreThan160EngineMoves) {
    Match match(FORTRESS, GetParam());
    playBookLine(match, FORTRESS);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(match.engineMoves(), 40);

    const auto first = match.engineTurn();
    ASSERT_TRUE(first.move);
    const bool deep = std::any_of(first.thinking.begin(), first.thinking.end(),
                                  [](const Thinking& t) { return t.depth > 24 && t.moves > 24; });
    EXPECT_TRUE(deep) << "no iteration deeper than 24 plies with a full line; "
                      << first.thinking.size() << " thinking lines";

    while (match.engineMoves() < 165) {
        const Move reply = shuffle(match.board());
        ASSERT_FALSE(endsTheGame(match.board(), reply));
        match.opponent(reply);
        const auto turn = match.engineTurn();
        ASSERT_TRUE(turn.move);
        // Every move out of the book is searched, forced ones included.
        ASSERT_FALSE(turn.thinking.empty()) << "engine move " << match.engineMoves();
    }
    EXPECT_TRUE(match.quietRunLongerThan(HASH_REAL_GAME_SIZE));
    match.quit();
}

std::string controlName(const testing::TestParamInfo<const char*>& control) {
    return control.index == 0 ? "RepeatingControl" : "ExpectedGameLength";
}

INSTANTIATE_TEST_SUITE_P(LimitsE2E, FortressGame,
                         testing::Values("level 40 0:30 0", "level 0 0:05 0"), controlName);

// Black, the test, takes White's a-, b- and c-pawns with its b-, c- and d-pawns and
// queens them on a1, b1 and c1 while White, the engine, clears its first rank and
// shuffles its king; no piece has been taken, so the first promotion finds the 16 slots
// of the start position's men all taken. The queens go out to the board, the a-pawn
// queens too, and Black then has five queens and more than 97 pseudo-legal moves.
const std::vector<std::string> QUEENS = words(
    "a2a4 b7b5 b2b4 c7c5 c2c4 d7d5 b1c3 b5a4 g1f3 c5b4 e2e3 d5c4 f1e2 a4a3 e1g1 b4b3 "
    "d2d3 a3a2 c1d2 b3b2 c3e4 c4c3 d1e1 c3c2 a1d1 a2a1q g1h1 b2b1q h1g1 c2c1q g1h1 a1a3 "
    "h1g1 b1b6 g1h1 c1c4 h1g1 d8d5 g1h1 a7a5 h1g1 a5a4 g1h1 a3b3 h1g1 a4a3 g1h1 a3a2 "
    "h1g1 a2a1q g1h1");

// Squares in the piece list's slots from the given one on.
std::vector<int> slotsFrom(const Board& board, std::size_t first) {
    const auto& slots = board.getPiecesLocator();
    return std::vector<int>(slots.begin() + static_cast<std::ptrdiff_t>(first), slots.end());
}

// The promoted queens stand in the spare slots, so their moves come last in generation
// order: the opponent's queen moves that the engine must accept lie beyond the 97th
// move, and its search generates them below its root.
TEST(LimitsE2E, PromotionsIntoAFullPieceListAndMoreThan97Moves) {
    Match match(QUEENS, "level 0 0:01 0");
    const auto promotion =
        static_cast<std::size_t>(std::find(QUEENS.begin(), QUEENS.end(), "a2a1q") - QUEENS.begin());
    playBookLine(match, QUEENS, 0, promotion);
    ASSERT_FALSE(HasFailure());
    const auto& slots = match.board().getPiecesLocator();
    ASSERT_TRUE(std::all_of(slots.begin(), slots.begin() + 16, [](int s) { return s != 0; }));
    ASSERT_EQ(slotsFrom(match.board(), 16), std::vector<int>(16, 0));

    playBookLine(match, QUEENS, promotion, promotion + 2);
    ASSERT_FALSE(HasFailure());
    // The queen stands in the first spare slot; the engine must accept its next move.
    ASSERT_EQ(slotsFrom(match.board(), 16).front(), testing_harness::sq("a1"));
    playBookLine(match, QUEENS, promotion + 2);
    ASSERT_FALSE(HasFailure());

    // Black to move with five queens. Each reply is Black's last legal move in generation
    // order that does not end the game.
    int beyondTheArray = 0;
    for (int turn = 0; turn < 4; ++turn) {
        const auto all = generated(match.board());
        if (turn == 0) {
            ASSERT_GT(all.size(), static_cast<std::size_t>(MAX_MOVES_IN_STACK));
        }
        std::optional<std::size_t> chosen;
        for (std::size_t i = all.size(); i-- > 0;) {
            if (all[i].legal && !endsTheGame(match.board(), all[i].move)) {
                chosen = i;
                break;
            }
        }
        if (!chosen) break;
        if (*chosen >= static_cast<std::size_t>(MAX_MOVES_IN_STACK)) ++beyondTheArray;
        match.opponent(all[*chosen].move);
        const auto reply = match.engineTurn();
        if (!reply.move) break;
        EXPECT_FALSE(reply.thinking.empty());
        if (legalMoves(match.board()).empty()) {
            match.expectGameOver();
            break;
        }
    }
    EXPECT_GT(beyondTheArray, 0);
    match.quit();
}

}  // namespace
}  // namespace varnek
