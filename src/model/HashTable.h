#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "generator/Move.h"
#include "model/StoredPosition.h"
#include "util/IValues.h"

namespace varnek {

class Board;

// The 64-bit key of one board's position, the list of the real game's keys since the
// last capture or pawn move, and the transposition store.
//
// The key is the XOR of the piece keys at set-up, then changed by one XOR update per
// move made. Besides the pieces it carries terms of the moves that led to the
// position (a key per black move, the keys of the castling rights held and the
// en-passant square before each move), so it serves the repetition test and is no
// function of the position alone. A take-back gives the key back exactly.
class HashTable {
  public:
    // Piece kind by piece code, the first index of the piece keys; OUT and EMPTY are
    // never looked up.
    static constexpr std::array<int, 14> typeOf = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0};
    static constexpr int HASH_SIZE = 1000000;

    // Draws the keys for the board, which must already hold its position, from a
    // generator seeded with the clock in milliseconds, and sets the key of the position.
    explicit HashTable(const Board& owner);
    // The same with the generator seeded by the caller, so the draws can be replayed.
    HashTable(const Board& owner, std::uint64_t seed);
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // Real-game list. Up to HASH_REAL_GAME_SIZE keys it is the fixed list of that many
    // entries, unfilled ones 0; a store beyond that appends, so the list holds every
    // key since the last reset.
    void printRealGameKeys() const;
    void storeRealGamePosition();
    void resetRealGameStoredPositions();
    // How many entries before the first 0 entry equal the key.
    int matchesInRealGame() const;

    // Transposition store, on the slot of the current key. A probe hands out the entry
    // in the store itself (valid until that slot is stored into again), or nullptr.
    void storePosition(int depth, int value, const std::optional<Move>& best, int flag);
    StoredPosition* getPosition(int depth, int alpha, int beta);
    StoredPosition* getPosition(int depth);
    // The slot of a key: the absolute remainder of its low 32 bits, read as signed,
    // divided by HASH_SIZE.
    static int slotOf(std::int64_t key);

    // The XOR update for m, with the terms of the position before m is made. Board's
    // doMove calls it (after pushBoardKey) before the board changes.
    void actualizeBoardKey(const Move& m);
    // The same update with the position's terms given: the castling rights held as a
    // mask of RIGHT_* bits and the en-passant square (0 for none).
    void actualizeBoardKey(const Move& m, unsigned rights, int enPassant) {
        // Summed apart from the key, which the compiler would otherwise store after
        // every term: it cannot tell that the key is no entry of the tables.
        std::int64_t terms = zobristKey(m.getPieceMoved(), m.isWhite(), m.from()) ^
                             zobristKey(m.getPieceMoved(), m.isWhite(), m.to()) ^
                             rightsTerms[rights & (RIGHTS_MASKS - 1)];
        if (m.isCapture()) terms ^= zobristKey(m.getPieceCaptured(), !m.isWhite(), m.to());
        if (!m.isWhite()) terms ^= ZBLACK;
        if (enPassant > 0) terms ^= static_cast<std::int64_t>(enPassant);
        key ^= terms;
    }
    // Keeps the key before a make, for the matching take-back.
    void pushBoardKey() {
        keysBeforeMoves[keysTop++ % KEYS_KEPT] = key;
        if (keysHeld < KEYS_KEPT) ++keysHeld;
    }
    // Gives back the key that the matching pushBoardKey kept. Every take-back follows
    // its own make on this table, at most MAX_PLY makes deep, so a kept key is always
    // there; the key cannot be rebuilt without one, since the en-passant square before
    // the move is only set back after the take-back. Without a kept key (a misuse) the
    // key is left as it is.
    void takeBackBoardKey(const Move&) {
        assert(keysHeld > 0 && "take-back without a matching make");
        if (keysHeld == 0) [[unlikely]]
            return;
        --keysHeld;
        key = keysBeforeMoves[--keysTop % KEYS_KEPT];
    }

