/*
 * Turns each line of xboard input into at most one action on the game and prints the engine's
 * replies. A line is split into words; "level" and "time" take effect while it is being read, and
 * its first word is then tried as a move. The resulting word, with the move kept in move_, decides
 * which handler runs. Numbers are parsed strictly, so a malformed clock command changes nothing.
 * Reading must come before dispatch, since move_ and command describe only the latest line.
 */
#include "controller/XboardProtocol.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <vector>

#include "model/Board.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
        // Trailing separators leave start at the end of the line; without this test "go " would
        // yield an extra empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A 32-bit decimal: an optional minus sign and at least one digit, nothing else.
std::optional<int> parseInt(const std::string& text, bool signAllowed = true) {
    std::size_t i = 0;
    const bool negative = signAllowed && !text.empty() && text[0] == '-';
    if (negative) i = 1;
    // Rejects both the empty text and a lone minus sign.
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Stopping here keeps the 64-bit value from overflowing on long digit strings. The extra 1
        // lets 2147483648 through, because with a minus sign it is the smallest int; without one
        // the range check below refuses it.
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// A base time in milliseconds: whole minutes, or minutes:seconds as xboard sends
// short controls (0:30, 2:30).
std::optional<std::int64_t> parseBaseTime(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        const auto minutes = parseInt(text);
        if (!minutes) return std::nullopt;
        return std::int64_t{*minutes} * 60000;
    }
    // Each half must be an unsigned number: "2:30" gives 2 x 60000 + 30 x 1000 = 150000, while
    // ":30" fails on its empty minutes.
    const auto minutes = parseInt(text.substr(0, colon), false);
    const auto seconds = parseInt(text.substr(colon + 1), false);
    if (!minutes || !seconds) return std::nullopt;
    return std::int64_t{*minutes} * 60000 + std::int64_t{*seconds} * 1000;
}

}  // namespace

XboardProtocol::XboardProtocol(Game& g, std::istream& stream) : BaseProtocol(g, stream) {
    Screen::printLine("feature myname=\"Varnek0.649\" done=1");
}

std::string XboardProtocol::resultText(int result) {
    switch (result) {
        case STALEMATE:
            return "1/2-1/2 {Stalemate}";
        case WHITE_MATED:
            return "0-1 {Black mates}";
        case BLACK_MATED:
            return "1-0 {White mates}";
        case DRAW_BY_REP:
            return "1/2-1/2 {Draw by repetition}";
        default:
            return "";
    }
}

void XboardProtocol::sendResult(int result) {
    const std::string text = resultText(result);
    if (!text.empty()) Screen::printLine(text);
}

void XboardProtocol::sendMove(const Move& m) {
    Screen::printLine("move " + Screen::moveLineText(m, *board));
}

void XboardProtocol::applyLevel(const std::string& moves, const std::string& base) {
    const auto count = parseInt(moves);
    const auto time = parseBaseTime(base);
    // Both fields are parsed before either setter runs, so the two settings change together.
    if (!count || !time) return;
    setNumMovesPerGame(*count);
    setTimeForGame(*time);
}

void XboardProtocol::applyTime(const std::string& centiseconds) {
    const auto value = parseInt(centiseconds, false);
    if (!value) return;
    // Centiseconds become milliseconds, widened first so the product cannot overflow: 6000 gives
    // 60000.
    setInterfaceClock(std::int64_t{*value} * 10);
}

std::string XboardProtocol::nextCommand() {
    const auto line = input.readLine();
    if (!line) throw std::runtime_error("end of standard input");
    const std::vector<std::string> words = splitWords(*line);
    command = words.empty() ? std::string() : words[0];
    if (command == "level" && words.size() >= 3) applyLevel(words[1], words[2]);
    if (command == "time" && words.size() >= 2) applyTime(words[1]);
    // Assigned on every line, blank ones included, so a move from an earlier line is never played
    // again.
    move_ = command.empty() ? std::nullopt : translateToMove(command);
    return move_ ? "move" : command;
}

void XboardProtocol::processNextCommand() {
    std::string word;
    try {
        word = nextCommand();
    } catch (...) {
        // Nesting keeps the original exception as the cause beneath this message.
        std::throw_with_nested(std::runtime_error("reading the next command"));
    }
    try {
        // Words without a branch, such as "level" and "time", which were already applied, fall
        // through silently.
        if (word == "new") {
            newGame();
        } else if (word == "quit") {
            quit();
        } else if (word == "go") {
            go();
        } else if (word == "print") {
            Screen::printLine(board->positionToString());
        } else if (word == "move") {
            // A line that literally begins with "move" also arrives here, so move_ may be empty.
            if (move_) move(*move_);
        }
    } catch (...) {
        std::throw_with_nested(std::runtime_error("carrying out \"" + word + "\""));
    }
}

}  // namespace varnek
