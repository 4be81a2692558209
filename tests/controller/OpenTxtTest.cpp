// The shipped opening book, open.txt at the repository root: its format, every record
// replayed through the notation reader and written back by the game-string writer,
// and the book's answers on every game its records lead to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LegalMoves.h"
#include "../e2e/Harness.h"
#include "controller/Book.h"
#include "model/Board.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {
namespace {

using testing_harness::ScratchDir;

std::string readShippedBook() {
    std::ifstream in(std::string(VARNEK_SOURCE_DIR) + "/open.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
        found.push_back(text.substr(begin, end - begin));
    }
    return found;
}

bool isMoveNumber(const std::string& word) {
    return word.size() >= 2 && word.back() == '.' &&
           std::all_of(word.begin(), word.end() - 1, [](char c) { return c >= '0' && c <= '9'; });
}

// The move texts of a record line, without its move numbers and its closing "*".
std::vector<std::string> moveTexts(const std::string& line) {
    std::vector<std::string> moves;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word != "*" && !isMoveNumber(word)) moves.push_back(word);
    }
    return moves;
}

// A game played as the controller plays it: each move made on the board and the game
// string extended by the move number before White's moves and the move's text.
struct PlayedGame {
    Board board;
    std::string gameString;
    int number = 0;

    void play(const Move& move) {
        board.doMove(move);
        if (board.getMoveNumber() % 2 == 1) gameString += std::to_string(++number) + ". ";
        gameString += Screen::moveToPGN(move, board) + " ";
    }

    // Reads the text for the side to move and plays the legal move it names; false when
    // the reader gives no move or no legal move has its squares.
    bool playText(const std::string& text) {
        const auto read = Screen::pgnToMove(text, board.getMoveNumber() % 2 == 0, board);
        if (!read) return false;
        const auto legal = legalMoveLike(board, *read);
        if (!legal) return false;
        play(*legal);
        return true;
    }

    // The game-string text of a move of the side to move, the move taken back after.
    std::string textOf(const Move& move) {
        const int enPassant = board.getEnPassant();
        board.doMove(move);
        std::string text = Screen::moveToPGN(move, board);
        board.undoMove(move);
        board.setEnPassant(enPassant);
        return text;
    }
};

// Keeps the console lines of the book and the reader out of the test's output while
// it lives; the test's own reports still go out.
class SilencedConsole {
  public:
    SilencedConsole() : previous(std::cout.rdbuf(sink.rdbuf())) {}
    ~SilencedConsole() { std::cout.rdbuf(previous); }
    SilencedConsole(const SilencedConsole&) = delete;
    SilencedConsole& operator=(const SilencedConsole&) = delete;

  private:
    std::ostringstream sink;
    std::streambuf* previous;
};

class ShippedBookTest : public testing::Test {
  protected:
    void SetUp() override {
        text = readShippedBook();
        records = lines(text);
        ASSERT_FALSE(records.empty()) << "open.txt is missing or empty";
    }

    std::string text;
    std::vector<std::string> records;
};

TEST_F(ShippedBookTest, IsInTheRecordFormat) {
    EXPECT_GE(records.size(), 200u);
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line ends are LF only";
    EXPECT_EQ(text.back(), '\n');
    std::set<std::string> seen;
    for (const auto& line : records) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.starts_with("1. "));
        EXPECT_TRUE(line.ends_with(" *"));
        EXPECT_EQ(std::count(line.begin(), line.end(), '*'), 1);
        EXPECT_EQ(line.find("  "), std::string::npos);
        const auto numbers =
            std::count_if(line.begin(), line.end(), [](char c) { return c == '.'; });
        EXPECT_GE(numbers, 8);
        EXPECT_LE(numbers, 14);
        EXPECT_TRUE(seen.insert(line).second) << "a second copy";
    }
}

TEST_F(ShippedBookTest, EveryRecordReplaysLegallyAndIsWrittenBackExactly) {
    SilencedConsole quiet;  // the reader announces every Nb.. move
    for (const auto& line : records) {
        PlayedGame game;
        for (const auto& move : moveTexts(line)) {
            if (!game.playText(move)) {
                ADD_FAILURE() << "no legal move for " << move << " after \"" << game.gameString
                              << "\" in\n"
                              << line;
                break;
            }
        }
        EXPECT_EQ(game.gameString + "*", line);
    }
}

