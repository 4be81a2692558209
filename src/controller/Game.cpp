#include "controller/Game.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <vector>

#include "controller/Book.h"
#include "controller/XTimer.h"
#include "controller/XboardProtocol.h"
#include "model/Board.h"
#include "model/HashTable.h"
#include "search/Node.h"
#include "util/Pieces.h"
#include "util/Screen.h"

namespace varnek {

namespace {

std::int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Expected length of the game in White moves, by the White moves played so far.
int expectedMoves(int whiteMoves) {
    if (whiteMoves <= 9) return 40;
    if (whiteMoves <= 20) return 36;
    if (whiteMoves <= 30) return 48;
    if (whiteMoves <= 40) return 58;
    if (whiteMoves <= 50) return 68;
    if (whiteMoves <= 60) return 78;
    if (whiteMoves <= 70) return 88;
    if (whiteMoves <= 80) return 98;
    if (whiteMoves <= 109) return 110;
    return 150;
}

// Divisor used once the table's game length is reached or passed.
constexpr int MOVES_PAST_EXPECTED = 40;

// Above this the game's line scores a mate for the engine within 20 plies.
constexpr int MATE_SEEN = INFINITY - 20;

}  // namespace

Game::Game(const Position& position, bool castling, std::optional<std::string> opt)
    : board(std::make_unique<Board>(position)),
      xtimer(std::make_unique<XTimer>()),
      history(std::make_shared<Variation>()),
      option(std::move(opt)) {
    if (!castling) castlingsNotAllow();
    node = std::make_unique<Node>(*this, *board);
}

Game::Game(std::optional<std::string> opt) : Game(INIT_POSICION, true, std::move(opt)) {}

Game::Game() : Game(INIT_POSICION, true, std::nullopt) {}

Game::Game(const Position& position, bool castling) : Game(position, castling, std::nullopt) {}

Game::~Game() = default;

void Game::start(std::istream& input) {
    try {
        try {
            xboard = std::make_unique<XboardProtocol>(*this, input);
            book = std::make_unique<Book>(*board, option);
        } catch (...) {
            std::throw_with_nested(std::runtime_error("starting the game"));
        }
        for (;;) xboard->processNextCommand();
    } catch (const std::exception& error) {
        printErrorChain(std::cerr, error);
    } catch (...) {
        std::cerr << "Varnek: an unknown error ended the game" << std::endl;
    }
}

namespace {

// The chain is as deep as the places that nest an error, a handful at most.
void printNested(std::ostream& out, const std::exception& error, bool outermost) {
    out << (outermost ? "Varnek: " : "  caused by: ") << error.what() << '\n';
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        printNested(out, inner, false);
    } catch (...) {
        out << "  caused by: an unknown error\n";
    }
}

}  // namespace

void Game::printErrorChain(std::ostream& out, const std::exception& error) {
    printNested(out, error, true);
    out << std::flush;
}

void Game::perft(int depth) {
    const std::int64_t begin = nowMillis();
    node->perft(depth);
    const std::int64_t elapsed = nowMillis() - begin;
    const std::int64_t count = node->getPathCount();
    Screen::printLine("Perft at " + std::to_string(depth) + " Nodes = " + std::to_string(count) +
                      " in " + std::to_string(elapsed) + " ms.");
    // A count done within the clock's resolution is rated over one millisecond.
    Screen::printLine("nodes per sec = " +
                      std::to_string(count * 1000 / std::max<std::int64_t>(elapsed, 1)));
}

void Game::doMove() {
    xtimer->start();
    const std::int64_t limit = allocateTime();
    std::optional<Move> move;
    bool searched = false;
    if (onBook && book) {
        // A book record is only text: its move is played when the position has a
        // legal move between the same squares, and then as the generator makes it
        // (an en-passant capture in a record is played as one).
        try {
            if (const auto bookMove = book->next(gameString)) {
                move = firstLegalMove([&](const Move& m) { return m.isEqual(*bookMove); });
            }
        } catch (...) {
            move.reset();
        }
    }
    if (!move) {
        move = calculateMove(limit);
        searched = true;
        onBook = false;
    }
    const int result = searched ? node->getFinalResult() : 0;
    if (!move) {
        // Mated or stalemated: the result is all there is to say.
        if (xboard) xboard->sendResult(result);
        xtimer->stop();
        return;
    }
    lastMove = move;
    if (xboard) xboard->sendMove(*move);
    xtimer->stop();
    board->doMove(*move);
    actualizeRealGameStoredPositions(*move);
    checkRookMoves(*move);
    if (varnekPlaysWhite_) ++moveNumber;
    appendGameString(*move);
    // The result line follows the move line: an interface reads a result sent before
    // the mating move as a false claim. The search also reports a mate it saw through
    // its check search at a shorter distance than it lies, so the claim is made only
    // when the move played really mates.
    if (xboard && result != 0 && opponentIsMated()) xboard->sendResult(result);
}

bool Game::opponentIsMated() {
    return board->isInCheck(board->isPlayWhite()) &&
           !firstLegalMove([](const Move&) { return true; });
}

