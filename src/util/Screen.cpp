#include "util/Screen.h"

#include <array>
#include <iostream>
#include <stdexcept>

#include "model/Board.h"
#include "util/IValues.h"
#include "util/XBoard.h"

namespace varnek {

namespace {

// Piece letters by code; pawns, OUT and EMPTY have none.
constexpr std::array<std::string_view, EMPTY + 1> PIECE_LETTER = {"",  "",  "",  "N", "N", "B", "B",
                                                                  "R", "R", "Q", "Q", "K", "K", ""};

// Row start of each rank digit: 12 * (10 - rank) + 2 for ranks 1..8; digit 0 gives 0.
constexpr std::array<int, 9> ROW_START = {0, 110, 98, 86, 74, 62, 50, 38, 26};

std::string_view letterOf(int code) {
    return code >= 0 && code < static_cast<int>(PIECE_LETTER.size()) ? PIECE_LETTER[code] : "";
}

bool isPawn(int code) { return code == WPAWN || code == BPAWN; }
bool isKnight(int code) { return code == WKNIGHT || code == BKNIGHT; }
bool isBishop(int code) { return code == WBISHOP || code == BBISHOP; }
bool isRook(int code) { return code == WROOK || code == BROOK; }
bool isQueen(int code) { return code == WQUEEN || code == BQUEEN; }
bool isKing(int code) { return code == WKING || code == BKING; }
bool isPieceLetter(char c) { return c == 'N' || c == 'B' || c == 'Q' || c == 'R' || c == 'K'; }

// One of the 64 squares of the board proper.
bool isPlaying(int square) {
    const int column = square % 12;
    return square >= 26 && square <= 117 && column >= 2 && column <= 9;
}

// The code on a square, OUT for an index outside the array, so that no probe can
// leave it whatever the square.
int codeAt(const Board& board, int square) {
    return square >= 0 && square < BOARD_SQUARES ? board.pieceAt(square) : OUT;
}

std::string rankText(int square) { return std::to_string(XBoard::row(square)); }

std::string squareName(int square) {
    return Screen::columnToAlfa(Screen::getColumn(square)) + rankText(square);
}

// "O-O" or "O-O-O" when a king makes one of the castling moves, else empty.
std::string_view castlingText(const Move& move) {
    if (!isKing(move.getPieceMoved())) return {};
    if (move.isEqual(WHITE_SHORT_CASTLING) || move.isEqual(BLACK_SHORT_CASTLING)) return "O-O";
    if (move.isEqual(WHITE_LONG_CASTLING) || move.isEqual(BLACK_LONG_CASTLING)) return "O-O-O";
    return {};
}

// The pawn form, shared by every writer: from file, capture and target file, target
// rank, promotion suffix. Nothing guarded.
std::string pawnText(const Move& move) {
    std::string text = Screen::columnToAlfa(Screen::getColumn(move.from()));
    if (move.isCapture()) {
        text += 'x';
        text += Screen::columnToAlfa(Screen::getColumn(move.to()));
    }
    text += rankText(move.to());
    if (move.getFlag() == FLAG_PROMOTION) text += "=Q";
    return text;
}

// The piece form of the interface's texts: letter, from square when asked for,
// capture sign, target. A target off the files is reported and written without its
// file letter, so that a broken move still leaves a line behind.
std::string pieceText(const Move& move, bool withFrom) {
    std::string text(letterOf(move.getPieceMoved()));
    if (withFrom) text += squareName(move.from());
    if (move.isCapture()) text += 'x';
    const int column = Screen::getColumn(move.to());
    if (column >= 0 && column <= 7) {
        text += Screen::columnToAlfa(column);
    } else {
        Screen::printLine("No he podido convertir el move a string source, target = " +
                          std::to_string(move.from()) + ", " + std::to_string(move.to()));
    }
    return text + rankText(move.to());
}

// Whether a piece with the given code, other than the one on `from`, reaches the
// target: a knight by one jump, a slider over empty squares only. `from` never holds
// the twin and always blocks, which reads the same on the board before the move (the
// mover stands there) and after it (the square it left must not open a line).
bool twinReaches(const Board& board, int piece, int from, int target) {
    const auto jumps = [&](const auto& offsets) {
        for (const int offset : offsets) {
            const int square = target + offset;
            if (square != from && codeAt(board, square) == piece) return true;
        }
        return false;
    };
    const auto slides = [&](const auto& offsets) {
        for (const int offset : offsets) {
            for (int square = target + offset; square != from; square += offset) {
                const int code = codeAt(board, square);
                if (code == piece) return true;
                if (code != EMPTY) break;
            }
        }
        return false;
    };
    if (isKnight(piece)) return jumps(knightOffsets);
    if (isRook(piece)) return slides(rookOffsets);
    if (isBishop(piece)) return slides(bishopOffsets);
    if (isQueen(piece)) return slides(rookOffsets) || slides(bishopOffsets);
    return false;
}

}  // namespace

void Screen::printLine(std::string_view text) { std::cout << text << '\n' << std::flush; }

// ---------------------------------------------------------------- notation writer

std::string Screen::screenMove(const Move& move, bool full) {
    if (const auto castling = castlingText(move); !castling.empty()) return std::string(castling);
    const int piece = move.getPieceMoved();
    if (isPawn(piece)) return pawnText(move);
    return pieceText(move, full && (isKnight(piece) || isRook(piece)));
}

std::string Screen::moveLineText(const Move& move, const Board& before) {
    const int piece = move.getPieceMoved();
    if ((isBishop(piece) || isQueen(piece)) && twinReaches(before, piece, move.from(), move.to())) {
        return pieceText(move, true);
    }
    return screenMove(move, true);
}

std::string Screen::moveToPGN(const Move& move, const Board& board) {
    if (const auto castling = castlingText(move); !castling.empty()) return std::string(castling);
    const int piece = move.getPieceMoved();
    if (isPawn(piece)) return pawnText(move);
    std::string text(letterOf(piece));
    if ((isKnight(piece) || isRook(piece) || isQueen(piece)) && needMoreInfo(move, board)) {
        text += columnToAlfa(getColumn(move.from()));
    }
    if (move.isCapture()) text += 'x';
    return text + squareName(move.to());
}

bool Screen::needMoreInfo(const Move& move, const Board& board) {
    return twinReaches(board, move.getPieceMoved(), move.from(), move.to());
}

int Screen::getColumn(int square) { return square % 12 - 2; }

std::string Screen::columnToAlfa(int column) {
    if (column < 0 || column > 7) {
        throw std::out_of_range("no file letter for column " + std::to_string(column));
    }
    return std::string(1, static_cast<char>('a' + column));
}

void Screen::printMove(const Move& move, int number, bool white, bool full) {
    printLine("# " + std::to_string(number) + (white ? ". " : "... - ") + screenMove(move, full));
}

std::string Screen::crudeMove(const Move& move) {
    return std::to_string(move.from()) + std::to_string(move.to());
}

std::string Screen::lineToString(const std::vector<Move>& moves) const {
    std::string text;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) text += screenMove(*it, false) + " ";
    return text;
}

