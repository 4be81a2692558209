#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "generator/Move.h"
#include "search/Variation.h"
#include "util/IValues.h"

namespace varnek {

class Board;
class Book;
class Node;
class XTimer;
class XboardProtocol;

// The game controller: owns the board, the search, the stopwatch, the line of the
// last search, the protocol handler and the book for the whole run; plays the
// engine's and the opponent's moves and keeps the game's bookkeeping.
class Game {
  public:
    // The only constructor the engine uses: the start position, the command-line
    // option (handed to the book, which does not use it).
    explicit Game(std::optional<std::string> option);
    Game();
    // A given position; with castling false neither side may castle.
    Game(const Position& position, bool castling);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Creates the protocol handler on `input` and the book, then carries out one
    // command per input line until an error (end of input included) ends the loop;
    // the error's description goes to standard error. "quit" ends the process.
    void start(std::istream& input = std::cin);

    // Counts the legal move paths of the given depth and prints the count and rate.
    void perft(int depth);

    // The engine's turn in the current position: book or search, the move line and
    // the result line, then the move on the board. With no legal move only the
    // result line is sent and nothing is played.
    void doMove();
    // Plays the opponent's move, already found legal by the protocol handler.
    void doMove(const Move& move);

    std::optional<Move> getLastMove() const { return lastMove; }
    bool varnekPlaysWhite() const { return varnekPlaysWhite_; }
    void setVarnekPlaysWhite(bool white) { varnekPlaysWhite_ = white; }
    Board& getBoard() { return *board; }
    const Board& getBoard() const { return *board; }
    // Puts the game on another board: the search, the handler and the book follow it.
    void setBoard(std::unique_ptr<Board> newBoard);
    int getPositions() const { return positions; }
    std::int64_t getTime() const { return time; }
    XTimer& getXtimer() { return *xtimer; }
    // The protocol handler's base time; needs the handler (after start).
    std::int64_t getLimitTime() const;
    void setLimitTime(std::int64_t limit);
    const std::string& getGameString() const { return gameString; }
    void setOnBook(bool b) { onBook = b; }
    const std::shared_ptr<Variation>& getHistory() const { return history; }
    // Keeps the given line itself, not a copy: the board holds the same object.
    void setHistory(std::shared_ptr<Variation> line);

    // Starts the game over on the given board (the start position, White to move).
    void newGame(std::unique_ptr<Board> newBoard);

    // Read-outs of the game's state, for the handler and for tests.
    int getMoveNumber() const { return moveNumber; }
    int getPgnMoveNumber() const { return pgnMoveNumber; }
    bool isOnBook() const { return onBook; }
    Node& getNode() { return *node; }
    XboardProtocol* getXboard() { return xboard.get(); }

    // Milliseconds for one move: what the clock holds divided by the moves left.
    // movesPerControl > 0 is a control that repeats every that many of the engine's
    // own moves; otherwise the expected game length comes from a table by the number of
    // White moves played, and a length reached or passed leaves 40 moves. Never
    // divides by zero.
    static std::int64_t allocateTime(int movesPerControl, std::int64_t baseTime,
                                     std::int64_t timeUsed, int whiteMoves,
                                     bool engineWhite = true);
    // What the interface's clock holds for the engine, by the engine's own count.
    static std::int64_t clockTime(int movesPerControl, std::int64_t baseTime,
                                  std::int64_t timeUsed, int whiteMoves, bool engineWhite = true);
    // The search's limit for one move on a clock of the given milliseconds: the clock
    // divided by the moves left in the period, except on the period's last move (the
    // one the division gives all that is left), which takes half of what the clock holds
    // beyond clockDrift of the moves made since the clock was last known.
    static std::int64_t limitForClock(int movesPerControl, std::int64_t clock, int whiteMoves,
                                      bool engineWhite, int movesUnmeasured);
    // The same on the engine's own count alone, the drift counted over every move the
    // engine has made in the game.
    static std::int64_t limitForMove(int movesPerControl, std::int64_t baseTime,
                                     std::int64_t timeUsed, int whiteMoves,
                                     bool engineWhite = true);
    // What the interface may count beyond the stopwatch by the end of this move: for
    // each move made since the clock was last known, the pipes and the scheduling around
    // reading the opponent's move and writing the reply, and some more for this move.
    static std::int64_t clockDrift(int movesUnmeasured);
    static constexpr std::int64_t DRIFT_FOR_LAST_MOVE = 50;
    static constexpr std::int64_t DRIFT_PER_MOVE_MADE = 2;
    // The time since the start of the turn at which the search stops at once, on a
    // clock of the given milliseconds: what the clock holds less HARD_STOP_MARGIN for
    // what follows the stop (unwinding the search, the move line, the interface reading
    // it: under xboard on a loaded machine up to some 60 ms past the deadline), but never
    // less than half the clock. None on a clock already run out.
    static std::int64_t hardDeadline(std::int64_t clock);
    static constexpr std::int64_t HARD_STOP_MARGIN = 100;

    // The description of an error and of every error nested in it, one line each,
    // innermost last.
    static void printErrorChain(std::ostream& out, const std::exception& error);

  private:
    std::int64_t allocateTime();
    // Iterative deepening within the limit; no move when the side to move has none.
    std::optional<Move> calculateMove(std::int64_t limit);
    // The first legal move of the current position in generation order for which
    // `wanted` holds, or none.
    template <typename Predicate>
    std::optional<Move> firstLegalMove(Predicate wanted);
    // After the engine's move: the side to move now is in check with no legal move.
    bool opponentIsMated();
    void actualizeRealGameStoredPositions(const Move& move);
    std::string obtainPgnMoveNumber();
    void appendGameString(const Move& move);
    void checkRookMoves(const Move& move);
    void castlingsNotAllow();
    void afterMove(const Move& move);

    Game(const Position& position, bool castling, std::optional<std::string> option);

    std::unique_ptr<Board> board;
    std::optional<Move> lastMove;
    bool varnekPlaysWhite_ = false;
    std::unique_ptr<XTimer> xtimer;
    std::shared_ptr<Variation> history;
    int moveNumber = 0;
    std::unique_ptr<XboardProtocol> xboard;
    std::unique_ptr<Book> book;
    int positions = 0;
    std::int64_t time = 0;
    std::string gameString;
    int pgnMoveNumber = 0;
    bool onBook = true;
    std::unique_ptr<Node> node;
    std::optional<std::string> option;
    bool isEndGame = false;
    // Set whenever the search hands over a line; tells the deepening driver whether
    // the game's line belongs to the position of this turn.
    bool lineHandedOver = false;
    // How far the interface's clock lay below the engine's own count when it last told
    // it (0 or less): the engine's count is corrected by it until the next "time" or
    // "new". Since when, in the engine's own moves made, and whether it ever told.
    std::int64_t clockLag = 0;
    int ownMovesAtClockLag = 0;
    bool clockKnown = false;
    // The clock of the current turn, as the allocation took it.
    std::int64_t turnClock = 0;
};

}  // namespace varnek
