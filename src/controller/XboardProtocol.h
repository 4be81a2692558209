#pragma once

#include <optional>
#include <string>

#include "controller/BaseProtocol.h"
#include "generator/Move.h"

namespace varnek {

// The xboard side of the handler: the feature line, reading and splitting a line,
// "level", the dispatch of commands and the move and result lines.
class XboardProtocol : public BaseProtocol {
  public:
    // Sends the feature line before any input is read.
    XboardProtocol(Game& game, std::istream& input);

    // The result line of a result code; nothing for any other code.
    void sendResult(int result);
    // The move line; the move is not yet played on the handler's board.
    void sendMove(const Move& m);
    // Reads and carries out one command. End of input is an error.
    void processNextCommand();
    // Reads one line and returns the word to dispatch on: "move" when the first word
    // is a legal move of the side to move, otherwise the first word itself (the
    // empty word for a line without any). "level" and "time" are applied here.
    std::string nextCommand();
    std::optional<Move> getNextMove() const { return move_; }

    // The text of a result line, empty for a code without one.
    static std::string resultText(int result);

  private:
    // Applies "level MOVES BASE ...": BASE in minutes or as minutes:seconds. A line
    // whose two fields do not both read as numbers leaves the time control as it was.
    void applyLevel(const std::string& moves, const std::string& base);
    // Applies "time N": N centiseconds on the engine's own clock. Anything but a
    // whole number from 0 up leaves the last value as it was.
    void applyTime(const std::string& centiseconds);

    std::optional<Move> move_;
    std::string command;
};

}  // namespace varnek
