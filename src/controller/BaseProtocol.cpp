/*
 * Splits the input into lines, turns a move word into a legal move, and passes moves and new games
 * on to the game. A word first becomes two squares, which validMove then looks for among the
 * generated moves. The board pointer refers to the game's current board without owning it, so it
 * must be set again when the game gets a new one.
 */
#include "controller/BaseProtocol.h"

#include <cstdlib>
#include <istream>
#include <memory>
#include <utility>

#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "util/IValues.h"

namespace varnek {

std::optional<std::string> BaseProtocol::LineReader::readLine() {
    std::string line;
    bool any = false;
    for (;;) {
        const int c = in->get();
        if (c == std::char_traits<char>::eof()) {
            if (!any) return std::nullopt;
            return line;
        }
        // Clearing the flag before the test drops one line feed at most: "a\r\n\nb" reads as "a",
        // "" and "b". The dropped one leaves any false, so a final "\r\n" yields no extra empty
        // line.
        if (skipLineFeed) {
            skipLineFeed = false;
            if (c == '\n') continue;
        }
        any = true;
        if (c == '\n') return line;
        if (c == '\r') {
            skipLineFeed = true;
            return line;
        }
        line.push_back(static_cast<char>(c));
    }
}

BaseProtocol::BaseProtocol(Game& g, std::istream& stream)
    : board(&g.getBoard()), input(stream), game(g) {}

std::optional<Move> BaseProtocol::translateToMove(const std::string& word) {
    const bool white = board->isPlayWhite();
    if (word == "0-0" || word == "O-O")
        return validMove(white ? WHITE_SHORT_CASTLING : BLACK_SHORT_CASTLING);
    if (word == "0-0-0" || word == "O-O-O")
        return validMove(white ? WHITE_LONG_CASTLING : BLACK_LONG_CASTLING);
    // A promotion always makes a queen: the letter is dropped.
    const std::string squares = word.size() == 5 ? word.substr(0, 4) : word;
    if (squares.size() != 4) return std::nullopt;
    const int from = translateToBoardIndex(squares[0], squares[1]);
    const int to = translateToBoardIndex(squares[2], squares[3]);
    if (from == 0 || to == 0) return std::nullopt;
    const int piece = board->pieceAt(from);
    if (piece == EMPTY) return std::nullopt;
    // White's piece codes are odd, so this refuses a piece of the side not to move.
    if (((piece & 1) != 0) != white) return std::nullopt;
    return validMove(Move(from, to, piece));
}

std::optional<Move> BaseProtocol::validMove(const Move& request) {
    for (const Move& m : board->genMovesFor(request.getPieceMoved(), request.from())) {
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        // doMove passes the turn, so the negated side is the one that has just moved.
        const bool moverInCheck = board->isInCheck(!board->isPlayWhite());
        board->undoMove(m);
        board->setEnPassant(enPassant);
        if (!moverInCheck && m.isEqual(request)) return m;
    }
    return std::nullopt;
}

int BaseProtocol::translateToBoardIndex(char file, char rank) {
    if (rank < '1' || rank > '8' || file < 'a' || file > 'h') return 0;
    // a8 gives 12 * 2 + 0 + 2 = 26 and h1 gives 12 * 9 + 7 + 2 = 117, which leaves 0 free to mean
    // no square.
    return 12 * (10 - (rank - '0')) + (file - 'a') + 2;
}

void BaseProtocol::quit() { std::exit(0); }

void BaseProtocol::move(const Move& m) {
    game.doMove(m);
    game.doMove();
}

void BaseProtocol::go() {
    game.setVarnekPlaysWhite(board->isPlayWhite());
    game.doMove();
}

std::optional<std::int64_t> BaseProtocol::takeInterfaceClock() {
    return std::exchange(interfaceClock, std::nullopt);
}

void BaseProtocol::newGame() {
    interfaceClock.reset();
    auto fresh = std::make_unique<Board>(INIT_POSICION);
    fresh->setPlayWhite(true);
    game.newGame(std::move(fresh));
    // Asks the game for the board, because fresh is null once moved from and the old pointer no
    // longer names the current board.
    setBoard(game.getBoard());
    game.setVarnekPlaysWhite(false);
    game.getXtimer().reset();
}

bool BaseProtocol::playWhite() const { return board->isPlayWhite(); }

}  // namespace varnek