void Game::doMove(const Move& move) {
    board->doMove(move);
    actualizeRealGameStoredPositions(move);
    checkRookMoves(move);
    if (!varnekPlaysWhite_) ++moveNumber;
    lastMove = move;
    appendGameString(move);
}

void Game::setBoard(std::unique_ptr<Board> newBoard) {
    // The search is rebuilt on the new board before the old board goes.
    node = std::make_unique<Node>(*this, *newBoard);
    board = std::move(newBoard);
    if (book) book->setBoard(*board);
    if (xboard) xboard->setBoard(*board);
}

std::int64_t Game::getLimitTime() const {
    return xboard ? xboard->getTimeForGame() : DEFAULT_TIME_FOR_GAME;
}

void Game::setLimitTime(std::int64_t limit) {
    if (xboard) xboard->setTimeForGame(limit);
}

void Game::setHistory(std::shared_ptr<Variation> line) {
    history = std::move(line);
    lineHandedOver = true;
}

void Game::newGame(std::unique_ptr<Board> newBoard) {
    node = std::make_unique<Node>(*this, *newBoard);
    board = std::move(newBoard);
    history = std::make_shared<Variation>();
    moveNumber = 0;
    pgnMoveNumber = 0;
    gameString.clear();
    onBook = true;
    isEndGame = false;
    lastMove.reset();
    clockLag = 0;
    ownMovesAtClockLag = 0;
    clockKnown = false;
    // The book reads the new game's ply counter and position.
    if (book) book->setBoard(*board);
}

namespace {

// The engine's own moves made before this one: playing Black it has made one move
// fewer than White.
int ownMovesMade(int whiteMoves, bool engineWhite) {
    return engineWhite ? whiteMoves : std::max(0, whiteMoves - 1);
}

// The moves the allocation divides the time left by, this one included.
std::int64_t movesLeftInPeriod(int movesPerControl, int whiteMoves, bool engineWhite) {
    if (movesPerControl > 0) {
        return movesPerControl - ownMovesMade(whiteMoves, engineWhite) % movesPerControl;
    }
    const std::int64_t movesLeft = expectedMoves(whiteMoves) - whiteMoves;
    return movesLeft > 0 ? movesLeft : MOVES_PAST_EXPECTED;
}

}  // namespace

std::int64_t Game::allocateTime(int movesPerControl, std::int64_t baseTime, std::int64_t timeUsed,
                                int whiteMoves, bool engineWhite) {
    // A control repeats every movesPerControl moves of the engine's own: the base time
    // is given again for every period begun, and the moves left are those of this
    // period, so the engine's last move of a period is not taken for the first of the
    // next. Without one, the game's expected length comes from the table.
    return clockTime(movesPerControl, baseTime, timeUsed, whiteMoves, engineWhite) /
           movesLeftInPeriod(movesPerControl, whiteMoves, engineWhite);
}

std::int64_t Game::clockTime(int movesPerControl, std::int64_t baseTime, std::int64_t timeUsed,
                             int whiteMoves, bool engineWhite) {
    if (movesPerControl <= 0) return baseTime - timeUsed;
    const int made = ownMovesMade(whiteMoves, engineWhite);
    return baseTime * (made / movesPerControl + 1) - timeUsed;
}

std::int64_t Game::clockDrift(int movesUnmeasured) {
    return DRIFT_FOR_LAST_MOVE + DRIFT_PER_MOVE_MADE * std::max(0, movesUnmeasured);
}

std::int64_t Game::limitForClock(int movesPerControl, std::int64_t clock, int whiteMoves,
                                 bool engineWhite, int movesUnmeasured) {
    const std::int64_t movesLeft = movesLeftInPeriod(movesPerControl, whiteMoves, engineWhite);
    const std::int64_t planned = clock / movesLeft;
    if (movesLeft > 1) return planned;
    // The last move of a period is allocated all that is left on the clock. Beyond the
    // drift, the search stops only at a time check that falls after its limit, and the
    // rest of the root move under way runs on: it can overrun the limit by as much as
    // the limit itself, so the last move takes half of what the drift leaves.
    return std::min(planned, (clock - clockDrift(movesUnmeasured)) / 2);
}

std::int64_t Game::limitForMove(int movesPerControl, std::int64_t baseTime, std::int64_t timeUsed,
                                int whiteMoves, bool engineWhite) {
    return limitForClock(movesPerControl,
                         clockTime(movesPerControl, baseTime, timeUsed, whiteMoves, engineWhite),
                         whiteMoves, engineWhite, ownMovesMade(whiteMoves, engineWhite));
}

std::int64_t Game::hardDeadline(std::int64_t clock) {
    if (clock <= 0) return NO_DEADLINE;
    return std::max(clock - HARD_STOP_MARGIN, clock / 2);
}

