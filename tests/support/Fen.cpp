/*
 * Turns a FEN text into a board for tests. The placement field is parsed into a bordered 12 by 12
 * position, from which the board is built; side, castling and en-passant fields are then applied
 * through setters. Unreadable fields end in refuse, whose exception quotes the whole record.
 */
#include "Fen.h"

#include <sstream>
#include <stdexcept>

#include "util/IValues.h"

namespace varnek {

namespace {

// OUT serves as the answer for an unknown letter, since no piece has that code.
int pieceOfLetter(char letter) {
    switch (letter) {
        case 'P':
            return WPAWN;
        case 'p':
            return BPAWN;
        case 'N':
            return WKNIGHT;
        case 'n':
            return BKNIGHT;
        case 'B':
            return WBISHOP;
        case 'b':
            return BBISHOP;
        case 'R':
            return WROOK;
        case 'r':
            return BROOK;
        case 'Q':
            return WQUEEN;
        case 'q':
            return BQUEEN;
        case 'K':
            return WKING;
        case 'k':
            return BKING;
        default:
            return OUT;
    }
}

// The noreturn mark tells the compiler that callers don't continue past a refusal.
[[noreturn]] void refuse(const std::string& fen, const std::string& why) {
    throw std::invalid_argument("FEN \"" + fen + "\": " + why);
}

Position placementOf(const std::string& fen, const std::string& placement) {
    Position squares{};  // OUT everywhere; the playing squares are filled below
    int rank = 8, file = 0;
    for (const char c : placement) {
        if (c == '/') {
            if (file != 8) refuse(fen, "a rank without eight files");
            if (--rank < 1) refuse(fen, "more than eight ranks");
            file = 0;
        } else if (c >= '1' && c <= '8') {
            for (int n = c - '0'; n > 0; --n, ++file) {
                if (file >= 8) refuse(fen, "a rank longer than eight files");
                // Rank 8 is row 2 and file a is column 2, so e4 (rank 4, file 4) gives 12 * 6 + 4
                // + 2 = 78. The file check before each write keeps pieces and empty squares off
                // the border.
                squares[12 * (10 - rank) + file + 2] = EMPTY;
            }
        } else {
            const int piece = pieceOfLetter(c);
            if (piece == OUT) refuse(fen, std::string("unknown piece letter '") + c + "'");
            if (file >= 8) refuse(fen, "a rank longer than eight files");
            squares[12 * (10 - rank) + file + 2] = piece;
            ++file;
        }
    }
    // Catches records that stop early: "8/8" ends at rank 7.
    if (rank != 1 || file != 8) refuse(fen, "the placement does not cover eight ranks");
    return squares;
}

}  // namespace

int squareOf(const std::string& name) {
    // The length is tested first, so the two characters are read only when both exist.
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8') {
        throw std::invalid_argument("no square \"" + name + "\"");
    }
    return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2;
}

std::unique_ptr<Board> boardFromFen(const std::string& fen) {
    std::istringstream fields(fen);
    std::string placement, side = "w", castling = "-", enPassant = "-";
    if (!(fields >> placement)) refuse(fen, "no piece placement");
    // Extraction from an exhausted stream leaves its string untouched, so the defaults stand for
    // missing fields.
    fields >> side >> castling >> enPassant;

    auto board = std::make_unique<Board>(placementOf(fen, placement));

    if (side != "w" && side != "b") refuse(fen, "side to move is neither w nor b");
    board->setPlayWhite(side == "w");

    // A dash is accepted only alone: "K-" is refused.
    if (castling.find_first_not_of(castling == "-" ? "-" : "KQkq") != std::string::npos) {
        refuse(fen, "unreadable castling field");
    }
    const auto has = [&](char right) { return castling.find(right) != std::string::npos; };
    board->setWhiteShortRookMoved(!has('K'));
    board->setWhiteLongRookMoved(!has('Q'));
    board->setBlackShortRookMoved(!has('k'));
    board->setBlackLongRookMoved(!has('q'));
    // Square 114 is e1 and 30 is e8.
    if (board->getWhiteKingSquare() != 114) board->setWhiteKingMoves(1);
    if (board->getBlackKingSquare() != 30) board->setBlackKingMoves(1);

    if (enPassant != "-") {
        try {
            board->setEnPassant(squareOf(enPassant));
        } catch (const std::invalid_argument&) {
            refuse(fen, "unreadable en-passant square");
        }
    }
    return board;
}

}  // namespace varnek