// ---------------------------------------------------------------- notation reader

std::optional<Move> Screen::pgnToMove(std::string_view text, bool white, const Board& board) {
    if (text == "0-0" || text == "O-O") return white ? WHITE_SHORT_CASTLING : BLACK_SHORT_CASTLING;
    if (text == "0-0-0" || text == "O-O-O") {
        return white ? WHITE_LONG_CASTLING : BLACK_LONG_CASTLING;
    }

    // The forms are told apart by length and by the first two characters; the pawn forms
    // look behind the target (one rank, then the second square unseen) toward the mover.
    const int behind = white ? 12 : -12;
    int source = -1;
    int target = 0;
    bool capture = false;
    bool jump = false;
    switch (text.size()) {
        case 5:  // Nbxd2: the character at 2 is not read
            target = translateToBoardIndex(text[3], text[4]);
            source = calculateSource(text.substr(0, 2), white, board);
            capture = true;
            break;
        case 4:
            target = translateToBoardIndex(text[2], text[3]);
            if (text[1] != 'x') {  // Nbd2
                source = calculateSource(text.substr(0, 2), white, board);
                break;
            }
            capture = true;
            if (isPieceLetter(text[0])) {  // Nxf3
                source = calculateSource(text[0], target, white, board);
            } else {  // exd5: for white the pawn toward the a-file first, for black toward h
                if (!isPlaying(target)) return std::nullopt;
                const int first = target + (white ? 11 : -11);
                source = codeAt(board, first) == (white ? WPAWN : BPAWN)
                             ? first
                             : target + (white ? 13 : -13);
            }
            break;
        case 3:  // Nf3
            target = translateToBoardIndex(text[1], text[2]);
            source = calculateSource(text[0], target, white, board);
            break;
        case 2:  // e4
            target = translateToBoardIndex(text[0], text[1]);
            if (!isPlaying(target)) return std::nullopt;
            source = target + behind;
            if (codeAt(board, source) != (white ? WPAWN : BPAWN)) {
                source += behind;
                jump = true;
            }
            break;
        default:
            return std::nullopt;
    }
    if (!isPlaying(source) || !isPlaying(target)) return std::nullopt;

    Move move(source, target, board.pieceAt(source));
    if (capture) move.setPieceCaptured(board.pieceAt(target));
    if (jump) move.setFlag(FLAG_PAWN_JUMP);
    return move;
}

