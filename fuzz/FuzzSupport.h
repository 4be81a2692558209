#pragma once

// Shared by the fuzz targets: quiet output, a cursor over the input bytes and games of
// random legal moves chosen by those bytes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "generator/Move.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "util/IValues.h"
#include "util/Screen.h"

namespace varnek::fuzzing {

// The engine prints on every command; thousands of inputs a second would drown the
// fuzzer's own report. VARNEK_FUZZ_VERBOSE=1 keeps the output, to replay one input.
inline void silenceEngineOutput() {
    if (std::getenv("VARNEK_FUZZ_VERBOSE") != nullptr) return;
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
    };
    static NullBuffer null;
    std::cout.rdbuf(&null);
    std::cerr.rdbuf(&null);
}

// Reads the input front to back; past its end every byte reads as 0.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : rest(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t next() {
        if (rest.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(rest.front());
        rest.remove_prefix(1);
        return byte;
    }
    std::uint32_t next32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | next();
        return value;
    }
    // Up to the first `separator` (dropped), or all that is left.
    std::string_view until(char separator) {
        const std::size_t end = std::min(rest.find(separator), rest.size());
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        return part;
    }
    std::string_view remaining() {
        const std::string_view all = rest;
        rest = {};
        return all;
    }

  private:
    std::string_view rest;
};

// One of the 64 squares of the board proper.
inline bool isPlayingSquare(int square) {
    const int column = square % 12;
    return square >= 26 && square <= 117 && column >= 2 && column <= 9;
}

// Whether the side to move may play the pseudo-legal move m.
inline bool isLegal(Board& board, const Move& m) {
    const int enPassant = board.getEnPassant();
    board.doMove(m);
    const bool moverInCheck = board.isInCheck(!board.isPlayWhite());
    board.undoMove(m);
    board.setEnPassant(enPassant);
    return !moverInCheck;
}

// The first legal move from the pseudo-legal move chosen by `choice`, the moves taken
// in order of their squares (no two moves share both); none in a position without
// moves. Generation order follows the piece lists, whose slots a take-back may
// permute; this order does not, so the same byte picks the same move on a board that
// has been played on before.
inline std::optional<Move> chooseMove(Board& board, std::uint8_t choice) {
    MoveArray moves;
    const int count = board.genPseudoLegalMoves(moves);
    if (count == 0) return std::nullopt;
    // The squares' rank above the generation index (below 1024): one integer to sort.
    static_assert(MOVE_ARRAY_CAPACITY <= 1024 && BOARD_SQUARES * BOARD_SQUARES * 1024 < (1 << 30));
    std::array<int, MOVE_ARRAY_CAPACITY> order;
    for (int i = 0; i < count; ++i) {
        order[i] = (moves[i].from() * BOARD_SQUARES + moves[i].to()) * 1024 + i;
    }
    std::sort(order.begin(), order.begin() + count);
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[order[(choice + i) % count] % 1024];
        if (isLegal(board, m)) return m;
    }
    return std::nullopt;
}

// Longest game the first byte can ask for, in plies: long enough for end games.
inline constexpr int MAX_RANDOM_PLIES = 160;

// What a take-back must give back.
struct BoardState {
    Position squares;
    PiecesLocator pieces;
    PawnLocator whitePawns, blackPawns;
    std::int64_t key;
    int moveNumber, enPassant, whiteKing, blackKing, whiteKingMoves, blackKingMoves;
    bool playWhite, castledWhite, castledBlack;
    bool operator==(const BoardState&) const = default;

    // The lists as sets of squares: a take-back may put a piece into another slot.
    static BoardState of(const Board& b) {
        BoardState state{b.getBoard(),          b.getPiecesLocator(),        b.getWPawnLocator(),
                         b.getBPawnLocator(),   b.getHashTable().boardKey(), b.getMoveNumber(),
                         b.getEnPassant(),      b.getWhiteKingSquare(),      b.getBlackKingSquare(),
                         b.getWhiteKingMoves(), b.getBlackKingMoves(),       b.isPlayWhite(),
                         b.isCastledWhite(),    b.isCastledBlack()};
        std::sort(state.pieces.begin(), state.pieces.end());
        std::sort(state.whitePawns.begin(), state.whitePawns.end());
        std::sort(state.blackPawns.begin(), state.blackPawns.end());
        return state;
    }
};

// A game of random legal moves on a board that every input shares (a board is costly
// to build under the sanitizers): the first byte gives the number of plies, each
// further byte picks a move by chooseMove; the game ends early in a position without
// moves. It keeps the game string as the game writes it. The moves are taken back at
// the end of the input, and the board must then be as it was (its lists as sets: the
// notation code reads only the squares). The game controller's rook bookkeeping is
// not kept, so a rook that went home may castle again: still an ordinary position.
class RandomGame {
  public:
    RandomGame(Board& board, Bytes& bytes) : board(board), before(BoardState::of(board)) {
        const int plies = bytes.next() % (MAX_RANDOM_PLIES + 1);
        for (int ply = 0; ply < plies; ++ply) {
            const std::optional<Move> chosen = chooseMove(board, bytes.next());
            if (!chosen) break;
            const Move move = *chosen;
            played.push_back({move, board.getEnPassant()});
            board.doMove(move);
            // An odd ply counter after the move: White has just moved.
            if (board.getMoveNumber() % 2 != 0) gameString += std::to_string(++pgnMoves) + ". ";
            gameString += Screen::moveToPGN(move, board) + " ";
        }
    }
    ~RandomGame() {
        for (auto it = played.rbegin(); it != played.rend(); ++it) {
            board.undoMove(it->move);
            board.setEnPassant(it->enPassant);
        }
        if (!(BoardState::of(board) == before)) {
            std::fprintf(stderr, "taking back %zu moves did not restore the board\n",
                         played.size());
            std::abort();
        }
    }
    RandomGame(const RandomGame&) = delete;
    RandomGame& operator=(const RandomGame&) = delete;

    const std::string& getGameString() const { return gameString; }

  private:
    struct Played {
        Move move;
        int enPassant;
    };
    Board& board;
    const BoardState before;
    std::vector<Played> played;
    std::string gameString;
    int pgnMoves = 0;
};

}  // namespace varnek::fuzzing
