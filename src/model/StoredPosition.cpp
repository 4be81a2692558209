/*
 * Builds the one-line text of a stored entry, calling Screen for the best move only when one is
 * present.
 */
#include "model/StoredPosition.h"

#include "util/Screen.h"

namespace varnek {

std::string StoredPosition::toString() const {
    std::string text = " key = " + std::to_string(key);
    text += " depth = " + std::to_string(depth);
    text += " value = " + std::to_string(value);
    text += " best = ";
    text += best ? Screen::screenMove(*best, true) : std::string("none");
    return text;
}

}  // namespace varnek
