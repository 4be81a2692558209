#include "controller/Book.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "model/Board.h"
#include "util/Screen.h"

namespace varnek {

namespace {

constexpr const char* BOOK_FILE = "open.txt";
constexpr char RECORD_END = '*';
// Choices between candidates are drawn from this many values, so that with three
// candidates each is chosen by 341 of them.
constexpr std::int32_t CANDIDATE_DRAWS = 1023;
// The first move's text is read from these positions of a record that opens "1. ".
constexpr std::size_t FIRST_MOVE_BEGIN = 3;
constexpr std::size_t FIRST_MOVE_END = 12;

// The book is read byte by byte, one byte a character; the game string's dot matches
// any character but these.
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The book text keeps every byte of the file but its line feeds.
void appendWithoutLineFeeds(std::string& text, std::string_view part) {
    std::copy_if(part.begin(), part.end(), std::back_inserter(text),
                 [](char c) { return c != '\n'; });
}

// The game string as a pattern: the dot matches any one character but a line break,
// every other character matches itself. Matched by shift-and over words of 64 pattern
// positions, so a search costs the text's length times the pattern's length / 64,
// whatever the text holds: no backtracking, no recursion.
class GamePattern {
  public:
    explicit GamePattern(std::string_view pattern)
        : length(pattern.size()), words((pattern.size() + 63) / 64) {
        masks.assign(256 * words, 0);
        for (std::size_t j = 0; j < length; ++j) {
            const std::uint64_t bit = std::uint64_t{1} << (j % 64);
            const std::size_t word = j / 64;
            if (pattern[j] == '.') {
                for (int c = 0; c < 256; ++c) {
                    if (!isLineBreak(static_cast<char>(c))) masks[c * words + word] |= bit;
                }
            } else {
                masks[static_cast<unsigned char>(pattern[j]) * words + word] |= bit;
            }
        }
        state.assign(words, 0);
    }

    // The position just after the leftmost match in `text`, or none. Every match has the
    // pattern's length, so the first match to end is the one that starts leftmost.
    std::optional<std::size_t> findEnd(std::string_view text) {
        if (length == 0) return 0;
        if (text.size() < length) return std::nullopt;
        const std::uint64_t* const mask = masks.data();
        if (words == 1) {  // every game string of an opening fits one word
            const std::uint64_t last = std::uint64_t{1} << (length - 1);
            std::uint64_t prefixes = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                prefixes = ((prefixes << 1) | 1) & mask[static_cast<unsigned char>(text[i])];
                if (prefixes & last) return i + 1;
            }
            return std::nullopt;
        }
        const std::size_t lastWord = (length - 1) / 64;
        const std::uint64_t lastBit = std::uint64_t{1} << ((length - 1) % 64);
        std::uint64_t* const prefixes = state.data();
        std::fill(state.begin(), state.end(), 0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint64_t* const matches = mask + static_cast<unsigned char>(text[i]) * words;
            std::uint64_t carry = 1;  // a match may start at every character
            for (std::size_t w = 0; w < words; ++w) {
                const std::uint64_t shifted = (prefixes[w] << 1) | carry;
                carry = prefixes[w] >> 63;
                prefixes[w] = shifted & matches[w];
            }
            if (prefixes[lastWord] & lastBit) return i + 1;
        }
        return std::nullopt;
    }

  private:
    std::size_t length;
    std::size_t words;
    std::vector<std::uint64_t> masks;  // per character, the pattern positions it matches
    std::vector<std::uint64_t> state;  // pattern prefixes that end at the current character
};

// The records of a book text in file order: the maximal runs without a record end.
class RecordReader {
  public:
    explicit RecordReader(std::string_view text) : rest(text) {}

    std::optional<std::string_view> nextRecord() {
        while (!rest.empty() && rest.front() == RECORD_END) rest.remove_prefix(1);
        if (rest.empty()) return std::nullopt;
        const std::size_t end = std::min(rest.find(RECORD_END), rest.size());
        const std::string_view record = rest.substr(0, end);
        rest.remove_prefix(end);
        return record;
    }

    std::int64_t countRecords() const {
        RecordReader copy(*this);
        std::int64_t count = 0;
        while (copy.nextRecord()) ++count;
        return count;
    }

  private:
    std::string_view rest;
};

std::uint32_t clockSeed() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return static_cast<std::uint32_t>(ms ^ (ms >> 32));
}

}  // namespace

Book::Book(Board& gameBoard, std::optional<std::string> name)
    : board(&gameBoard), random(clockSeed()) {
    draw = [this](std::int32_t bound) -> std::int32_t {
        if (bound <= 0) return static_cast<std::int32_t>(random());
        return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(random);
    };
    initBook(name);
}

Book::Book(Board& gameBoard) : Book(gameBoard, std::nullopt) {}

Book::Book(Board& gameBoard, DrawSource draws)
    : board(&gameBoard), random(clockSeed()), draw(std::move(draws)) {
    initBook(std::nullopt);
}

