// Nothing the engine prints may read, to xboard, as a failed start or as a game event.
// xboard scans every line an engine writes: a line holding "not found", "No such file",
// "can't alloc" or "Permission denied" means the engine could not be started; a line
// beginning with "White" or "Black", or holding "resign", "Draw" or an offer of a draw,
// ends or offers to end the game; a line beginning with "Illegal move" or "Error" says
// that the engine refused xboard's last move. The engine's only game events are its
// result lines ("1-0 {White mates}" and the like), which xboard reads first.
//
// Two sources of lines: the built engine run over pipes through varied sessions, and
// the string literals of the engine's source that can reach standard output.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "EngineProcess.h"
#include "Harness.h"

namespace varnek {
namespace {

using e2e::EngineProcess;
using testing_harness::ScratchDir;

bool isResultLine(std::string_view line) {
    static const std::regex result(R"((1-0|0-1|1/2-1/2) \{[^}]*\})");
    return std::regex_match(line.begin(), line.end(), result);
}

// Why xboard would misread the line, or empty when it reads it as intended.
std::string misreading(std::string_view line) {
    const auto has = [&](std::string_view word) { return line.find(word) != line.npos; };
    for (const std::string_view word :
         {"not found", "No such file", "can't alloc", "Permission denied"}) {
        if (has(word)) return "a failed start (\"" + std::string(word) + "\")";
    }
    if (isResultLine(line)) return "";
    for (const std::string_view word : {"White", "Black", "Error"}) {
        if (line.starts_with(word))
            return "a game event (begins with \"" + std::string(word) + "\")";
    }
    // xboard skips the first letter, so that "illegal move" counts too.
    if (line.size() > 1 && line.substr(1).starts_with("llegal move")) return "a refused move";
    for (const std::string_view word : {"resign", "Draw"}) {
        if (has(word)) return "a game event (\"" + std::string(word) + "\")";
    }
    if (has("offer") && has("draw")) return "a draw offer";
    return "";
}

TEST(XboardSafeOutputTest, TheCheckKnowsWhatXboardReadsAsAnEvent) {
    const struct {
        const char* line;
        bool misread;
    } cases[] = {
        {"book not found", true},
        {"open.txt: No such file or directory", true},
        {"Permission denied", true},
        {"1-0 {White mates} but open.txt not found", true},
        {"White mates", true},
        {"Black", true},
        {"Illegal move: e2e5", true},
        {"illegal move e2e5", true},
        {"Error (unknown command): force", true},
        {"computer resigns", true},
        {"Draw", true},
        {"I offer a draw", true},
        {"1-0 {White mates}", false},
        {"0-1 {Black mates}", false},
        {"1/2-1/2 {Draw by repetition}", false},
        {"1/2-1/2 {Stalemate}", false},
        {"move Ng1f3", false},
        {"7 -0.06 3 370087 e6 d4 d5 Nc3 Nf6 e5 Ne4", false},
        {"     Have a good game", false},
        {"the White king", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!misreading(c.line).empty(), c.misread) << c.line;
}

// ---------------------------------------------------------------- the built engine

struct Session {
    const char* name;
    std::optional<std::string> book;  // open.txt, or none in the folder
    std::vector<std::string> input;   // "quit" is sent after it
};

// Plays both sides by "go" alone, through the middle game and on to a result when the
// game ends within the plies.
std::vector<std::string> selfPlay(int plies) {
    std::vector<std::string> lines = {"new", "level 0 0:01 0"};
    for (int i = 0; i < plies; ++i) lines.push_back(i % 20 == 0 ? "print" : "go");
    return lines;
}

std::vector<Session> sessions() {
    std::vector<std::string> varied = {
        // What xboard sends before and between games.
        "xboard", "protover 2", "accepted myname", "accepted done", "new", "random",
        "level 0 0:01 0", "post", "hard", "easy", "force", "computer", "black", "time 100",
        "otim 100", "white", "go",
        // The opponent's moves, legal, illegal and out of turn.
        "e7e5", "g1f3", "e2e5", "e1e8", "a7a5", "b8c6", "O-O-O", "0-0", "e8g8", "print",
        // Commands this engine does not know.
        "usermove d7d6", "?", "ping 1", "draw", "result 1-0 {White mates}", "undo", "remove",
        "hint", "bk", "analyze", "exit", "name Fairy-Max", "rating 2000 1800", "ics -",
        "variant normal", "st 1", "sd 2", "nopost", "memory 64", "cores 1",
        "setboard 8/8/8/8/8/8/8/K6k w - - 0 1", "edit", "#", ".", "c", "",
        // Malformed input.
        "   ", "\t", "level", "level 40", "level x y z", "level -1 -0:-5 0", "level 40 99999999 0",
        "time", "e2", "e2e4e5e6", "z9z9", "h8h9q", std::string(9000, 'x'),
        "\x01\x7f\xff\xfe garbage",
        // A sane control again: the one above would let the next search run for ever.
        "level 0 0:01 0", "print", "new", "e2e4", "print"};
    for (const auto& line : selfPlay(160)) varied.push_back(line);
    return {
        {"without open.txt", std::nullopt, varied},
        // A book line that names the knight by its file, then play out of the book.
        {"with a small book",
         "1. Nf3 d5 2. d4 Nf6 3. Nbd2 e6 *\n1. e4 c5 *\n",
         {"new", "level 0 0:01 0", "go", "d7d5", "g8f6", "e7e6", "c7c5", "print", "new", "e2e4",
          "c7c5", "print"}},
        {"with an unreadable book",
         std::string("1. \xff\xfe\0*\n*\n1.", 12),
         {"new", "level 0 0:01 0", "go", "e7e5", "new", "d2d4", "print"}},
    };
}

// Everything the engine writes over the session until it has ended.
std::vector<std::string> run(const Session& session) {
    ScratchDir dir(false);
    if (session.book) dir.write("open.txt", *session.book);
    EngineProcess engine(VARNEK_ENGINE_PATH, dir.path());
    // The input stays far below a pipe's capacity, so it can all go before any reading.
    std::string input;
    for (const auto& line : session.input) input += line + "\n";
    engine.sendRaw(input + "quit\n");
    std::vector<std::string> lines;
    while (auto line = engine.readLine(std::chrono::seconds(60))) lines.push_back(*line);
    EXPECT_EQ(engine.waitExit(), std::optional<int>(0)) << session.name << ": did not end on quit";
    return lines;
}

bool anyStartsWith(const std::vector<std::string>& lines, std::string_view prefix) {
    for (const auto& line : lines)
        if (line.starts_with(prefix)) return true;
    return false;
}

TEST(XboardSafeOutputTest, NothingTheEngineWritesInAVariedSessionIsMisread) {
    for (const Session& session : sessions()) {
        const std::vector<std::string> lines = run(session);
        for (const auto& line : lines) {
            const std::string why = misreading(line);
            EXPECT_TRUE(why.empty()) << session.name << ": \"" << line << "\" reads as " << why;
        }
        // The session reached what it was written for.
        EXPECT_TRUE(anyStartsWith(lines, "feature ")) << session.name;
        EXPECT_TRUE(anyStartsWith(lines, "Varnek info: opening ")) << session.name;
        EXPECT_TRUE(anyStartsWith(lines, "move ")) << session.name;
        EXPECT_TRUE(anyStartsWith(lines, "public static final int[] DEBUG_POSITION"))
            << session.name;
    }
}

// ---------------------------------------------------------------- the source

struct Literal {
    std::string file;
    int line;
    std::string text;  // adjacent literals joined, escapes decoded
};

char decodeEscape(char c) {
    switch (c) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case 'f':
            return '\f';
        case '0':
            return '\0';
        default:
            return c;  // \" \\ \' \?
    }
}

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The string literals of one source file that can reach standard output: all but those
// in a statement that throws or writes on standard error (which xboard does not read).
// Comments, preprocessor lines and character literals are skipped; adjacent literals
// are one string, as the compiler joins them.
std::vector<Literal> outputLiterals(const std::string& file, const std::string& code) {
    std::vector<Literal> found;
    std::string statement;  // the code since the last ';', '{' or '}'
    bool joinable = false;  // only blanks and comments since the last literal
    int line = 1;
    bool lineStart = true;
    for (std::size_t i = 0; i < code.size();) {
        const char c = code[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (code.compare(i, 2, "//") == 0) {
            while (i < code.size() && code[i] != '\n') ++i;
            continue;
        }
        if (code.compare(i, 2, "/*") == 0) {
            const std::size_t end = code.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? code.size() : end + 2;
            for (; i < stop; ++i) line += code[i] == '\n';
            continue;
        }
        if (c == '#' && lineStart) {
            while (i < code.size() && code[i] != '\n') {
                if (code[i] == '\\' && i + 1 < code.size() && code[i + 1] == '\n') ++line, ++i;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '\'' && !(i > 0 && isIdentifierChar(code[i - 1]))) {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\') ++i;
            ++i;
            joinable = false;
            statement += "'c'";
            continue;
        }
        const bool raw = c == 'R' && i + 1 < code.size() && code[i + 1] == '"' &&
                         !(i > 0 && isIdentifierChar(code[i - 1]));
        if (c == '"' || raw) {
            std::string text;
            const int startLine = line;
            if (raw) {
                const std::size_t open = code.find('(', i + 2);
                std::string close(1, ')');
                close.append(code, i + 2, open - i - 2).push_back('"');
                const std::size_t end = code.find(close, open);
                text = code.substr(open + 1, end - open - 1);
                for (const char t : text) line += t == '\n';
                i = end + close.size();
            } else {
                for (++i; i < code.size() && code[i] != '"'; ++i) {
                    if (code[i] == '\\' && i + 1 < code.size()) {
                        text += decodeEscape(code[++i]);
                    } else {
                        text += code[i];
                    }
                }
                ++i;
            }
            const bool hidden = statement.find("throw") != std::string::npos ||
                                statement.find("cerr") != std::string::npos;
            if (joinable && !found.empty() && !hidden) {
                found.back().text += text;
            } else if (!hidden) {
                found.push_back({file, startLine, text});
            }
            joinable = !hidden;
            statement += "\"\"";
            continue;
        }
        joinable = false;
        if (c == ';' || c == '{' || c == '}') {
            statement.clear();
        } else {
            statement += c;
        }
        ++i;
    }
    return found;
}

TEST(XboardSafeOutputTest, NoStringLiteralThatCanReachStandardOutputIsMisread) {
    const std::filesystem::path src = std::filesystem::path(VARNEK_SOURCE_DIR) / "src";
    std::vector<Literal> literals;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string code((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (auto& literal : outputLiterals(entry.path().lexically_relative(src).string(), code))
            literals.push_back(std::move(literal));
    }
    bool splashSeen = false;
    for (const Literal& literal : literals) {
        splashSeen = splashSeen || literal.text.find("Have a good game") != std::string::npos;
        // Each line of the literal, the first one too: it may begin a line of output.
        std::istringstream lines(literal.text);
        for (std::string line; std::getline(lines, line);) {
            const std::string why = misreading(line);
            EXPECT_TRUE(why.empty())
                << literal.file << ":" << literal.line << ": \"" << line << "\" reads as " << why;
        }
    }
    // The scan did find the source and its output texts, the banner joined whole.
    EXPECT_TRUE(splashSeen);
    EXPECT_GT(literals.size(), 50u);
}

TEST(XboardSafeOutputTest, TheScanJoinsLiteralsAndLeavesOutErrorsAndComments) {
    const std::string code =
        "#include \"Black.h\"\n"
        "// \"Draw\" in a comment\n"
        "/* \"resign\" */ void f() {\n"
        "  print(\"first \" \"line\\nWhite\");\n"
        "  throw std::runtime_error(\"file not found\");\n"
        "  std::cerr << \"Permission denied\" << x;\n"
        "  char q = '\"'; print(R\"(raw \"text\")\");\n"
        "}\n";
    std::vector<std::string> texts;
    for (const Literal& literal : outputLiterals("f.cpp", code)) texts.push_back(literal.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"first line\nWhite", "raw \"text\""}));
}

}  // namespace
}  // namespace varnek