std::int64_t Game::allocateTime() {
    const int movesPerControl = xboard ? xboard->getNumMovesPerGame() : 0;
    const std::int64_t ownClock = clockTime(movesPerControl, getLimitTime(),
                                            xtimer->getTimeTranscurred(), moveNumber,
                                            varnekPlaysWhite_);
    const int made = ownMovesMade(moveNumber, varnekPlaysWhite_);
    // The interface's clock caps the engine's own count: it also counts what passes
    // outside the stopwatch (the pipes, its own animation of the opponent's move).
    if (const auto told = xboard ? xboard->takeInterfaceClock() : std::nullopt) {
        clockLag = std::min<std::int64_t>(0, *told - ownClock);
        ownMovesAtClockLag = made;
        clockKnown = true;
    }
    turnClock = ownClock + clockLag;
    return limitForClock(movesPerControl, turnClock, moveNumber, varnekPlaysWhite_,
                         clockKnown ? made - ownMovesAtClockLag : made);
}

std::optional<Move> Game::calculateMove(std::int64_t limit) {
    if (isEndGame) {
        board->setEndGame(true);
    } else if (board->phaseGame() == PHASE_ENDGAME) {
        isEndGame = true;
        board->setEndGame(true);
    }
    node->setInitValue(history->getValue());
    lineHandedOver = false;
    // Whatever the limit, the search stops at once short of the clock's end.
    node->setHardDeadline(hardDeadline(turnClock));
    // The line of the last iteration of this turn that ran to its end.
    std::shared_ptr<Variation> completedLine;
    for (int depth = 1; depth <= MAX_SEARCH_DEPTH; ++depth) {
        // The first iteration runs to its end but for the hard deadline, so the turn has
        // a move of this position whatever the limit says.
        const bool first = depth == 1;
        if (!first && xtimer->getPartialTime() >= limit) break;
        node->setPreviousHistory(history);
        node->setLimitTime(first ? std::numeric_limits<std::int64_t>::max() : limit);
        node->alphaBetaRoot(depth, -INFINITY, INFINITY);
        if (node->isStopped()) {
            // The iteration under way is dropped, and the move is the best of the last
            // one that ran to its end; stopped within the first, the move is the best
            // of the root moves whose search had ended.
            if (completedLine) {
                history = completedLine;
                board->setHistory(completedLine);
            }
            break;
        }
        if (lineHandedOver) completedLine = history;
        if (node->isForced()) break;
        if (node->getFinalResult() != 0) break;
        if (history->getValue() > MATE_SEEN) {
            const auto& boardLine = board->getHistory();
            const int score = boardLine ? boardLine->getValue() : history->getValue();
            Screen::printLine("Varnek info: mate in " + std::to_string(INFINITY - score));
            break;
        }
    }
    if (lineHandedOver && history->size() > 0) return history->get(history->size() - 1);
    // No root move of this turn was accepted (every one scored -INFINITY, or the hard
    // deadline came first): the line still belongs to an earlier position.
    return firstLegalMove([](const Move&) { return true; });
}

template <typename Predicate>
std::optional<Move> Game::firstLegalMove(Predicate wanted) {
    MoveArray moves;
    const int count = board->genPseudoLegalMoves(moves);
    for (int i = 0; i < count; ++i) {
        const Move& m = moves[i];
        const int enPassant = board->getEnPassant();
        board->doMove(m);
        const bool moverInCheck = board->isInCheck(!board->isPlayWhite());
        board->undoMove(m);
        board->setEnPassant(enPassant);
        if (!moverInCheck && wanted(m)) return m;
    }
    return std::nullopt;
}

void Game::actualizeRealGameStoredPositions(const Move& move) {
    HashTable& keys = board->getHashTable();
    if (move.isCapture() || Pieces::isPawn(move.getPieceMoved())) {
        keys.setRealGameStoredPositions(std::vector<std::int64_t>(HASH_REAL_GAME_SIZE, 0));
        keys.setRealGameIndex(0);
    }
    keys.storeRealGamePosition();
}

std::string Game::obtainPgnMoveNumber() {
    // An odd ply counter after the move: White has just moved.
    if (board->getMoveNumber() % 2 == 0) return "";
    ++pgnMoveNumber;
    return std::to_string(pgnMoveNumber) + ". ";
}

void Game::appendGameString(const Move& move) {
    gameString += obtainPgnMoveNumber() + Screen::moveToPGN(move, *board) + " ";
}

void Game::checkRookMoves(const Move& move) {
    // Only a rook leaving its corner loses its castling; a rook taken there changes
    // no flag (the right then fails on the corner's contents).
    if (move.getPieceMoved() == WROOK && move.from() == 117) board->setWhiteShortRookMoved(true);
    if (move.getPieceMoved() == WROOK && move.from() == 110) board->setWhiteLongRookMoved(true);
    if (move.getPieceMoved() == BROOK && move.from() == 33) board->setBlackShortRookMoved(true);
    if (move.getPieceMoved() == BROOK && move.from() == 26) board->setBlackLongRookMoved(true);
}

void Game::castlingsNotAllow() {
    board->setCastledWhite(true);
    board->setCastledBlack(true);
    board->setWhiteKingMoves(20);
    board->setBlackKingMoves(21);
}

}  // namespace varnek
