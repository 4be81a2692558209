#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "generator/Move.h"

namespace varnek {

class Board;
class Game;

// Base time of the time control until "level" sets one: three minutes.
inline constexpr std::int64_t DEFAULT_TIME_FOR_GAME = 180000;

// The handler's side of a chess interface: the input, the time control, the parser of
// the opponent's moves with its legality test, and the actions that reach the game.
class BaseProtocol {
  public:
    // Reads lines from a stream. A line ends at a line feed, a carriage return, or a
    // carriage return followed by a line feed. A carriage return ends its line at
    // once: the line feed that may follow is dropped at the next read, so a reader on
    // a pipe never waits for a character that belongs to the next line.
    class LineReader {
      public:
        explicit LineReader(std::istream& stream) : in(&stream) {}
        // The next line without its end, or none at the end of the input.
        std::optional<std::string> readLine();

      private:
        std::istream* in;
        bool skipLineFeed = false;
    };

    BaseProtocol(Game& game, std::istream& input);
    virtual ~BaseProtocol() = default;
    BaseProtocol(const BaseProtocol&) = delete;
    BaseProtocol& operator=(const BaseProtocol&) = delete;

    // The legal move of the side to move that a word in coordinate notation names
    // (e2e4, e7e8q with any promotion letter, 0-0, O-O, 0-0-0, O-O-O), or none.
    std::optional<Move> translateToMove(const std::string& word);
    // Ends the process at once with exit status 0.
    [[noreturn]] void quit();
    // The opponent's move, then the engine's reply.
    void move(const Move& m);
    // The engine takes the side to move and moves.
    void go();
    // A new game on a fresh board; the engine plays Black; the stopwatch restarts.
    // The time control and the input stay.
    void newGame();
    LineReader& getInput() { return input; }
    bool playWhite() const;
    Board& getBoard() { return *board; }
    virtual void setBoard(Board& b) { board = &b; }
    int getNumMovesPerGame() const { return numMovesPerGame; }
    void setNumMovesPerGame(int n) { numMovesPerGame = n; }
    std::int64_t getTimeForGame() const { return timeForGame; }
    void setTimeForGame(std::int64_t t) { timeForGame = t; }
    // What the interface last said its clock holds for the engine, in milliseconds
    // ("time"), when that came since the last call: each value is handed over once.
    // "new" forgets it.
    std::optional<std::int64_t> takeInterfaceClock();
    void setInterfaceClock(std::int64_t millis) { interfaceClock = millis; }

  private:
    // The generated legal move with the request's from and to squares, or none.
    std::optional<Move> validMove(const Move& request);
    // The square of a file letter a..h and a rank digit 1..8, or 0 for none.
    static int translateToBoardIndex(char file, char rank);

  protected:
    Board* board;
    LineReader input;
    Game& game;
    int numMovesPerGame = 0;
    std::int64_t timeForGame = DEFAULT_TIME_FOR_GAME;
    std::optional<std::int64_t> interfaceClock;
};

}  // namespace varnek
