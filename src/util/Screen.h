#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/Move.h"

namespace varnek {

class Board;

// Text conversions and console output: move notation in both directions, the
// thinking line and the console printers. Never instantiated but for the instance
// printers below, which nothing calls.
//
// Every line goes out through printLine: written whole, ended by '\n' and flushed.
class Screen {
  public:
    // Writes one whole line on standard output and flushes it.
    static void printLine(std::string_view text);

    // Notation writer. screenMove's full form is the engine's move line (knights and
    // rooks with their from square), its short form the thinking line's. A target off
    // the eight files prints an error line and yields a text without its file letter;
    // any other square off the files throws std::out_of_range.
    static std::string screenMove(const Move& move, bool full);
    // The game-string form, read against the book's records: standard algebraic with
    // the from file of a knight, rook or queen move that a twin also makes. The board
    // is the position after the move. Throws std::out_of_range for a square off the files.
    static std::string moveToPGN(const Move& move, const Board& board);
    // The text after "move " in the engine's move line, with the board still in the
    // position before the move: screenMove's full form, except that a bishop or queen
    // move carries its from square when a twin also reaches the target, since the
    // interface refuses an ambiguous move (two queens after a promotion).
    static std::string moveLineText(const Move& move, const Board& before);
    // File index of a square: 0..7 on the board, -2, -1, 8 or 9 on the border columns.
    static int getColumn(int square);
    // "a".."h" for 0..7; throws std::out_of_range for any other index.
    static std::string columnToAlfa(int column);
    static void printMove(const Move& move, int number, bool white, bool full);
    // From and to square numbers run together (10278 for e2-e4).
    static std::string crudeMove(const Move& move);
    // The moves from the last to the first in the short form, each followed by a blank.
    std::string lineToString(const std::vector<Move>& moves) const;

    // Notation reader for the book's moves, for the given side on the given board. It
    // checks no legality; it never throws and never reads outside the board: a text of
    // no known form, an unreadable square, a square off the 64 playing squares or a
    // piece that cannot be found all give no move.
    static std::optional<Move> pgnToMove(std::string_view text, bool white, const Board& board);

    // Thinking line: depth, score in pawns, time in tenths of a second, nodes and the
    // line's text, separated by single blanks.
    static void printThinking(int depth, int score, std::int64_t time, int nodes,
                              const std::string& line);
    static void printMsgTime(std::int64_t t);
    static void printMoveInfo(int score, const std::string& text);
    static void printHelp();
    static void printVersionSplash();
    void printMsgNewGame(std::int64_t t) const;
    void printMsgUnknownCommand() const;
    void printMsgUnavailableCommand() const;
    void printMsgBaseDeep(int d) const;
    void printMsgExtension(int e) const;
    void printMoveInfo(int score, const std::string& text, int depth) const;
    void printMoveInfo(int score, const std::string& text, int positions, std::int64_t time) const;

    // Score in hundredths as pawns with exactly two decimals (35 -> "0.35", -5 -> "-0.05").
    static std::string pawnScore(int score);

    // The help text and the splash text; each ends with two line feeds.
    static const std::string_view info01;
    static const std::string_view versionSplash;

  private:
    static bool needMoreInfo(const Move& move, const Board& board);
    static int calculateSource(std::string_view pieceAndFile, bool white, const Board& board);
    static int calculateSource(char piece, int target, bool white, const Board& board);
    static int translateToBoardIndex(char file, char rank);
};

}  // namespace varnek
