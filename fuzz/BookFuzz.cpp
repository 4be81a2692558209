// The book's lookup on arbitrary book texts and game strings. Input: the random game's
// bytes (see RandomGame); a flags byte whose low bit puts the random game's own
// string in front of the game text; four bytes of the value every draw starts from;
// then the game text up to the first NUL byte and the book's file contents after it.
// Any move the book gives must stay on the board.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "controller/Book.h"
#include "model/Board.h"

using namespace varnek;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceEngineOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Bytes bytes(data, size);
    static Board board(INIT_POSICION);
    const fuzzing::RandomGame game(board, bytes);
    const bool ownString = (bytes.next() & 1) != 0;
    // Draws as the book's contract has them: any 32-bit value for bound 0, otherwise
    // 0 to bound - 1. Successive draws differ, so two draws in one lookup can disagree.
    std::uint32_t value = bytes.next32();
    Book::DrawSource draw = [&value](std::int32_t bound) -> std::int32_t {
        const std::uint32_t drawn = value;
        value = value * 1664525u + 1013904223u;
        if (bound <= 0) return static_cast<std::int32_t>(drawn);
        return static_cast<std::int32_t>(drawn % static_cast<std::uint32_t>(bound));
    };
    std::string gameString = ownString ? game.getGameString() : std::string();
    gameString += bytes.until('\0');
    Book book(board, Book::Text{bytes.remaining()}, draw);
    const auto move = book.next(gameString);
    if (move && !(fuzzing::isPlayingSquare(move->from()) && fuzzing::isPlayingSquare(move->to()))) {
        std::fprintf(stderr, "book move off the board: %d-%d\n", move->from(), move->to());
        std::abort();
    }
    return 0;
}
