#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "generator/Move.h"

namespace varnek {

class Board;

// The opening book: the game records of "open.txt", read whole once at construction
// with every line feed dropped, and the lookup of the next move for the game so far.
// The book never changes the board or the game; it reads the board's ply counter and
// hands the board to the notation reader. Its moves are built by the notation reader
// and are not checked for legality here: the caller plays only a legal move with the
// same squares.
class Book {
  public:
    // Source of the random draws: for a bound of 0 any 32-bit signed value, otherwise a
    // value drawn uniformly from 0 to bound - 1.
    using DrawSource = std::function<std::int32_t(std::int32_t bound)>;

    // Reads "open.txt" from the working directory; the name is accepted and not read.
    // Prints "Varnek info: opening open.txt" first, whether or not the file exists.
    Book(Board& board, std::optional<std::string> name);
    explicit Book(Board& board);
    // For tests: reads "open.txt" from the working directory as the others do, and
    // draws from `draw` instead of the clock-seeded generator.
    Book(Board& board, DrawSource draw);
    // For tests and fuzzing: the book of the contents a file would have (its line feeds
    // dropped as on reading), drawing from `draw`. Reads no file and prints nothing.
    struct Text {
        std::string_view contents;
    };
    Book(Board& board, Text text, DrawSource draw);

    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // The book's move for the side to move on the board, given the game string (the
    // game so far in move-number notation, each move followed by one blank), or none.
    // Never fails outward: every failure inside gives none.
    std::optional<Move> next(const std::string& gameString);

    // Points the book at another board (the new game's after "new"); the book text and
    // the random generator stay.
    void setBoard(Board& newBoard) { board = &newBoard; }
    Board& getBoard() const { return *board; }

    // The book text: the file with every line feed removed, empty when it was unreadable.
    const std::string& getOpenings() const { return openings; }

  private:
    void initBook(const std::optional<std::string>& name);
    static std::optional<std::string> getStrMove(std::string_view record, std::size_t position,
                                                 bool white);
    std::optional<Move> randomFirstMove();
    std::optional<Move> lookUp(const std::string& gameString);
    std::optional<Move> fail(const char* why) const;

    Board* board;  // shared, not owned; never null
    std::mt19937 random;
    DrawSource draw;  // draws from `random` unless a test gives its own
    std::string openings;
    bool debugOutput = false;
};

}  // namespace varnek