// Along every record, and after every first move of White, the book answers exactly
// with the moves of the records that the game follows: a record that ends where
// another goes on, or a game string found inside a later move of some record, would
// show here as a move missing, a move too many or no move at all.
TEST_F(ShippedBookTest, AnswersOnlyWithTheRecordsThatFollowTheGame) {
    // The continuations of every game string of the records.
    std::map<std::string, std::set<std::string>> continuations;
    for (const auto& line : records) {
        const auto moves = moveTexts(line);
        std::string prefix;
        int number = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i % 2 == 0) prefix += std::to_string(++number) + ". ";
            prefix += moves[i] + " ";
            if (i + 1 < moves.size()) continuations[prefix].insert(moves[i + 1]);
        }
    }

    ScratchDir dir;
    dir.write("open.txt", text);
    std::int32_t nextDraw = 0;
    int drawsAsked = 0;
    Board start;
    SilencedConsole quiet;
    Book book(start, [&](std::int32_t bound) {
        ++drawsAsked;
        EXPECT_EQ(bound, 1023);
        return nextDraw;
    });

    // Asks the book often enough to meet every candidate it holds: with k expected
    // moves, draws 0 to k reach k + 1 candidates whenever it holds more than k.
    std::set<std::string> checked;
    const auto expectAnswers = [&](PlayedGame& game) {
        if (!checked.insert(game.gameString).second) return;
        const auto found = continuations.find(game.gameString);
        const std::set<std::string> expected =
            found == continuations.end() ? std::set<std::string>{} : found->second;
        book.setBoard(game.board);
        std::set<std::string> answers;
        drawsAsked = 0;
        const int asks = expected.size() <= 1 ? 1 : static_cast<int>(expected.size()) + 1;
        for (nextDraw = 0; nextDraw < asks; ++nextDraw) {
            const auto move = book.next(game.gameString);
            if (!move) continue;
            const auto legal = legalMoveLike(game.board, *move);
            answers.insert(legal ? game.textOf(*legal) : "(illegal)");
        }
        if (expected.size() == 1) {
            EXPECT_EQ(drawsAsked, 0)
                << "more than one candidate after \"" << game.gameString << "\"";
        }
        EXPECT_EQ(answers, expected) << "after \"" << game.gameString << "\"";
    };

    for (const auto& line : records) {
        PlayedGame game;
        for (const auto& move : moveTexts(line)) {
            if (!game.playText(move)) break;
            expectAnswers(game);
        }
    }
    MoveArray firstMoves;
    const int count = start.genPseudoLegalMoves(firstMoves);  // all legal in the start position
    for (int i = 0; i < count; ++i) {
        PlayedGame game;
        game.play(firstMoves[i]);
        expectAnswers(game);
    }
}

// The first-move draw starts at one of all records but the last four, the first
// doubled: the book is ordered so that White's main first moves all get their share.
TEST_F(ShippedBookTest, FirstMoveDrawSpreadsOverWhitesMainMoves) {
    ScratchDir dir;
    dir.write("open.txt", text);
    std::int32_t value = 0;
    PlayedGame game;
    SilencedConsole quiet;
    Book book(game.board, [&](std::int32_t bound) {
        EXPECT_EQ(bound, 0);
        return value;
    });

    const auto n = static_cast<std::int32_t>(records.size()) - 3;
    std::map<std::string, int> shares;
    for (value = 0; value < n; ++value) {
        const auto move = book.next("");
        ASSERT_TRUE(move) << "draw " << value;
        const auto legal = legalMoveLike(game.board, *move);
        ASSERT_TRUE(legal) << "draw " << value;
        ++shares[game.textOf(*legal)];
    }
    for (const char* first : {"e4", "d4", "c4", "Nf3"}) {
        EXPECT_GE(shares[first] * 20, n) << first << " is drawn by fewer than 5% of the values";
    }
}

}  // namespace
}  // namespace varnek
