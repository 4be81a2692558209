#include "generator/CapturesGenerator.h"

#include "model/Board.h"

namespace varnek {

// Placeholder until capture generation is built.
int CapturesGenerator::genCaptures(MoveArray&) { return localIndex = 0; }

}  // namespace varnek