    // Keys kept for take-backs. The search makes at most MAX_PLY moves on top of the
    // game's and takes each back; the game's own moves are made and never taken back,
    // so the store is a ring that keeps the latest KEYS_KEPT keys: it cannot overflow,
    // and the game's old keys are what it forgets.
    static constexpr unsigned KEYS_KEPT = 512;
    static_assert((KEYS_KEPT & (KEYS_KEPT - 1)) == 0);

    // Bits of the castling-right mask.
    static constexpr unsigned RIGHT_SHORT_WHITE = 1;
    static constexpr unsigned RIGHT_LONG_WHITE = 2;
    static constexpr unsigned RIGHT_SHORT_BLACK = 4;
    static constexpr unsigned RIGHT_LONG_BLACK = 8;
    static constexpr unsigned RIGHTS_MASKS = 16;

    std::int64_t boardKey() const { return key; }
    // The colour comes from the argument, not from the piece code. Piece 1 to 12 and a
    // square up to 117, as every move of a generator gives.
    std::int64_t zobristKey(int piece, bool white, int square) const {
        assert(piece >= 0 && piece < static_cast<int>(typeOf.size()));
        assert(square >= 0 && square < NUM_SQUARES);
        return zobrist[typeOf[piece]][white ? 0 : 1][square];
    }

    void add(std::int64_t value) { key ^= value; }
    void addColor() { key ^= ZBLACK; }
    void addRightShortWhite() { key ^= ZRIGHT_SHORT_WHITE; }
    void addRightLongWhite() { key ^= ZRIGHT_LONG_WHITE; }
    void addRightShortBlack() { key ^= ZRIGHT_SHORT_BLACK; }
    void addRightLongBlack() { key ^= ZRIGHT_LONG_BLACK; }
    // XORs the board's en-passant square number itself into the low bits.
    void addEnPassantSquare();

    const std::vector<std::int64_t>& getRealGameStoredPositions() const {
        return realGameStoredPositions;
    }
    void setRealGameStoredPositions(std::vector<std::int64_t> list) {
        realGameStoredPositions = std::move(list);
    }
    int getRealGameIndex() const { return realGameIndex; }
    // Throws std::out_of_range for a negative index or one past the end of the list.
    void setRealGameIndex(int index);

    static constexpr int NUM_PIECE_TYPES = 6;
    static constexpr int NUM_COLORS = 2;
    static constexpr int NUM_SQUARES = 118;  // squares 0 to 117, h1 the last playing one

  private:
    // A store slot: all-zero bytes are an empty slot, so the whole store can come from
    // zeroed memory whose untouched pages cost nothing.
    struct Slot {
        StoredPosition entry;
        bool used;
    };
    struct FreeSlots {
        void operator()(Slot* slots) const { std::free(slots); }
    };

    void initRandomZobrists();
    void calculateBoardKey();

    std::array<std::array<std::array<std::int64_t, NUM_SQUARES>, NUM_COLORS>, NUM_PIECE_TYPES>
        zobrist{};
    std::mt19937_64 random;
    std::int64_t key = 0;
    const Board& board;
    std::unique_ptr<Slot[], FreeSlots> storedPositions;
    std::vector<std::int64_t> realGameStoredPositions;
    std::int64_t ZBLACK = 0;
    std::int64_t ZRIGHT_SHORT_WHITE = 0;
    std::int64_t ZRIGHT_LONG_WHITE = 0;
    std::int64_t ZRIGHT_SHORT_BLACK = 0;
    std::int64_t ZRIGHT_LONG_BLACK = 0;
    std::int64_t ZEN_PASSANT_SQUARE = 0;  // reserved: the en-passant term is the square itself
    // XOR of the right keys for each mask of rights held.
    std::array<std::int64_t, RIGHTS_MASKS> rightsTerms{};
    int realGameIndex = 0;
    // Keys before the latest moves made and not yet taken back: keysHeld of them, the
    // latest at (keysTop - 1) mod KEYS_KEPT. keysTop only wraps as unsigned arithmetic
    // does, which KEYS_KEPT, a power of two, divides.
    std::array<std::int64_t, KEYS_KEPT> keysBeforeMoves{};
    unsigned keysTop = 0;
    unsigned keysHeld = 0;
};

}  // namespace varnek
