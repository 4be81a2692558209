// End to end: the built engine in a scratch folder, driven over pipes as a chess
// interface drives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "LegalMoves.h"
#include "EngineProcess.h"
#include "Harness.h"
#include "controller/Game.h"
#include "model/Board.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {
namespace {

using namespace testing_harness;
using e2e::EngineProcess;

constexpr const char* DUMP_HEADER = "public static final int[] DEBUG_POSITION = {";
constexpr const char* FAST = "level 0 0:01 0";

bool isResultLine(const std::string& line) {
    return line == "1-0 {White mates}" || line == "0-1 {Black mates}" ||
           line == "1/2-1/2 {Stalemate}";
}

bool isThinkingLine(const std::string& line) {
    static const std::regex thinking("[0-9]+ -?[0-9]+\\.[0-9]{2} [0-9]+ [0-9]+ ([^ ]+ )*");
    return std::regex_match(line, thinking);
}

// The next line of an engine; a missing one fails the test.
std::string line(EngineProcess& engine) {
    auto next = engine.readLine();
    if (!next) {
        ADD_FAILURE() << "the engine wrote no line in time";
        throw std::runtime_error("no line");
    }
    return *next;
}

// Sends "print" and returns every line written before its dump, which is read too;
// so it says exactly what the commands before it wrote.
std::vector<std::string> sync(EngineProcess& engine, std::vector<std::string>* dump = nullptr) {
    engine.send("print");
    std::vector<std::string> before;
    for (;;) {
        std::string next = line(engine);
        if (next == DUMP_HEADER) break;
        before.push_back(next);
    }
    std::vector<std::string> rows;
    for (int i = 0; i < 12; ++i) rows.push_back(line(engine));
    if (dump) *dump = rows;
    return before;
}

// Reads one turn of the engine up to its move line, or up to its result line when
// it has no move; every other line of the turn is a thinking or mate line.
std::string turnEnd(EngineProcess& engine) {
    for (;;) {
        std::string next = line(engine);
        if (next.starts_with("move ") || isResultLine(next)) return next;
        EXPECT_TRUE(isThinkingLine(next) || next.starts_with("Varnek info: mate in ")) << next;
    }
}

// The start-up output: the five banner lines, the feature line, the book's line.
std::vector<std::string> startUp(EngineProcess& engine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i) lines.push_back(line(engine));
    return lines;
}

// The move the engine's move line names in the copy's position, or none.
std::optional<Move> namedMove(Game& copy, const std::string& moveLine) {
    Board& board = copy.getBoard();
    for (const Move& m : legalMoves(board)) {
        if ("move " + Screen::moveLineText(m, board) == moveLine) return m;
    }
    return std::nullopt;
}

std::string coordinates(const Move& m) {
    return squareName(m.from()) + squareName(m.to()) + (m.getFlag() == FLAG_PROMOTION ? "q" : "");
}

class EngineTest : public testing::Test {
  protected:
    // Starts the engine in the scratch folder, with the given book text as open.txt.
    void startEngine(std::optional<std::string> book = std::nullopt) {
        if (book) dir.write("open.txt", *book);
        engine = std::make_unique<EngineProcess>(VARNEK_ENGINE_PATH, dir.path());
    }

    std::string line() { return varnek::line(*engine); }
    std::vector<std::string> startUp() { return varnek::startUp(*engine); }
    std::vector<std::string> sync() { return varnek::sync(*engine); }
    std::string turnEnd() { return varnek::turnEnd(*engine); }

    // The square codes of the "print" dump, by square index.
    std::vector<int> squares() {
        std::vector<std::string> rows;
        EXPECT_TRUE(varnek::sync(*engine, &rows).empty());
        std::vector<int> codes;
        for (const auto& row : rows) {
            std::istringstream in(row);
            for (std::string value; std::getline(in, value, ',');) {
                if (value.find_first_of("0123456789") != std::string::npos)
                    codes.push_back(std::stoi(value));
            }
        }
        EXPECT_EQ(codes.size(), 144u);
        codes.resize(144);
        return codes;
    }

    ScratchDir dir{false};
    std::unique_ptr<EngineProcess> engine;
};

