// The opening book on small book texts written into a scratch working directory: the
// lookup's edge cases, the first-move draw, a missing or unreadable file, and books
// far larger than any real one.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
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

// Keeps the console lines of the book and the reader out of the test's output.
class SilencedConsole {
  public:
    // Swaps cout's buffer for the sink's and keeps the old one. Members are initialised in the
    // order they are declared, so sink has to stay above previous: its buffer is used while
    // previous is being set.
    SilencedConsole() : previous(std::cout.rdbuf(sink.rdbuf())) {}
    // The destructor body runs before the members are destroyed, so cout has its own buffer back
    // before the sink's buffer goes away.
    ~SilencedConsole() { std::cout.rdbuf(previous); }
    SilencedConsole(const SilencedConsole&) = delete;
    SilencedConsole& operator=(const SilencedConsole&) = delete;
    // All that was printed since construction; reading it does not empty the sink, so a later call
    // still includes the earlier lines.
    std::string text() const { return sink.str(); }

  private:
    std::ostringstream sink;
    std::streambuf* previous;
};

// A game played as the controller plays it, with its game string.
struct PlayedGame {
    Board board;
    // Same form as the controller's game string: each move is followed by a blank and each white
    // move is preceded by its number, as in "1. e4 e5 2. Nf3 ". The closing blank is part of what
    // the book has to match.
    std::string gameString;
    int number = 0;

    // Replays the moves from the start position. The reader checks no legality, so its result is
    // matched against the legal moves and the matched move is the one played; a text that gives
    // none throws, so a mistyped test fails at once.
    explicit PlayedGame(const std::vector<std::string>& moves) {
        for (const auto& text : moves) {
            const auto read = Screen::pgnToMove(text, board.getMoveNumber() % 2 == 0, board);
            const auto legal = read ? legalMoveLike(board, *read) : std::nullopt;
            if (!legal) throw std::invalid_argument("not a legal move here: " + text);
            board.doMove(*legal);
            // The ply counter has already moved on here: an odd value means White has just moved,
            // so a number goes before the text. The text itself must also wait until after doMove,
            // because moveToPGN expects the position after the move.
            if (board.getMoveNumber() % 2 == 1) gameString += std::to_string(++number) + ". ";
            gameString += Screen::moveToPGN(*legal, board) + " ";
        }
    }

    // The game-string text of the book's move when it is legal here, "illegal" when it
    // is not, "none" for no move.
    std::string textOf(const std::optional<Move>& move) {
        if (!move) return "none";
        const auto legal = legalMoveLike(board, *move);
        if (!legal) return "illegal";
        // The move is made only to get its text, then taken back. The en-passant square is saved
        // and restored by hand around it, so the same game can be asked again, as the loop over
        // 1023 draw values does.
        const int enPassant = board.getEnPassant();
        board.doMove(*legal);
        std::string text = Screen::moveToPGN(*legal, board);
        board.undoMove(*legal);
        board.setEnPassant(enPassant);
        return text;
    }
};

// The book's answer for a book text, the game so far and one draw value.
struct Lookup {
    std::string answer;
    // The bound passed at each draw, in order; it stays empty when the book answered without
    // drawing.
    std::vector<std::int32_t> boundsAsked;
};

// Runs one complete lookup in a fresh directory. The file has to be written before the book is
// constructed, since construction is when the book loads it. Throws std::invalid_argument when the
// given moves cannot be played.
Lookup lookUp(const std::string& bookText, const std::vector<std::string>& moves,
              std::int32_t drawn) {
    ScratchDir dir;
    dir.write("open.txt", bookText);
    // Declared before the book so that the board it is given outlives it.
    PlayedGame game(moves);
    Lookup result;
    SilencedConsole quiet;
    // Returns the same value whatever bound is asked and only notes the bound, so a case can force
    // a particular candidate and the test can check the request afterwards.
    Book book(game.board, [&](std::int32_t bound) {
        result.boundsAsked.push_back(bound);
        return drawn;
    });
    result.answer = game.textOf(book.next(game.gameString));
    return result;
}

