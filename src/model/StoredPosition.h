#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generator/Move.h"

namespace varnek {

// One result of the transposition store: the key it was stored for, the search depth,
// the kind of bound (HASH_EXACT, HASH_ALPHA, HASH_BETA), the score and the best move.
// A plain value, so the store can keep its entries in place.
class StoredPosition {
  public:
    StoredPosition() = default;

    // " key = K depth = D value = V best = B", B the best move in full notation
    // ("none" when there is no best move); no line break, the flag not shown.
    std::string toString() const;

    const std::optional<Move>& getBest() const { return best; }
    void setBest(const std::optional<Move>& move) { best = move; }
    int getDepth() const { return depth; }
    void setDepth(int d) { depth = d; }
    int getFlag() const { return flag; }
    void setFlag(int f) { flag = f; }
    std::int64_t getKey() const { return key; }
    void setKey(std::int64_t k) { key = k; }
    int getValue() const { return value; }
    void setValue(int v) { value = v; }

  private:
    std::int64_t key = 0;
    int depth = 0;
    int flag = 0;
    int value = 0;
    std::optional<Move> best;
};

}  // namespace varnek
