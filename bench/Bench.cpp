// varnek-bench: measures the engine, never part of it.
//   varnek-bench perft DEPTH [FEN]   the game's move-path count and rate
//   varnek-bench search [DEPTH]      fixed-depth deepening over a fixed position list;
//                                    the total node count is the signature, then the
//                                    rate and the heap allocations per search node
//   varnek-bench deadline [MS...]    deepening over the same list, stopped by the hard
//                                    deadline alone at each of the given milliseconds:
//                                    how far past it each search returned
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchPositions.h"
#include "Fen.h"
#include "controller/Game.h"
#include "controller/XTimer.h"
#include "model/Board.h"
#include "search/Node.h"
#include "util/IValues.h"

namespace varnek {

// Reaches below the root, so the bench can count what the search's nodes there
// allocate apart from the lines that the root accepts and prints.
class NodeProbe {
  public:
    // The given depth is that of a child, so the root depth is set one higher: after a search that
    // reached depth 5 this is called with 4 and sets 5 again.
    static int searchBelowRoot(Node& node, int depth) {
        node.setRootDepth(depth + 1);
        return node.alphaBeta(depth, -INFINITY, INFINITY, 1);
    }
};

}  // namespace varnek

namespace varnek::bench {
namespace {

// Changing the default depth, or the list of BenchPositions.h, changes the signature.
constexpr int DEFAULT_SEARCH_DEPTH = 5;

// Read from the steady clock, which does not jump when the system time is changed. Only the
// difference between two readings has a meaning.
std::int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Swallows the thinking lines while counting them: each one is an accepted root line.
class LineCounter : public std::streambuf {
  public:
    std::uint64_t lines = 0;

