// End to end: the built engine in a scratch folder holding a copy of the shipped
// open.txt answers from the book, as White from the start and as Black after 1. e4,
// and keeps answering from it while the game follows a record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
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

using e2e::EngineProcess;
using testing_harness::ScratchDir;

std::vector<std::string> shippedRecords() {
    std::ifstream in(std::string(VARNEK_SOURCE_DIR) + "/open.txt", std::ios::binary);
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);) records.push_back(line);
    return records;
}

// The game-string text of a legal move, the move taken back after.
std::string gameStringText(Board& board, const Move& move) {
    const int enPassant = board.getEnPassant();
    board.doMove(move);
    std::string text = Screen::moveToPGN(move, board);
    board.undoMove(move);
    board.setEnPassant(enPassant);
    return text;
}

class BookE2ETest : public testing::Test {
  protected:
    void SetUp() override {
        records = shippedRecords();
        ASSERT_FALSE(records.empty()) << "open.txt is missing";
        std::filesystem::copy_file(std::string(VARNEK_SOURCE_DIR) + "/open.txt",
                                   dir.path() / "open.txt");
        engine = std::make_unique<EngineProcess>(VARNEK_ENGINE_PATH, dir.path());
        std::vector<std::string> startUp;
        for (int i = 0; i < 7; ++i) startUp.push_back(nextLine());
        ASSERT_EQ(startUp.back(), "Varnek info: opening open.txt");
        // Should the book ever fail, the search that follows ends quickly.
        engine->send("level 0 0:01 0");
    }

    std::string nextLine() {
        const auto line = engine->readLine();
        if (!line) throw std::runtime_error("the engine wrote no line in time");
        return *line;
    }

    // The game-string texts that the records give after the game so far.
    std::set<std::string> bookMoves(const std::string& gameString) const {
        std::set<std::string> moves;
        for (const auto& record : records) {
            if (!record.starts_with(gameString)) continue;
            std::istringstream rest(record.substr(gameString.size()));
            std::string word;
            rest >> word;
            if (!word.empty() && word.back() == '.') rest >> word;
            if (word != "*" && !word.empty()) moves.insert(word);
        }
        return moves;
    }

    // The engine's turn: the move line comes with no thinking line before it (only the
    // reader's line for a knight from the b-file may come first), and names one of the
    // book's moves; the move is played on the copy.
    void expectBookMove() {
        const auto expected = bookMoves(copy.getGameString());
        ASSERT_FALSE(expected.empty());
        std::string line = nextLine();
        if (line == "calculatesource sigue procesando Nb") line = nextLine();
        ASSERT_TRUE(line.starts_with("move "))
            << "no book move after \"" << copy.getGameString() << "\": " << line;
        for (const Move& move : legalMoves(copy.getBoard())) {
            if (Screen::moveLineText(move, copy.getBoard()) != line.substr(5)) continue;
            EXPECT_TRUE(expected.contains(gameStringText(copy.getBoard(), move)))
                << line << " after \"" << copy.getGameString() << "\"";
            copy.doMove(move);
            return;
        }
        FAIL() << "not a legal move: " << line;
    }

    // Plays the opponent's move of the first record that goes on for two more moves
    // after it; false when no record does.
    bool playRecordMove() {
        std::set<std::string> moves = bookMoves(copy.getGameString());
        for (const auto& text : moves) {
            for (const Move& move : legalMoves(copy.getBoard())) {
                if (gameStringText(copy.getBoard(), move) != text) continue;
                const int enPassant = copy.getBoard().getEnPassant();
                copy.getBoard().doMove(move);
                std::string after = copy.getGameString();
                if (copy.getBoard().getMoveNumber() % 2 == 1) {
                    after += std::to_string(copy.getBoard().getMoveNumber() / 2 + 1) + ". ";
                }
                after += Screen::moveToPGN(move, copy.getBoard()) + " ";
                copy.getBoard().undoMove(move);
                copy.getBoard().setEnPassant(enPassant);
                if (bookMoves(after).empty()) continue;
                engine->send(squareName(move.from()) + squareName(move.to()));
                copy.doMove(move);
                return true;
            }
        }
        return false;
    }

    // Engine and opponent alternate along the records for a few moves each; every
    // record is deep enough for six moves of either side.
    void followTheBook(int turns) {
        for (int i = 0; i < turns; ++i) {
            ASSERT_TRUE(playRecordMove())
                << "no record goes on after \"" << copy.getGameString() << "\"";
            expectBookMove();
            if (HasFatalFailure()) return;
        }
    }

    ScratchDir dir{false};
    std::vector<std::string> records;
    std::unique_ptr<EngineProcess> engine;
    Game copy;  // the test's copy of the game, with the controller's game string
};

TEST_F(BookE2ETest, AsWhiteTheFirstMoveComesFromTheBook) {
    engine->send("go");
    expectBookMove();
    followTheBook(5);
}

TEST_F(BookE2ETest, AsBlackTheReplyToE4ComesFromTheBook) {
    engine->send("e2e4");
    Board& board = copy.getBoard();
    for (const Move& move : legalMoves(board)) {
        if (move.from() == testing_harness::sq("e2") && move.to() == testing_harness::sq("e4")) {
            copy.doMove(move);
        }
    }
    ASSERT_EQ(copy.getGameString(), "1. e4 ");
    expectBookMove();
    followTheBook(5);
}

TEST_F(BookE2ETest, NewStartsTheBookAgain) {
    for (int game = 0; game < 3; ++game) {
        engine->send("new");
        copy.newGame(std::make_unique<Board>());
        engine->send("go");
        expectBookMove();
    }
}

}  // namespace
}  // namespace varnek