TEST_F(EngineTest, StartUpLinesWithAndWithoutABook) {
    for (const bool withBook : {false, true}) {
        if (withBook)
            startEngine("1. e4 e5 *\n");
        else
            startEngine();
        const std::vector<std::string> expected = {
            "     Varnek 0.649",
            "     This is an experimental beta version of a chess program",
            "     Any comment is welcome: varnek.engine@example.org",
            "     Thank you for try it, enjoy!",
            "     Have a good game",
            "feature myname=\"Varnek0.649\" done=1",
            "Varnek info: opening open.txt",
        };
        EXPECT_EQ(startUp(), expected);
        EXPECT_TRUE(sync().empty());
    }
}

TEST_F(EngineTest, RepliesToE2E4WithALegalMoveAndPlaysWhiteOnGo) {
    startEngine();
    startUp();
    engine->send(FAST);
    engine->send("e2e4");
    Game copy;
    const auto opening = legalMoves(copy.getBoard());
    copy.doMove(*std::find_if(opening.begin(), opening.end(), [](const Move& m) {
        return m.from() == sq("e2") && m.to() == sq("e4");
    }));
    const std::string reply = turnEnd();
    ASSERT_TRUE(reply.starts_with("move ")) << reply;
    bool found = false;
    for (const Move& m : legalMoves(copy.getBoard())) {
        found = found || Screen::moveLineText(m, copy.getBoard()) == reply.substr(5);
    }
    EXPECT_TRUE(found) << reply;
    EXPECT_TRUE(sync().empty());  // one move line, nothing after it

    // "new" starts over: the start position, and e2e4 is legal again.
    engine->send("new");
    EXPECT_EQ(squares()[sq("e2")], WPAWN);
    engine->send("go");
    const std::string first = turnEnd();
    ASSERT_TRUE(first.starts_with("move ")) << first;
    Game start;
    found = false;
    for (const Move& m : legalMoves(start.getBoard())) {
        found = found || Screen::moveLineText(m, start.getBoard()) == first.substr(5);
    }
    EXPECT_TRUE(found) << first;
}

TEST_F(EngineTest, LinesThatAreNoCommandAndNoLegalMoveGetNoOutput) {
    startEngine();
    startUp();
    const char* ignored[] = {
        "e7e5",   "e2e5",       "e9e4", "NEW", "Quit",     "usermove e2e4", "move",
        "o-o",    "",           "   ",  "\t",  "level 40", "level x 5 0",   "level 40 5:xx 0",
        "xboard", "protover 2", "force"};
    for (const char* text : ignored) {
        engine->send(text);
        EXPECT_TRUE(sync().empty()) << "after '" << text << "'";
    }
    EXPECT_EQ(squares()[sq("e2")], WPAWN);
}

TEST_F(EngineTest, QuitEndsWithStatusZeroAndNoOutput) {
    startEngine();
    startUp();
    engine->send("quit");
    EXPECT_EQ(engine->waitExit(), std::optional<int>(0));
    EXPECT_EQ(engine->remainingOutput(), "");
}

TEST_F(EngineTest, EndOfInputEndsWithStatusZeroAndADescription) {
    startEngine();
    startUp();
    engine->closeInput();
    EXPECT_EQ(engine->waitExit(), std::optional<int>(0));
    EXPECT_EQ(engine->remainingOutput(), "");
    EXPECT_NE(engine->errors().find("end of standard input"), std::string::npos);
}

TEST_F(EngineTest, EmptyInputWritesTheStartUpLinesAndTheErrorChainExactly) {
    startEngine();
    engine->closeInput();
    EXPECT_EQ(engine->waitExit(), std::optional<int>(0));
    EXPECT_EQ(engine->remainingOutput(),
              "     Varnek 0.649\n"
              "     This is an experimental beta version of a chess program\n"
              "     Any comment is welcome: varnek.engine@example.org\n"
              "     Thank you for try it, enjoy!\n"
              "     Have a good game\n"
              "feature myname=\"Varnek0.649\" done=1\n"
              "Varnek info: opening open.txt\n");
    EXPECT_EQ(engine->errors(),
              "Varnek: reading the next command\n"
              "  caused by: end of standard input\n");
}

TEST_F(EngineTest, SigintIsIgnored) {
    startEngine();
    startUp();
    engine->send(FAST);
    ASSERT_EQ(kill(engine->id(), SIGINT), 0);
    engine->send("e2e4");
    ASSERT_EQ(kill(engine->id(), SIGINT), 0);
    EXPECT_TRUE(turnEnd().starts_with("move "));
    EXPECT_TRUE(sync().empty());
}