  protected:
    // No put area is set, so a character written alone arrives here and a block arrives in xsputn.
    // Both have to count, or the total would depend on how a line was printed.
    int overflow(int c) override {
        if (c == '\n') ++lines;
        // Returning end-of-file would tell the stream that the write had failed; not_eof turns
        // that one value into a different one.
        return c == traits_type::eof() ? traits_type::not_eof(c) : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            if (s[i] == '\n') ++lines;
        }
        // Reports the whole block as written. A smaller number would put the stream into its bad
        // state, and later lines would not be counted.
        return n;
    }
};

// The whole word must be a number. stoi stops at the first character it cannot use, so "5x" gives
// 5 with used at 1, and the word's size of 2 shows the leftover.
int parseDepth(const std::string& text) {
    std::size_t used = 0;
    int depth = 0;
    try {
        depth = std::stoi(text, &used);
    } catch (const std::logic_error&) {
        // stoi throws for text without a number and for a number outside int. Both exceptions are
        // logic errors, and both end in the same message as a partly read word.
        used = 0;
    }
    if (used == 0 || used != text.size()) throw std::invalid_argument("not a depth: " + text);
    return depth;
}

int perft(int depth, const std::string& fen) {
    Game game;
    if (!fen.empty()) game.setBoard(boardFromFen(fen));
    game.perft(depth);
    return 0;
}

int search(int depth) {
    std::uint64_t totalNodes = 0;
    std::int64_t totalMillis = 0;
    std::uint64_t totalAllocations = 0;
    std::uint64_t totalLines = 0;
    std::uint64_t belowAllocations = 0;
    std::uint64_t belowNodes = 0;

    for (const BenchPosition& position : BENCH_POSITIONS) {
        Game game;
        game.setBoard(boardFromFen(position.fen));
        Node& node = game.getNode();
        game.getXtimer().start();

        LineCounter counter;
        std::streambuf* console = std::cout.rdbuf(&counter);
        std::uint64_t nodes = 0;
        const std::uint64_t allocationsBefore = allocationCount();
        const std::int64_t begin = nowMillis();
        int reached = 0;
        for (int d = 1; d <= std::min(depth, MAX_SEARCH_DEPTH); ++d) {
            node.setLimitTime(std::numeric_limits<std::int64_t>::max());
            node.alphaBetaRoot(d, -INFINITY, INFINITY);
            nodes += static_cast<std::uint32_t>(node.getNodes());
            reached = d;
            if (node.isForced() || node.getFinalResult() != 0) break;
        }
        const std::int64_t millis = nowMillis() - begin;
        const std::uint64_t allocations = allocationCount() - allocationsBefore;
        std::cout.rdbuf(console);

        // The same search once more without its root: every node, no line handed over.
        const int nodesBefore = node.getNodes();
        const std::uint64_t belowBefore = allocationCount();
        NodeProbe::searchBelowRoot(node, reached - 1);
        belowAllocations += allocationCount() - belowBefore;
        belowNodes += static_cast<std::uint32_t>(node.getNodes() - nodesBefore);

        std::printf("%-18s depth %2d  nodes %12llu  ms %7lld\n", position.name, reached,
                    static_cast<unsigned long long>(nodes), static_cast<long long>(millis));
        totalNodes += nodes;
        totalMillis += millis;
        totalAllocations += allocations;
        totalLines += counter.lines;
    }

    const std::int64_t millis = totalMillis > 0 ? totalMillis : 1;
    std::printf("Nodes searched: %llu\n", static_cast<unsigned long long>(totalNodes));
    std::printf("Total time: %lld ms\n", static_cast<long long>(totalMillis));
    std::printf(
        "Stand-pat evaluations per second: %llu\n",
        static_cast<unsigned long long>(totalNodes * 1000 / static_cast<std::uint64_t>(millis)));
    std::printf(
        "Heap allocations per search node: %.6f (%llu in %llu nodes searched below the root)\n",
        belowNodes > 0 ? static_cast<double>(belowAllocations) / static_cast<double>(belowNodes)
                       : 0.0,
        static_cast<unsigned long long>(belowAllocations),
        static_cast<unsigned long long>(belowNodes));
    std::printf(
        "Heap allocations of the root searches: %llu, for %llu accepted lines and their thinking "
        "lines\n",
        static_cast<unsigned long long>(totalAllocations),
        static_cast<unsigned long long>(totalLines));
    std::fflush(stdout);
    return 0;
}

std::int64_t nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Deepens with no limit but the hard deadline, as a turn does when its time check falls
// late, and measures from the stopwatch's start to the return of the stopped search.
int deadline(const std::vector<std::int64_t>& deadlines) {
    std::int64_t worst = 0;
    const char* worstName = "";
    std::int64_t worstDeadline = 0;
    for (const std::int64_t limit : deadlines) {
        std::printf("deadline %4lld ms:", static_cast<long long>(limit));
        for (const BenchPosition& position : BENCH_POSITIONS) {
            Game game;
            game.setBoard(boardFromFen(position.fen));
            Node& node = game.getNode();
            LineCounter counter;
            std::streambuf* console = std::cout.rdbuf(&counter);
            const std::int64_t begin = nowMicros();
            game.getXtimer().start();
            node.setHardDeadline(limit);
            for (int d = 1; d <= MAX_SEARCH_DEPTH; ++d) {
                node.setLimitTime(std::numeric_limits<std::int64_t>::max());
                node.alphaBetaRoot(d, -INFINITY, INFINITY);
                if (node.isStopped() || node.isForced() || node.getFinalResult() != 0) break;
            }
            const std::int64_t elapsed = nowMicros() - begin;
            std::cout.rdbuf(console);
            if (!node.isStopped()) {
                std::printf(" %s done", position.name);
                continue;
            }
            const std::int64_t over = elapsed - limit * 1000;
            std::printf(" %+lld", static_cast<long long>(over));
            if (over > worst) {
                worst = over;
                worstName = position.name;
                worstDeadline = limit;
            }
        }
        std::printf(" us\n");
    }
    std::printf("Largest overrun past the hard deadline: %lld us (%s, %lld ms)\n",
                static_cast<long long>(worst), worstName, static_cast<long long>(worstDeadline));
    std::fflush(stdout);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: varnek-bench perft DEPTH [FEN]\n"
                 "       varnek-bench search [DEPTH]\n"
                 "       varnek-bench deadline [MS...]\n");
    return 2;
}

}  // namespace
}  // namespace varnek::bench

int main(int argc, char** argv) {
    using namespace varnek::bench;
    try {
        if (argc < 2) return usage();
        const std::string command = argv[1];
        if (command == "perft" && (argc == 3 || argc == 4)) {
            return perft(parseDepth(argv[2]), argc == 4 ? argv[3] : "");
        }
        if (command == "search" && argc <= 3) {
            return search(argc == 3 ? parseDepth(argv[2]) : DEFAULT_SEARCH_DEPTH);
        }
        if (command == "deadline") {
            std::vector<std::int64_t> deadlines;
            for (int i = 2; i < argc; ++i) deadlines.push_back(parseDepth(argv[i]));
            if (deadlines.empty()) deadlines = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
            return deadline(deadlines);
        }
        return usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "varnek-bench: %s\n", error.what());
        return 1;
    }
}
