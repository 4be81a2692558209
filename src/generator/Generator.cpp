#include "generator/Generator.h"

#include "model/Board.h"

namespace varnek {

// Placeholder until generation is built.
int Generator::genMoves(MoveArray&) { return localIndex = 0; }

std::vector<Move> Generator::genMovesFor(int, int) { return {}; }

}  // namespace varnek