// Long enough to reach move 10, where the number to be passed over has two digits. The adjoining
// literals join without a line feed, so this is a single record.
const std::string RUY =
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 8. c3 O-O "
    "9. h3 Nb8 10. d4 Nbd7 11. Nbd2 Bb7 *";

struct LookupCase {
    const char* what;
    std::string book;
    std::vector<std::string> moves;
    // With two candidates, 0 takes the first one found and 1 the second.
    std::int32_t drawn;
    const char* answer;
};

TEST(BookLookupTest, EdgeCases) {
    const std::vector<std::string> e4 = {"e4"};
    const std::vector<std::string> e4e5 = {"e4", "e5"};
    // A case's moves become the game string, which is sought inside the records; the answer is the
    // text that follows. For e4 e5 that string is "1. e4 e5 ", which also occurs within "11. e4 e5
    // 12. Nf3", so the answer there is Nf3. When the string covers a record to its end, the
    // expected answer is no move, even if another record goes on.
    const LookupCase cases[] = {
        {"black's reply: the match ends on the move", "1. e4 e5 2. Nf3 *", e4, 0, "e5"},
        {"white's move: past the number, its dot and the blank", "1. e4 e5 2. Nf3 Nc6 *", e4e5, 0,
         "Nf3"},
        {"white's move at move 10",
         RUY,
         {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3",
          "d6", "c3", "O-O", "h3", "Nb8"},
         0,
         "d4"},
        {"black's move at move 10",
         RUY,
         {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3",
          "d6", "c3", "O-O", "h3", "Nb8", "d4"},
         0,
         "Nbd7"},
        {"the game left the records", "1. e4 e5 2. Nf3 *", {"d4"}, 0, "none"},
        {"a match inside a later move", "1. d4 d5 11. e4 e5 12. Nf3 *", e4e5, 0, "Nf3"},
        {"the dot after a number matches any character", "1. d4 d5 1x e4 c5 *", e4, 0, "c5"},
        {"but not a carriage return", "1. d4 d5 1\r e4 c5 *", e4, 0, "none"},
        {"a record covered to its end after a longer one", "1. e4 e5 2. Nf3 Nc6 *1. e4 e5 *", e4e5,
         0, "none"},
        {"a record covered to its end before a longer one", "1. e4 e5 *1. e4 e5 2. Nf3 Nc6 *", e4e5,
         0, "none"},
        {"a record that ends inside white's move number", "1. e4 e5 2.*", e4e5, 0, "none"},
        {"a record that ends in the dots and digits before the move", "1. e4 1.2.*", e4, 0, "none"},
        {"a missing text first is a candidate that gives no move", "1. e4 e5*1. e4 c5 *", e4, 0,
         "none"},
        {"the other candidate beside it", "1. e4 e5*1. e4 c5 *", e4, 1, "c5"},
        {"a missing text after a candidate ends the lookup", "1. e4 c5 *1. e4 e5*", e4, 0, "none"},
        {"a record not opening with 1. is not tried", " 1. e4 e5 *1. e4 c5 *", e4, 0, "c5"},
        {"CRLF: the record at the file's start is used",
         "1. e4 e5 2. Nf3 *\r\n1. e4 c5 2. Nf3 *\r\n", e4, 0, "e5"},
        {"CRLF: every later record opens with the carriage return", "1. d4 d5 *\r\n1. e4 c5 *\r\n",
         e4, 0, "none"},
        {"a line broken without a blank runs two moves together", "1. e4 e5\n2. Nf3 Nc6 *", e4e5, 0,
         "none"},
        {"and its broken text cannot be read", "1. e4 e5\n2. Nf3 Nc6 *", e4, 0, "none"},
        {"a line broken after a blank reads on", "1. e4 e5 \n2. Nf3 Nc6 *", e4e5, 0, "Nf3"},
        {"an unreadable continuation", "1. e4 Zz9 *", e4, 0, "none"},
        {"castling",
         "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. O-O *",
         {"e4", "e5", "Nf3", "Nc6", "Bc4", "Bc5"},
         0,
         "O-O"},
        {"an empty book", "", e4, 0, "none"},
        {"a book of separators only", "***", e4, 0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = lookUp(c.book, c.moves, c.drawn);
        EXPECT_EQ(result.answer, c.answer);
        // Checks nothing when no draw took place; when one did, its bound must be 1023 however
        // many candidates there were.
        for (const auto bound : result.boundsAsked) EXPECT_EQ(bound, 1023);
    }
}

TEST(BookLookupTest, EqualContinuationsAreOneCandidateAndNeedNoDraw) {
    // Both records continue with e5 and differ only afterwards, so there is one candidate. The
    // draw value 5 would matter only if a draw were made, and the empty bounds list shows that
    // none was.
    const auto result = lookUp("1. e4 e5 2. Nf3 Nc6 *1. e4 e5 2. Bc4 Nf6 *", {"e4"}, 5);
    EXPECT_EQ(result.answer, "e5");
    EXPECT_TRUE(result.boundsAsked.empty());
}

TEST(BookLookupTest, ThreeCandidatesShareTheThousandAndTwentyThreeDrawValues) {
    ScratchDir dir;
    // Four records but three different replies: e5 appears twice and must not get a double share.
    dir.write("open.txt", "1. e4 e5 2. Nf3 *1. e4 c5 2. Nf3 *1. e4 e5 2. Bc4 *1. e4 e6 2. d4 *");
    PlayedGame game({"e4"});
    // Captured by reference: the loop below changes it and so steers each draw without building
    // the book again.
    std::int32_t value = 0;
    SilencedConsole quiet;
    Book book(game.board, [&](std::int32_t bound) {
        EXPECT_EQ(bound, 1023);
        return value;
    });
    std::map<std::string, int> chosen;
    std::vector<std::string> firstThree;
    for (value = 0; value < 1023; ++value) {
        const auto answer = game.textOf(book.next(game.gameString));
        ++chosen[answer];
        if (value < 3) firstThree.push_back(answer);
    }
    // 1023 = 3 * 341, so going once through the values 0 to 1022 gives each of the three replies
    // exactly the same count.
    EXPECT_EQ(chosen, (std::map<std::string, int>{{"e5", 341}, {"c5", 341}, {"e6", 341}}));
    // In the order the candidates were found.
    EXPECT_EQ(firstThree, (std::vector<std::string>{"e5", "c5", "e6"}));
}

struct FirstMoveCase {
    const char* what;
    std::string book;
    std::int32_t drawn;
    const char* answer;
};

TEST(BookFirstMoveTest, Draws) {
    // Six records: n = 3, so the draw starts at record 1 (for k 0 or 1) or record 2.
    const std::string six = "1. e4 e5 *1. d4 d5 *1. c4 e5 *1. Nf3 d5 *1. g3 d5 *1. b3 e5 *";
    // With six records k is the absolute remainder of the draw by 3: 5 and -5 both give 2, INT_MIN
    // gives -2 and so 2, INT_MAX gives 1. The absolute value belongs to the remainder, since
    // INT_MIN itself has no positive counterpart. The search runs forward from the drawn record
    // and does not wrap: with only record 1 usable, k = 2 finds nothing.
    const FirstMoveCase cases[] = {
        {"three records: never a first move", "1. e4 e5 *1. d4 d5 *1. c4 e5 *", 7, "none"},
        {"three records, a zero draw", "1. e4 e5 *1. d4 d5 *1. c4 e5 *", 0, "none"},
        {"one record", "1. e4 e5 *", 123456, "e4"},
        {"one record, a negative draw", "1. e4 e5 *", -77, "e4"},
        {"two records: the first that opens with 1. and a blank", "1.e4 e5 *1. d4 d5 *", 1, "d4"},
        {"k = 0 starts at the first record", six, 3, "e4"},
        {"k = 1 starts at the first record too", six, 4, "e4"},
        {"k = 2 passes over one record", six, 5, "d4"},
        {"a negative draw: the absolute remainder", six, -5, "d4"},
        {"the smallest draw", six, INT_MIN, "d4"},
        {"the largest draw", six, INT_MAX, "e4"},
        {"a starting record without the blank is passed over",
         "1. e4 e5 *1.d4 d5 *1. c4 e5 *1. Nf3 d5 *1. g3 d5 *1. b3 e5 *", 2, "c4"},
        {"no record with a first move from the drawn one on", "1. e4 e5 *x *x *x *x *x *", 2,
         "none"},
        {"a record too short for its first move", "1. e4", 0, "none"},
        {"a record just long enough", "1. e4 ", 0, "e4"},
        {"an unreadable first move", "1. Zz9 e5 *", 0, "none"},
        {"an empty book", "", 0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory and book file, so no text carries over from the case
        // before.
        ScratchDir dir;
        dir.write("open.txt", c.book);
        PlayedGame game({});
        std::vector<std::int32_t> bounds;
        SilencedConsole quiet;
        Book book(game.board, [&](std::int32_t bound) {
            bounds.push_back(bound);
            return c.drawn;
        });
        EXPECT_EQ(game.textOf(book.next("")), c.answer);
        // A first-move draw asks with bound 0, unlike the 1023 of later moves, and the values
        // returned may be negative or at the limits of int.
        for (const auto bound : bounds) EXPECT_EQ(bound, 0);
    }
}

TEST(BookFileTest, AMissingFileStillPrintsTheLineAndGivesNoMove) {
    ScratchDir dir;
    PlayedGame start({});
    // Both games are played before the console is captured, so the captured text can hold only
    // what the book prints.
    PlayedGame afterE4({"e4"});
    SilencedConsole console;
    Book book(start.board);
    EXPECT_EQ(console.text(), "Varnek info: opening open.txt\n");
    EXPECT_TRUE(book.getOpenings().empty());
    EXPECT_FALSE(book.next(""));
    // Board and game string have to describe the same position, so the board is switched before
    // the lookup with the string after e4.
    book.setBoard(afterE4.board);
    EXPECT_FALSE(book.next(afterE4.gameString));
}

TEST(BookFileTest, AnUnreadableFileIsAnEmptyBook) {
    ScratchDir dir;
    // A directory with the book's name: the path exists but cannot be read as a text file, which
    // is a different failure from a missing one.
    std::filesystem::create_directory(dir.path() / "open.txt");
    PlayedGame start({});
    SilencedConsole console;
    // Passing a name does not change which file is reported: the line still says open.txt.
    Book book(start.board, std::optional<std::string>("ignored"));
    EXPECT_EQ(console.text(), "Varnek info: opening open.txt\n");
    EXPECT_TRUE(book.getOpenings().empty());
    EXPECT_FALSE(book.next(""));
}

TEST(BookFileTest, LineFeedsAreDroppedAndEverythingElseKept) {
    ScratchDir dir;
    dir.write("open.txt", "1. e4 e5 *\r\n1. d4\n d5 *\n");
    PlayedGame start({});
    SilencedConsole quiet;
    Book book(start.board);
    // Only the line feeds are gone. The carriage return now stands in front of the second record,
    // which is why the CRLF cases above never use a later record. The blank after the broken
    // line's feed remains and keeps d4 and d5 apart.
    EXPECT_EQ(book.getOpenings(), "1. e4 e5 *\r1. d4 d5 *");
}

TEST(BookFileTest, ATextIsTheBookItsFileWouldGive) {
    const std::string contents = "1. d4\n d5 *1. e4 e5 *\r\n";
    ScratchDir dir;
    dir.write("open.txt", contents);
    PlayedGame afterD4({"d4"});
    SilencedConsole console;
    // Shared by both books, so a difference between their answers could come only from the text
    // they hold.
    const auto draw = [](std::int32_t) { return 0; };
    Book fromFile(afterD4.board, draw);
    Book fromText(afterD4.board, Book::Text{contents}, draw);
    EXPECT_EQ(console.text(), "Varnek info: opening open.txt\n");  // the file's book alone
    EXPECT_EQ(fromText.getOpenings(), fromFile.getOpenings());
    EXPECT_EQ(afterD4.textOf(fromText.next(afterD4.gameString)), "d5");
}

TEST(BookFileTest, TheLookupReadsTheBoardItIsGiven) {
    ScratchDir dir;
    dir.write("open.txt", "1. e4 e5 2. Nf3 *");
    PlayedGame afterE4({"e4"});
    PlayedGame fresh({});
    SilencedConsole quiet;
    Book book(afterE4.board, [](std::int32_t) { return 0; });
    EXPECT_EQ(afterE4.textOf(book.next(afterE4.gameString)), "e5");
    // A new game's board: its ply counter is 0 again, so the first move comes back.
    book.setBoard(fresh.board);
    // The same book answers for a second game with no reload; the single record then supplies its
    // first move instead of a reply.
    EXPECT_EQ(fresh.textOf(book.next("")), "e4");
}

// Books far beyond any real one: the lookup scans them in time linear in their size,
// never reads past a record, and gives moves or no move.
TEST(BookHugeTest, ARecordOfAMegabyteWithoutAnEnd) {
    // No asterisk anywhere, so the end of the text is the only end this record has.
    std::string record = "1. e4 e5 2. Nf3 Nc6 ";
    while (record.size() < (1 << 20)) record += "3. Bb5 a6 ";
    EXPECT_EQ(lookUp(record, {}, 9).answer, "e4");
    EXPECT_EQ(lookUp(record, {"e4"}, 0).answer, "e5");
    // The match ends where the repeated part begins, so the answer is the first Bb5.
    EXPECT_EQ(lookUp(record, {"e4", "e5", "Nf3", "Nc6"}, 0).answer, "Bb5");
    // The string "1. d4 " never occurs, so the whole megabyte is scanned without a match.
    EXPECT_EQ(lookUp(record, {"d4"}, 0).answer, "none");

    // The reply has no blank to end it: the search for that blank runs to the end of the text and
    // must stop there. The next text does the same to a first move.
    const std::string noBlank = "1. e4 " + std::string(1 << 20, 'x');
    EXPECT_EQ(lookUp(noBlank, {"e4"}, 0).answer, "none");
    const std::string noFirstBlank = "1. " + std::string(1 << 20, 'x');
    EXPECT_EQ(lookUp(noFirstBlank, {}, 0).answer, "none");
    // After e4 come nothing but digits and dots, so passing over the move number uses up the
    // record before any move is reached.
    std::string numbers = "1. e4 ";
    while (numbers.size() < (1 << 20)) numbers += "1.";
    EXPECT_EQ(lookUp(numbers, {"e4"}, 0).answer, "none");
}

TEST(BookHugeTest, ABookOfTenMegabytes) {
    std::string many;
    // 32 characters a line, so the book holds 327680 equal records: any starting record gives e4,
    // and the equal replies count as one candidate.
    const std::string line = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *\n";
    while (many.size() < 10 * (1 << 20)) many += line;
    EXPECT_EQ(lookUp(many, {}, 1234567).answer, "e4");
    EXPECT_EQ(lookUp(many, {"e4", "e5"}, 0).answer, "Nf3");

    // One record of ten megabytes, covered to its very end by the game string.
    std::string oneRecord = "1. e4 e5 ";
    while (oneRecord.size() < 10 * (1 << 20)) oneRecord += "1. e4 ";
    // Every repeated "1. e4 " begins a match that fails at the next number; the full game string
    // fits only here, with nothing but the asterisk after it, so there is no move to give.
    oneRecord += "1. e4 e5 2. Nf3 *";
    EXPECT_EQ(lookUp(oneRecord, {"e4", "e5", "Nf3"}, 0).answer, "none");
}

}  // namespace
}  // namespace varnek