// Positions reached through a one-record book: the engine's replies are the record's.
TEST_F(EngineTest, CastlingWordsAndSquares) {
    startEngine("1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 *\n");
    startUp();
    engine->send(FAST);
    for (const char* castling : {"O-O", "0-0", "e1g1"}) {
        engine->send("new");
        for (const char* word : {"e2e4", "g1f3", "f1c4"}) {
            engine->send(word);
            EXPECT_TRUE(turnEnd().starts_with("move ")) << word;
        }
        EXPECT_TRUE(sync().empty());
        engine->send(castling);
        EXPECT_TRUE(turnEnd().starts_with("move ")) << castling;
        const auto codes = squares();
        EXPECT_EQ(codes[sq("g1")], WKING) << castling;
        EXPECT_EQ(codes[sq("f1")], WROOK) << castling;
        EXPECT_EQ(codes[sq("h1")], EMPTY) << castling;
    }
}

TEST_F(EngineTest, EveryPromotionLetterPromotesToAQueen) {
    startEngine("1. e4 d5 2. exd5 c6 3. dxc6 Nf6 4. cxb7 Nc6 *\n");
    startUp();
    engine->send(FAST);
    for (const char* promotion : {"b7a8q", "b7a8n"}) {
        engine->send("new");
        for (const char* word : {"e2e4", "e4d5", "d5c6", "c6b7"}) {
            engine->send(word);
            const std::string reply = turnEnd();
            EXPECT_TRUE(reply.starts_with("move ")) << reply;
        }
        engine->send(promotion);
        EXPECT_TRUE(turnEnd().starts_with("move "));
        // Nothing of Black's reaches a8 (the bishop on c8 shields it from the queen).
        EXPECT_EQ(squares()[sq("a8")], WQUEEN) << promotion;
    }
}

TEST_F(EngineTest, EnPassantBySquares) {
    startEngine("1. e4 a6 2. e5 d5 *\n");
    startUp();
    engine->send(FAST);
    for (const char* word : {"e2e4", "e4e5"}) {
        engine->send(word);
        EXPECT_TRUE(turnEnd().starts_with("move "));
    }
    engine->send("e5d6");
    EXPECT_TRUE(turnEnd().starts_with("move "));
    EXPECT_EQ(squares()[sq("d5")], EMPTY);  // the pawn taken in passing is gone
}

TEST_F(EngineTest, TheEnginesMatingMoveAndThenTheFinishedPosition) {
    // 1. f3 e5 from the book, then 2. g4 and the engine finds Qh4 mate.
    startEngine("1. f3 e5 *\n");
    startUp();
    engine->send(FAST);
    engine->send("f2f3");
    EXPECT_EQ(turnEnd(), "move e5");
    engine->send("g2g4");
    EXPECT_EQ(turnEnd(), "move Qh4");
    EXPECT_TRUE(sync().empty());
    // "go" in the finished position: the result line and nothing else.
    engine->send("go");
    EXPECT_EQ(line(), "0-1 {Black mates}");
    EXPECT_TRUE(sync().empty());
    EXPECT_EQ(squares()[sq("h4")], BQUEEN);
}

TEST_F(EngineTest, MatedEngineSendsTheResultLineAndNoMove) {
    // The engine plays 1. f3 and 2. g4 from the book and is mated by 2... Qh4.
    startEngine("1. f3 e5 2. g4 *\n");
    startUp();
    engine->send(FAST);
    engine->send("go");
    EXPECT_EQ(turnEnd(), "move f3");
    engine->send("e7e5");
    EXPECT_EQ(turnEnd(), "move g4");
    engine->send("d8h4");
    EXPECT_EQ(line(), "0-1 {Black mates}");
    EXPECT_TRUE(sync().empty());
    EXPECT_EQ(squares()[sq("h4")], BQUEEN);
}

// One engine turn checked against the test's copy of the game, which the move is
// played on. False when the game is over.
bool engineTurn(EngineProcess& engine, Game& copy) {
    const std::string end = turnEnd(engine);
    if (legalMoves(copy.getBoard()).empty()) {
        // Mated or stalemated: the result line and no move.
        EXPECT_TRUE(isResultLine(end)) << end;
        EXPECT_TRUE(sync(engine).empty());
        return false;
    }
    const auto played = namedMove(copy, end);
    if (!played) {
        ADD_FAILURE() << end << " is no legal move";
        return false;
    }
    copy.doMove(*played);
    const auto after = sync(engine);
    if (legalMoves(copy.getBoard()).empty()) {
        // The engine mated or stalemated; asked to go on, it only says so.
        EXPECT_LE(after.size(), 1u);
        engine.send("go");
        EXPECT_TRUE(isResultLine(line(engine)));
        EXPECT_TRUE(sync(engine).empty());
        return false;
    }
    EXPECT_TRUE(after.empty()) << after.front();
    return true;
}

