#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generator/Move.h"

namespace varnek {

class Board;

// Text conversions and console output: move notation in both directions, the
// thinking line and the console printers. Never instantiated but for lineToString.
class Screen {
public:
    // Notation writer.
    static std::string screenMove(const Move& move, bool full);
    static std::string moveToPGN(const Move& move, const Board& board);
    static int getColumn(int square);
    // Throws std::invalid_argument for an index outside 0..7.
    static std::string columnToAlfa(int column);
    static void printMove(const Move& move, int number, bool white, bool full);
    static std::string crudeMove(const Move& move);
    std::string lineToString(const std::vector<Move>& moves) const;

    // Notation reader: no move for any text it cannot read.
    static std::optional<Move> pgnToMove(const std::string& text, bool white, const Board& board);

    // Thinking line and console printers.
    static void printThinking(int depth, int score, std::int64_t time, int nodes, const std::string& line);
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

    // Score in hundredths as pawns with exactly two decimals (35 -> "0.35").
    static std::string pawnScore(int score);

private:
    static bool needMoreInfo(const Move& move, const Board& board);
};

}  // namespace varnek
