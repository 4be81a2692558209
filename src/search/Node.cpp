#include "search/Node.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "util/IValues.h"
#include "util/Pieces.h"
#include "util/Screen.h"

namespace varnek {

namespace {

// Score of a root move that mates at once, as an ordinary node at depth 1 sees it.
constexpr int MATE_IN_ONE = INFINITY - 1;

// The node counter wraps as a 32-bit counter does, so a very long search cannot
// overflow it; the time check's multiple-of-1023 test then keeps its meaning.
int nextCount(int n) { return static_cast<int>(static_cast<unsigned>(n) + 1u); }

// Ordering value of a move: its capture value, 0 for a quiet move.
int captureValue(const Move& m) {
    return m.isCapture() ? Pieces::calculateCaptureValue(m.getPieceMoved(), m.getPieceCaptured())
                         : 0;
}

}  // namespace

Node::Node(Game& g, Board& b)
    : board(&b),
      previousHistory(std::make_shared<Variation>()),
      mainLine(std::make_shared<Variation>()),
      game(&g),
      plyMoves(MAX_PLY),
      // Full-width nodes (check searches included) stand below the quiescence limit;
      // their leaf children stand at most at the limit.
      plyLines(QUIESCENCE_PLY_LIMIT + 1),
      plyBest(QUIESCENCE_PLY_LIMIT + 1) {}

Node::~Node() = default;

// One reading of the clock serves both deadlines.
bool Node::isTimeUp() {
    const std::int64_t elapsed = game->getXtimer().getPartialTime();
    if (elapsed >= hardDeadline) stopped = true;
    return stopped || elapsed >= limitTime;
}

bool Node::hardStop() {
    if (stopped) return true;
    if (--hardCheckCountdown > 0) return false;
    hardCheckCountdown = HARD_CHECK_NODES;
    if (hardDeadline == NO_DEADLINE) return false;
    stopped = game->getXtimer().getPartialTime() >= hardDeadline;
    return stopped;
}

// Right after doMove(m); moverWasInCheck is the check test of the position m was made in.
bool Node::moveNotLegal(int enPassant, const Move& m, bool moverWasInCheck) {
    if (!board->leavesMoverInCheck(m, moverWasInCheck)) return false;
    board->undoMove(m);
    board->setEnPassant(enPassant);
    return true;
}

bool Node::checkRepes() const {
    const auto key = board->getHashTable().boardKey();
    for (const auto stored : board->getHashTable().getRealGameStoredPositions()) {
        if (stored == key) return true;
    }
    return false;
}

namespace {

// dst = src with m appended (m is the move that led to the position src was searched in).
template <typename Line>
void extend(Line& dst, const Line& src, const Move& m) {
    std::copy_n(src.moves.begin(), src.size, dst.moves.begin());
    dst.moves[src.size] = m;
    dst.size = src.size + 1;
}

}  // namespace

int Node::alphaBetaRoot(int depth, int alpha, int beta) {
    finalResult = 0;
    nodes = 0;
    forced = false;
    timeExtension = true;
    stopped = false;
    hardCheckCountdown = HARD_CHECK_NODES;
    depth = std::clamp(depth, 0, MAX_SEARCH_DEPTH);
    rootDepth = depth;

    MoveArray& moves = plyMoves[0];
    const int count = board->genPseudoLegalMoves(moves);
    const bool inCheck = board->isInCheck(board->isPlayWhite());
    // The accepted line so far; none yet stands for the new empty line.
    std::shared_ptr<Variation> bestLine;
    // Whether the current line is the accepted one rather than the last child's.
    bool currentIsBest = false;
    int legalMoves = 0;
    int lastLegal = 0;
    const Line& childLine = plyLines[1];

    for (int i = 0; i < count; ++i) {
        if (isTimeUp()) return 0;
        const Move m = i == 0 ? pvMove(moves, count, i, depth) : bestMove(moves, count, i);
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        if (moveNotLegal(enPassant, m, inCheck)) continue;

        ++legalMoves;
        const int s = -alphaBeta(depth - 1, -beta, -alpha, 1);
        board->undoMove(m);
        board->setEnPassant(enPassant);
        // The move's score came from a search cut short: nothing of it is taken.
        if (stopped) return 0;
        lastLegal = i;
        currentIsBest = false;

        if (s > alpha && !isTimeUp()) {
            auto line = std::make_shared<Variation>();
            for (int j = 0; j < childLine.size; ++j) line->add(childLine.moves[j]);
            line->add(m);
            line->setValue(s);
            bestLine = line;
            mainLine = line;
            currentIsBest = true;
            // The game and the board hold the very same line: ordering reads it back.
            game->setHistory(line);
            board->setHistory(line);
            Screen::printThinking(depth, s, game->getXtimer().getPartialTime(), nodes,
                                  line->variationToString());
            if (s == MATE_IN_ONE) {
                finalResult = board->isPlayWhite() ? BLACK_MATED : WHITE_MATED;
                return MATE_IN_ONE;
            }
            alpha = s;
        }
    }

    if (legalMoves == 0) {
        if (inCheck) {
            finalResult = board->isPlayWhite() ? WHITE_MATED : BLACK_MATED;
        } else {
            finalResult = STALEMATE;
        }
    } else if (legalMoves == 1) {
        forced = true;
        // The move goes onto the current line: when it was accepted that is the line
        // the board holds too, which then ends with the move twice.
        std::shared_ptr<Variation> line = currentIsBest ? bestLine : nullptr;
        if (!line) {
            line = std::make_shared<Variation>();
            for (int j = 0; j < childLine.size; ++j) line->add(childLine.moves[j]);
        }
        line->add(moves[lastLegal]);
        game->setHistory(line);
    }
    mainLine = bestLine ? bestLine : std::make_shared<Variation>();
    return alpha;
}

int Node::alphaBeta(int depth, int alpha, int beta, int ply) {
    Line& current = plyLines[ply];
    if (hardStop()) {
        current.size = 0;
        return 0;
    }
    if (nodes % 1023 == 0 && isTimeUp()) {
        current.size = 0;
        return 0;
    }
    if (checkRepes()) {
        current.size = 0;
        return 0;
    }
    if (depth <= 0) {
        const int s = quies(alpha, beta, depth, ply);
        current.size = 0;
        return s;
    }

    MoveArray& moves = plyMoves[ply];
    const int count = board->genPseudoLegalMoves(moves);
    const bool inCheck = board->isInCheck(board->isPlayWhite());
    Line& best = plyBest[ply];
    best.size = 0;
    const Line& childLine = plyLines[ply + 1];
    bool pvFound = false;
    bool noLegalMove = true;

    for (int i = 0; i < count; ++i) {
        const Move m = i == 0 ? pvMove(moves, count, i, depth) : bestMove(moves, count, i);
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        if (moveNotLegal(enPassant, m, inCheck)) continue;

        int s;
        if (!pvFound) {
            s = -alphaBeta(depth - 1, -beta, -alpha, ply + 1);
        } else {
            s = -alphaBeta(depth - 1, -alpha - 1, -alpha, ply + 1);
            if (alpha < s && s < beta) s = -alphaBeta(depth - 1, -beta, -alpha, ply + 1);
        }
        board->undoMove(m);
        board->setEnPassant(enPassant);
        if (stopped) {
            current.size = 0;
            return 0;
        }

        if (s >= beta) {
            extend(current, childLine, m);
            return beta;
        }
        noLegalMove = false;
        if (s > alpha) {
            extend(best, childLine, m);
            alpha = s;
            pvFound = true;
        }
    }

    if (noLegalMove) {
        current.size = 0;
        return inCheck ? rootDepth - depth - INFINITY : 0;
    }
    std::copy_n(best.moves.begin(), best.size, current.moves.begin());
    current.size = best.size;
    return alpha;
}

int Node::quies(int alpha, int beta, int depth, int ply) {
    if (hardStop()) return 0;
    const bool inCheck = board->isInCheck(board->isPlayWhite());
    if (ply < QUIESCENCE_PLY_LIMIT && inCheck) return alphaBeta(1, alpha, beta, ply);
    const int e = board->eval();
    nodes = nextCount(nodes);
    if (e >= beta) return e;
    // Unreachable from any position of play (see MAX_PLY); keeps the buffers safe.
    if (ply + 1 >= MAX_PLY) return e;

    MoveArray& moves = plyMoves[ply];
    const int count = board->genPseudoLegalCaptures(moves);
    if (count == 0) return e;

    int best = std::max(e, alpha);
    bool legalFound = false;
    for (int i = 0; i < count; ++i) {
        const Move m = bestMove(moves, count, i);
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        if (moveNotLegal(enPassant, m, inCheck)) continue;
        const int s = -quies(-beta, -best, depth - 1, ply + 1);
        board->undoMove(m);
        board->setEnPassant(enPassant);
        if (stopped) return 0;
        if (s >= beta) return beta;
        legalFound = true;
        if (s > best) best = s;
    }
    return legalFound ? best : e;
}

void Node::perft(int depth) {
    if (static_cast<int>(static_cast<std::uint32_t>(pathCount)) != nodes) pathCount = nodes;
    perftAt(std::min(depth, MAX_PLY), 0, pathCount);
    nodes = static_cast<int>(static_cast<std::uint32_t>(pathCount));
}

void Node::perftAt(int depth, int ply, std::int64_t& paths) {
    if (depth <= 0) return;
    MoveArray& moves = plyMoves[ply];
    const int count = board->genPseudoLegalMoves(moves);
    const bool inCheck = board->isInCheck(board->isPlayWhite());
    for (int i = 0; i < count; ++i) {
        const Move m = moves[i];
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        if (moveNotLegal(enPassant, m, inCheck)) continue;
        if (depth == 1) {
            ++paths;
        } else {
            perftAt(depth - 1, ply + 1, paths);
        }
        board->undoMove(m);
        board->setEnPassant(enPassant);
    }
}

Move Node::bestMove(MoveArray& moves, int count, int start) {
    int bestPosition = start;
    int bestValue = captureValue(moves[start]);
    for (int j = start + 1; j < count; ++j) {
        if (!moves[j].isCapture()) continue;
        const int value = captureValue(moves[j]);
        if (value > bestValue) {
            bestPosition = j;
            bestValue = value;
        }
    }
    if (bestPosition != start) std::swap(moves[start], moves[bestPosition]);
    return moves[start];
}

Move Node::pvMove(MoveArray& moves, int count, int start, int depth) const {
    const std::optional<Move> pv = calculatePVMove(depth);
    if (moves[start].isEqual(pv)) return moves[start];
    int bestPosition = start;
    int bestValue = captureValue(moves[start]);
    for (int j = start + 1; j < count; ++j) {
        if (moves[j].isEqual(pv)) {
            std::swap(moves[start], moves[j]);
            return moves[start];
        }
        if (!moves[j].isCapture()) continue;
        const int value = captureValue(moves[j]);
        if (value > bestValue) {
            bestPosition = j;
            bestValue = value;
        }
    }
    if (bestPosition != start) std::swap(moves[start], moves[bestPosition]);
    return moves[start];
}

std::optional<Move> Node::calculatePVMove(int depth) const {
    const std::shared_ptr<Variation>& line = board->getHistory();
    if (!line) return std::nullopt;
    // The entry as many places before the root move as this node lies below the root;
    // the deepest entry (position 0) is never taken.
    const int k = line->size() + depth - rootDepth - 1;
    if (k <= 0) return std::nullopt;
    return line->get(k);
}

}  // namespace varnek