// The shipped book: the first move as White and the reply to 1. e4 come from it, with
// no search before them.
TEST_F(EngineTest, TheShippedBookGivesTheOpeningMoves) {
    const auto shipped = std::filesystem::path(VARNEK_SOURCE_DIR) / "open.txt";
    if (!std::filesystem::exists(shipped))
        GTEST_SKIP() << "no open.txt at the repository's root yet";
    std::ifstream file(shipped, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::erase(text, '\n');
    std::vector<std::string> records;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t star = std::min(text.find('*', from), text.size());
        if (star > from) records.push_back(text.substr(from, star - from));
        from = star + 1;
    }
    const auto inBook = [&](const std::string& gameString) {
        return std::any_of(records.begin(), records.end(),
                           [&](const std::string& r) { return r.starts_with(gameString); });
    };

    startEngine(std::string(text.begin(), text.end()));
    startUp();
    engine->send(FAST);
    for (const bool engineWhite : {true, false}) {
        engine->send("new");
        Game copy;
        if (engineWhite) {
            engine->send("go");
        } else {
            engine->send("e2e4");
            const auto opening = legalMoves(copy.getBoard());
            copy.doMove(*std::find_if(opening.begin(), opening.end(), [](const Move& m) {
                return m.from() == sq("e2") && m.to() == sq("e4");
            }));
        }
        const std::string reply = line();  // no thinking line comes first
        ASSERT_TRUE(reply.starts_with("move ")) << reply;
        const auto played = namedMove(copy, reply);
        ASSERT_TRUE(played) << reply;
        copy.doMove(*played);
        EXPECT_TRUE(inBook(copy.getGameString())) << copy.getGameString();
    }
}

constexpr int MOVE_CAP = 150;  // moves of each side

// Whole games against random legal moves, to mate, stalemate or the cap.
TEST_F(EngineTest, WholeGamesAgainstRandomMoves) {
    struct GameSetup {
        bool engineWhite;
        unsigned seed;
    };
    for (const GameSetup setup : {GameSetup{true, 1}, GameSetup{false, 2}, GameSetup{true, 3}}) {
        SCOPED_TRACE(setup.seed);
        startEngine();
        startUp();
        engine->send("level 0 0:02 0");
        Game copy;  // the test's own copy of the game, with the controller's bookkeeping
        std::mt19937 random(setup.seed);
        if (setup.engineWhite) engine->send("go");
        bool engineToMove = setup.engineWhite;
        for (int ply = 0; ply < 2 * MOVE_CAP; ++ply, engineToMove = !engineToMove) {
            if (engineToMove) {
                if (!engineTurn(*engine, copy)) break;
                continue;
            }
            const auto moves = legalMoves(copy.getBoard());
            const Move m =
                moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
            engine->send(coordinates(m));
            copy.doMove(m);
        }
        engine->send("quit");
        EXPECT_EQ(engine->waitExit(), std::optional<int>(0));
    }
}

// The engine against itself: long games, the repetition list well past its 51 keys,
// and an engine that can be mated in its turn.
TEST_F(EngineTest, AWholeGameAgainstItself) {
    ScratchDir otherDir(false);
    EngineProcess white(VARNEK_ENGINE_PATH, dir.path());
    EngineProcess black(VARNEK_ENGINE_PATH, otherDir.path());
    for (EngineProcess* side : {&white, &black}) {
        varnek::startUp(*side);
        side->send("level 0 0:01 0");
    }
    Game copy;
    white.send("go");
    EngineProcess* toMove = &white;
    for (int ply = 0; ply < 2 * MOVE_CAP; ++ply) {
        const int before = copy.getBoard().getMoveNumber();
        if (!engineTurn(*toMove, copy)) break;
        ASSERT_EQ(copy.getBoard().getMoveNumber(), before + 1);
        const Move m = *copy.getLastMove();
        toMove = toMove == &white ? &black : &white;
        toMove->send(coordinates(m));
    }
    for (EngineProcess* side : {&white, &black}) {
        side->send("quit");
        EXPECT_EQ(side->waitExit(), std::optional<int>(0));
    }
}

}  // namespace
}  // namespace varnek