Book::Book(Board& gameBoard, Text text, DrawSource draws)
    : board(&gameBoard), random(clockSeed()), draw(std::move(draws)) {
    appendWithoutLineFeeds(openings, text.contents);
}

void Book::initBook(const std::optional<std::string>& /*name*/) {
    Screen::printLine(std::string("Varnek info: opening ") + BOOK_FILE);
    // Any failure keeps the empty book, as a missing file does. The stream turns a
    // failing read (open.txt a directory, say) into its bad state instead of throwing.
    try {
        std::ifstream in(BOOK_FILE, std::ios::binary);
        if (!in) return;
        std::string text;
        std::vector<char> chunk(1 << 16);
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
               in.gcount() > 0) {
            appendWithoutLineFeeds(text, {chunk.data(), static_cast<std::size_t>(in.gcount())});
            if (!in) break;
        }
        if (in.bad()) return;
        openings = std::move(text);
    } catch (const std::exception& error) {
        openings.clear();
        fail(error.what());
    }
}

std::optional<Move> Book::next(const std::string& gameString) {
    try {
        return lookUp(gameString);
    } catch (const std::exception& error) {
        return fail(error.what());
    } catch (...) {
        return fail("unknown failure");
    }
}

std::optional<Move> Book::lookUp(const std::string& gameString) {
    const int ply = board->getMoveNumber();
    if (ply == 0) return randomFirstMove();
    const bool white = ply % 2 == 0;

    GamePattern pattern(gameString);
    // A missing continuation (a record that ends without a blank after it) is kept as
    // none: it differs from every text, and choosing it gives no move.
    std::vector<std::optional<std::string>> candidates;
    RecordReader records(openings);
    while (const auto record = records.nextRecord()) {
        if (!record->starts_with("1.")) continue;
        const auto matchEnd = pattern.findEnd(*record);
        if (!matchEnd) continue;
        std::size_t p = *matchEnd;
        // White's turn opens with its move number, a dot and a blank.
        if (white) {
            while (true) {
                if (p >= record->size()) return fail("record ends inside a move number");
                if (!isDigit((*record)[p]) && (*record)[p] != '.') break;
                ++p;
            }
            ++p;
        }
        while (true) {
            if (p >= record->size()) return fail("record ends before the continuation");
            const char c = (*record)[p];
            if (c != '.' && !isDigit(c) && c != '\n') break;
            ++p;
        }
        auto text = getStrMove(*record, p, white);
        if (!text) {
            if (!candidates.empty()) return fail("missing continuation after candidates");
            candidates.emplace_back(std::nullopt);
            continue;
        }
        bool known = false;
        for (const auto& candidate : candidates) known = known || candidate == text;
        if (!known) candidates.push_back(std::move(text));
    }

    if (candidates.empty()) return std::nullopt;
    std::size_t chosen = 0;
    if (candidates.size() > 1) {
        const std::int32_t value = draw(CANDIDATE_DRAWS);
        if (value < 0) return fail("draw out of range");
        chosen = static_cast<std::size_t>(value) % candidates.size();
    }
    if (!candidates[chosen]) return fail("chosen continuation is missing");
    return Screen::pgnToMove(*candidates[chosen], white, *board);
}

std::optional<std::string> Book::getStrMove(std::string_view record, std::size_t position,
                                            bool /*white*/) {
    for (std::size_t i = position; i < record.size(); ++i) {
        if (record[i] == ' ' || record[i] == '\n') {
            return std::string(record.substr(position, i - position));
        }
    }
    return std::nullopt;
}

std::optional<Move> Book::randomFirstMove() {
    RecordReader records(openings);
    // With one or two records n is negative and the draw below starts at the first
    // record; with three it is 0 and there is no first move.
    const std::int64_t n = records.countRecords() - 3;
    if (n == 0) return fail("three records: no first move");
    // 64-bit arithmetic: the remainder of the smallest 32-bit value by -1 is 0 here.
    const std::int64_t k = std::llabs(static_cast<std::int64_t>(draw(0)) % n);
    for (std::int64_t skipped = 1; skipped < k; ++skipped) {
        if (!records.nextRecord()) return fail("fewer records than drawn");
    }
    std::optional<std::string_view> record;
    do {
        record = records.nextRecord();
        if (!record) return fail("no record opens with a first move");
    } while (!record->starts_with("1. "));

    std::string text;
    for (std::size_t i = FIRST_MOVE_BEGIN; i < FIRST_MOVE_END; ++i) {
        if (i >= record->size()) return fail("record ends inside its first move");
        if ((*record)[i] == ' ') break;
        text.push_back((*record)[i]);
    }
    return Screen::pgnToMove(text, true, *board);
}

std::optional<Move> Book::fail(const char* why) const {
    if (debugOutput) std::cerr << "Varnek book: " << why << '\n';
    return std::nullopt;
}

}  // namespace varnek
