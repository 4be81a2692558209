#include "model/HashTable.h"

#include <cassert>
#include <chrono>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "model/Board.h"

namespace varnek {

namespace {

std::uint64_t clockMillis() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

HashTable::HashTable(const Board& owner) : HashTable(owner, clockMillis()) {}

HashTable::HashTable(const Board& owner, std::uint64_t seed)
    : random(seed), board(owner), realGameStoredPositions(HASH_REAL_GAME_SIZE, 0) {
    // Zeroed memory from calloc is an empty store: untouched pages cost nothing, which
    // keeps a board cheap to build although its store has a million slots.
    static_assert(std::is_trivially_copyable_v<Slot> && std::is_trivially_destructible_v<Slot>);
    storedPositions.reset(static_cast<Slot*>(std::calloc(HASH_SIZE, sizeof(Slot))));
    if (!storedPositions) throw std::bad_alloc();
    initRandomZobrists();
    calculateBoardKey();
}

// Twelve draws per playing square in square order, white before black within each
// kind, then the side key and the four right keys.
void HashTable::initRandomZobrists() {
    for (int s = 26; s <= 117; ++s) {
        if (board.pieceAt(s) == OUT) continue;
        for (int k = 0; k < NUM_PIECE_TYPES; ++k) {
            zobrist[k][0][s] = static_cast<std::int64_t>(random());
            zobrist[k][1][s] = static_cast<std::int64_t>(random());
        }
    }
    ZBLACK = static_cast<std::int64_t>(random());
    ZRIGHT_SHORT_WHITE = static_cast<std::int64_t>(random());
    ZRIGHT_LONG_WHITE = static_cast<std::int64_t>(random());
    ZRIGHT_SHORT_BLACK = static_cast<std::int64_t>(random());
    ZRIGHT_LONG_BLACK = static_cast<std::int64_t>(random());
    for (unsigned mask = 0; mask < RIGHTS_MASKS; ++mask) {
        std::int64_t term = 0;
        if (mask & RIGHT_SHORT_WHITE) term ^= ZRIGHT_SHORT_WHITE;
        if (mask & RIGHT_LONG_WHITE) term ^= ZRIGHT_LONG_WHITE;
        if (mask & RIGHT_SHORT_BLACK) term ^= ZRIGHT_SHORT_BLACK;
        if (mask & RIGHT_LONG_BLACK) term ^= ZRIGHT_LONG_BLACK;
        rightsTerms[mask] = term;
    }
}

// The pieces only: no side, castling or en-passant term, whatever the board's state.
void HashTable::calculateBoardKey() {
    for (int s = 26; s <= 117; ++s) {
        const int p = board.pieceAt(s);
        if (p == OUT || p == EMPTY) continue;
        key ^= zobrist[typeOf[p]][board.isWhite(s) ? 0 : 1][s];
    }
}

// The mover on both squares (a promoted pawn stays a pawn, a castling rook has no
// term), for a capture the captured piece on the target square (for en passant too),
// the side term for a black move, every right held (on every move, not only when it
// changes) and the en-passant square.
void HashTable::actualizeBoardKey(const Move& m) {
    actualizeBoardKey(m, board.castlingRightsHeld(), board.getEnPassant());
}

void HashTable::addEnPassantSquare() { key ^= static_cast<std::int64_t>(board.getEnPassant()); }

void HashTable::printRealGameKeys() const {
    for (std::size_t i = 0; i < realGameStoredPositions.size(); ++i) {
        const std::int64_t stored = realGameStoredPositions[i];
        if (stored == 0) continue;
        std::cout << (std::to_string(i) + " = " + std::to_string(stored) + "\n") << std::flush;
    }
}

void HashTable::storeRealGamePosition() {
    const auto index = static_cast<std::size_t>(realGameIndex);
    if (index < realGameStoredPositions.size()) {
        realGameStoredPositions[index] = key;
    } else {
        // A list set shorter than the index is padded with unfilled entries first.
        realGameStoredPositions.resize(index);
        realGameStoredPositions.push_back(key);
    }
    ++realGameIndex;
}

void HashTable::resetRealGameStoredPositions() {
    realGameIndex = 0;
    realGameStoredPositions.assign(HASH_REAL_GAME_SIZE, 0);
}

int HashTable::matchesInRealGame() const {
    int matches = 0;
    for (const std::int64_t stored : realGameStoredPositions) {
        if (stored == 0) break;
        if (stored == key) ++matches;
    }
    return matches;
}

void HashTable::setRealGameIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) > realGameStoredPositions.size()) {
        throw std::out_of_range("HashTable: real-game index " + std::to_string(index) +
                                " outside the list");
    }
    realGameIndex = index;
}

int HashTable::slotOf(std::int64_t k) {
    const auto low = static_cast<std::int32_t>(k);  // modular: the low 32 bits, as signed
    const int remainder = low % HASH_SIZE;
    return remainder < 0 ? -remainder : remainder;
}

// Always replaces: neither depths nor keys of the old entry are compared.
void HashTable::storePosition(int depth, int value, const std::optional<Move>& best, int flag) {
    Slot& slot = storedPositions[slotOf(key)];
    StoredPosition entry;
    entry.setBest(best);
    entry.setDepth(depth);
    entry.setValue(value);
    entry.setKey(key);
    entry.setFlag(flag);
    slot.entry = entry;
    slot.used = true;
}

// A bound that holds is clamped to the window in the stored entry itself, so later
// probes see the clamped value.
StoredPosition* HashTable::getPosition(int depth, int alpha, int beta) {
    StoredPosition* e = getPosition(depth);
    if (e == nullptr) return nullptr;
    switch (e->getFlag()) {
        case HASH_EXACT:
            return e;
        case HASH_ALPHA:
            if (e->getValue() <= alpha) {
                e->setValue(alpha);
                return e;
            }
            return nullptr;
        case HASH_BETA:
            if (e->getValue() >= beta) {
                e->setValue(beta);
                return e;
            }
            return nullptr;
        default:
            return nullptr;
    }
}

StoredPosition* HashTable::getPosition(int depth) {
    Slot& slot = storedPositions[slotOf(key)];
    if (!slot.used || slot.entry.getKey() != key || slot.entry.getDepth() < depth) return nullptr;
    return &slot.entry;
}

}  // namespace varnek
