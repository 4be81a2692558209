#include "search/Evaluator.h"

#include "model/Board.h"

namespace varnek {

// Placeholder until the evaluation is built.
int Evaluator::normalEvaluation() { return 0; }
int Evaluator::endEvaluation() { return 0; }

}  // namespace varnek
