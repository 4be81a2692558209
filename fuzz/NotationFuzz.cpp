// The notation reader on arbitrary texts. Input: the random game's bytes (see
// RandomGame), one byte whose low bit asks for the side not to move, then the text.
// The reader checks no legality, but any move it gives must stay on the board.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "model/Board.h"
#include "util/Screen.h"

using namespace varnek;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::silenceEngineOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Bytes bytes(data, size);
    static Board board(INIT_POSICION);
    const fuzzing::RandomGame game(board, bytes);
    const bool white = board.isPlayWhite() != ((bytes.next() & 1) != 0);
    const auto move = Screen::pgnToMove(bytes.remaining(), white, board);
    if (move && !(fuzzing::isPlayingSquare(move->from()) && fuzzing::isPlayingSquare(move->to()))) {
        std::fprintf(stderr, "move off the board: %d-%d\n", move->from(), move->to());
        std::abort();
    }
    return 0;
}
