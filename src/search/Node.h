#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "generator/Move.h"
#include "search/Variation.h"

namespace varnek {

class Board;
class Game;

// Plies from the root beyond which the quiescence search no longer answers a check
// with a one-ply full-width search: from this ply on it stands pat even in check.
// Without it a chain of checks (a perpetual, since the search path is not part of the
// repetition test) would recurse without end.
inline constexpr int QUIESCENCE_PLY_LIMIT = 64;

// Deepest iteration the deepening driver may run, and the deepest root search
// alphaBetaRoot carries out (a larger depth is searched at this one). Below the
// quiescence limit, so full-width nodes never reach it.
inline constexpr int MAX_SEARCH_DEPTH = 60;

// Plies for which the search keeps a move array. Past the quiescence limit only
// captures and promotion pushes are played, and each one lowers men + pawns on the
// board. That sum is at most 48 in any position play can reach and never below 2,
// so no path goes more than 46 plies past the limit; the quiescence search stands
// pat at the last ply, which only a set-up with more men than play allows can reach.
inline constexpr int MAX_PLY = QUIESCENCE_PLY_LIMIT + 48;

// Nodes of any kind (full-width, check search, quiescence) between two readings of the
// clock for the hard deadline: a few microseconds of search, a small cost beside the
// node's own work.
inline constexpr int HARD_CHECK_NODES = 256;

// The hard deadline that means none.
inline constexpr std::int64_t NO_DEADLINE = std::numeric_limits<std::int64_t>::max();

static_assert(MAX_SEARCH_DEPTH < QUIESCENCE_PLY_LIMIT);
// An accepted line holds at most one move per ply of the root depth, and the game may
// append one forced move to it.
static_assert(MAX_SEARCH_DEPTH + 1 < VARIATION_CAPACITY);

// The searcher: a negamax alpha-beta over the game's own board, made and unmade in
// place, with a principal-variation null window below the root, a capture quiescence
// search that answers checks with a one-ply full-width search, lazy move ordering and
// a repetition test against the game's positions. Hands every accepted root line to the
// game and the board as one shared object and prints a thinking line for it.
//
// Created by the game controller with the game and the game's board; both must outlive
// the node. Not copyable: it keeps per-ply buffers (allocated once, at construction) so
// that no search node touches the heap.
class Node {
  public:
    Node(Game& game, Board& board);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Counts the paths of the given length into the node counter (not reset first).
    // A depth beyond MAX_PLY is counted as MAX_PLY: a count that deep could never end.
    // The count is kept in 64 bits (getPathCount); the 32-bit counter takes its low
    // bits, as if it had counted the paths itself.
    void perft(int depth);

    // One root search to the given depth within the window; the driver passes
    // -INFINITY, INFINITY. Returns 0 when stopped by the clock, 99998 when a root move
    // mates at once, otherwise alpha as raised. Its effects are what matters:
    // getFinalResult, isForced, the lines handed to the game and the board, the
    // thinking lines. A depth outside 0..MAX_SEARCH_DEPTH is searched at the nearer end.
    int alphaBetaRoot(int depth, int alpha, int beta);

    int getNodes() const { return nodes; }
    // The node counter as the latest perft left it, without wrapping past 2^31.
    std::int64_t getPathCount() const { return pathCount; }
    int getRootDepth() const { return rootDepth; }
    void setRootDepth(int depth) { rootDepth = depth; }
    std::int64_t getLimitTime() const { return limitTime; }
    // Deadline in milliseconds of the game's stopwatch (time since the turn began).
    void setLimitTime(std::int64_t limit) { limitTime = limit; }
    // A second deadline on the same stopwatch, past the limit, that the search must
    // never overrun: it reads the clock every HARD_CHECK_NODES nodes of any kind and,
    // once the deadline is reached, stops at once at every depth. The root search then
    // returns 0 without taking the move under way; isStopped tells until the next root
    // search. NO_DEADLINE means none.
    void setHardDeadline(std::int64_t deadline) { hardDeadline = deadline; }
    std::int64_t getHardDeadline() const { return hardDeadline; }
    bool isStopped() const { return stopped; }
    void setGame(Game& g) { game = &g; }
    int getFinalResult() const { return finalResult; }
    Board& getBoard() const { return *board; }
    void setBoard(Board& b) { board = &b; }
    bool isForced() const { return forced; }
    void setInitValue(int value) { initValue = value; }
    const std::shared_ptr<Variation>& getPreviousHistory() const { return previousHistory; }
    void setPreviousHistory(std::shared_ptr<Variation> line) { previousHistory = std::move(line); }

  private:
    friend class NodeProbe;  // tests and the bench reach the operations below the root

    // A line below the root, deepest move first. A node at depth d hands up at most d
    // moves, and depths below the root never exceed MAX_SEARCH_DEPTH - 1.
    struct Line {
        std::array<Move, MAX_SEARCH_DEPTH> moves{};
        int size = 0;
    };

    int quies(int alpha, int beta, int depth, int ply);
    bool checkRepes() const;
    int alphaBeta(int depth, int alpha, int beta, int ply);
    bool moveNotLegal(int enPassant, const Move& m, bool moverWasInCheck);
    void perftAt(int depth, int ply, std::int64_t& paths);
    bool isTimeUp();
    // Counts a node; every HARD_CHECK_NODES of them reads the clock for the hard
    // deadline. True once the search is stopped.
    bool hardStop();

    // Lazy move ordering: bring the move to search at position start there by one exchange.
    static Move bestMove(MoveArray& moves, int count, int start);
    Move pvMove(MoveArray& moves, int count, int start, int depth) const;
    std::optional<Move> calculatePVMove(int depth) const;

    int nodes = 0;
    // Equal to nodes in its low 32 bits after every perft; a search in between sets
    // nodes afresh, and the next perft then counts on from nodes.
    std::int64_t pathCount = 0;
    Board* board;
    std::shared_ptr<Variation> previousHistory;
    // The line the last root search left as its current line.
    std::shared_ptr<Variation> mainLine;
    int rootDepth = 0;
    std::int64_t limitTime = 0;
    Game* game;
    int finalResult = 0;
    bool forced = false;
    bool timeExtension = true;
    std::optional<Move> rootMove;
    int initValue = 0;
    std::int64_t hardDeadline = NO_DEADLINE;
    bool stopped = false;
    int hardCheckCountdown = 0;

    // Per-ply buffers, indexed by plies from the root: the move array of the node at
    // that ply, the line it leaves for its parent and its best line so far.
    std::vector<MoveArray> plyMoves;
    std::vector<Line> plyLines;
    std::vector<Line> plyBest;
};

}  // namespace varnek