// The source-file forms (Nbd2). Only a queen, rook or knight can be named this way;
// any other letter, like a piece missing from that file, gives -1. The first match
// scanning from rank 8 down wins.
int Screen::calculateSource(std::string_view pieceAndFile, bool white, const Board& board) {
    if (pieceAndFile == "Nb") printLine("calculatesource sigue procesando Nb");
    int piece = OUT;
    switch (pieceAndFile[0]) {
        case 'Q':
            piece = white ? WQUEEN : BQUEEN;
            break;
        case 'R':
            piece = white ? WROOK : BROOK;
            break;
        case 'N':
            piece = white ? WKNIGHT : BKNIGHT;
            break;
        default:
            return -1;
    }
    for (int square = 26; square <= 117; ++square) {
        const int column = getColumn(square);
        if (board.pieceAt(square) == piece && column >= 0 && column <= 7 &&
            pieceAndFile[1] == 'a' + column) {
            return square;
        }
    }
    return -1;
}

// The piece forms without a file (Nf3, Nxf3): the piece the board's attack search
// finds reaching the target, or -1.
int Screen::calculateSource(char piece, int target, bool white, const Board& board) {
    int code = OUT;
    switch (piece) {
        case 'B':
            code = white ? WBISHOP : BBISHOP;
            break;
        case 'K':
            code = white ? WKING : BKING;
            break;
        case 'N':
            code = white ? WKNIGHT : BKNIGHT;
            break;
        case 'Q':
            code = white ? WQUEEN : BQUEEN;
            break;
        case 'R':
            code = white ? WROOK : BROOK;
            break;
        default:
            return -1;
    }
    // The attack search is defined on playing squares only.
    if (!isPlaying(target)) return -1;
    return board.findSquarePieceAttacking(target, code, white);
}

// The square of a file letter and rank digit; 0 for a pair it cannot read. Rank 0
// gives the border squares 0..7, which the reader then refuses.
int Screen::translateToBoardIndex(char file, char rank) {
    if (rank < '0' || rank > '8' || file < 'a' || file > 'h') return 0;
    return ROW_START[rank - '0'] + (file - 'a');
}

// ---------------------------------------------------------------- thinking line, console

std::string Screen::pawnScore(int score) {
    const std::int64_t magnitude = score < 0 ? -static_cast<std::int64_t>(score) : score;
    const auto cents = static_cast<int>(magnitude % 100);
    std::string text = score < 0 ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

void Screen::printThinking(int depth, int score, std::int64_t time, int nodes,
                           const std::string& line) {
    printLine(std::to_string(depth) + " " + pawnScore(score) + " " + std::to_string(time / 100) +
              " " + std::to_string(nodes) + " " + line);
}

void Screen::printMsgTime(std::int64_t t) {
    printLine("[Varnek] " + std::to_string(t / 1000) + " seconds/move");
}

void Screen::printMoveInfo(int score, const std::string& text) {
    printLine("    [" + pawnScore(score) + "]  " + text);
}

void Screen::printHelp() { printLine(info01); }

void Screen::printVersionSplash() { printLine(versionSplash); }

void Screen::printMsgNewGame(std::int64_t t) const {
    printLine("");
    printLine("[Varnek] # New game, " + std::to_string(t / 1000) + " seconds/move");
}

void Screen::printMsgUnknownCommand() const { printLine("Unknown option, type 'H' for help"); }

void Screen::printMsgUnavailableCommand() const { printLine("Unavailable option"); }

void Screen::printMsgBaseDeep(int d) const {
    printLine("[Varnek] search base deep = " + std::to_string(d));
}

void Screen::printMsgExtension(int e) const {
    printLine("[Varnek] capture extension = " + std::to_string(e));
}

void Screen::printMoveInfo(int score, const std::string& text, int depth) const {
    printLine("    [" + pawnScore(score) + "]  " + text + " at depth " + std::to_string(depth));
}

void Screen::printMoveInfo(int score, const std::string& text, int positions,
                           std::int64_t time) const {
    printLine("[Varnek info] [" + pawnScore(score) + "]: " + text +
              " positions = " + std::to_string(positions) + " time: " + std::to_string(time));
}

const std::string_view Screen::info01 =
    "\t'W','B'   Start a new game, with white or black pieces\n"
    "\tMoves:    'origin-destiny'. For example, 'd2-d4' move the piece in d2 to d4. "
    "Type '0-0' or '0-0-0' for castlings\n"
    "\t'Tx'       Change limit time. For example, T15 for 15 seconds/move\n"
    "\t'H'       Print this text\n"
    "\t'Q'       Quit Varnek\n"
    "\n";

const std::string_view Screen::versionSplash =
    "--- Varnek v0.03 ---\n"
    "This is an experimental pre-alpha version, compiled for Marta Ruiz\n"
    "Known limitations: pawns always promote to a queen, "
    "and a small part of illegal castlings is allowed\n"
    "Please send your comments, suggestions and fault reports to varnek@example.org\n"
    "\n";

}  // namespace varnek
