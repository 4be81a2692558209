// The command handler on arbitrary input: the input's lines go to a real game through
// its handler, as the engine reads them from standard input.
//
// Every turn of the engine must end in bounded time, so the script opens with a time
// control of no time at all (the search then stops after its first iteration), and
// each "level" line of the input is followed by one with its own move count and no
// time (when the input's line is refused, so is the added one, and the control stays).
// The script stops before the first "quit" line, which would end the process, and
// after MAX_LINES lines. The game reads a small book from its working directory: a
// single record, so that its moves do not depend on the clock-seeded draws.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "controller/Game.h"

using namespace varnek;

namespace {

constexpr int MAX_LINES = 300;

// The handler's word separators.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isSeparator(line[i])) ++i;
        if (i > start) found.push_back(line.substr(start, i - start));
    }
    return found;
}

// The script for the game: the input's bytes unchanged, line ends included (a line
// ends at a line feed, a carriage return, or both in that order), with the lines
// described above added and the tail cut.
std::string script(std::string_view input) {
    std::string out = "level 0 0 0\n";
    std::size_t i = 0;
    for (int lines = 0; i < input.size() && lines < MAX_LINES; ++lines) {
        const std::size_t contentEnd = std::min(input.find_first_of("\r\n", i), input.size());
        std::size_t lineEnd = contentEnd;
        if (lineEnd < input.size()) {
            const bool crlf =
                input[lineEnd] == '\r' && lineEnd + 1 < input.size() && input[lineEnd + 1] == '\n';
            lineEnd += crlf ? 2 : 1;
        }
        const std::vector<std::string_view> line = words(input.substr(i, contentEnd - i));
        if (!line.empty() && line[0] == "quit") break;
        out += input.substr(i, lineEnd - i);
        if (!line.empty() && line[0] == "level") {
            if (lineEnd == contentEnd) out += '\n';
            out += "level " + std::string(line.size() > 1 ? line[1] : "0") + " 0\n";
        }
        i = lineEnd;
    }
    return out;
}

// The folder with the book; each input runs in it and the process's own working
// directory is given back after it, so that the fuzzer's corpus folders keep their
// meaning. A finding is written while the book's folder is the working directory, so
// the artifact paths are made absolute at start-up.
std::filesystem::path bookDir;

void removeBookDir() {
    std::error_code ignored;
    std::filesystem::remove_all(bookDir, ignored);
}

bool isArtifactFlag(std::string_view arg, std::string_view flag) {
    return arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] != '/';
}

// Gives the fuzzer -artifact_prefix=<here>/ unless it has an artifact path, and makes a
// relative artifact path absolute.
void absoluteArtifactPaths(int* argc, char*** argv) {
    static std::vector<std::string> owned;
    static std::vector<char*> args;
    const std::string here = std::filesystem::current_path().string() + "/";
    bool given = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            if (!std::string_view(arg).starts_with(flag)) continue;
            given = true;
            if (isArtifactFlag(arg, flag)) arg.insert(flag.size(), here);
        }
        owned.push_back(std::move(arg));
    }
    if (!given) owned.push_back("-artifact_prefix=" + here);
    for (std::string& arg : owned) args.push_back(arg.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(owned.size());
    *argv = args.data();
}

class InBookDir {
  public:
    InBookDir() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(bookDir);
    }
    ~InBookDir() { std::filesystem::current_path(previous); }

  private:
    std::filesystem::path previous;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::silenceEngineOutput();
    absoluteArtifactPaths(argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "varnek-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    bookDir = pattern;
    std::atexit(removeBookDir);
    std::ofstream(bookDir / "open.txt")
        << "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 *\n";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(script({reinterpret_cast<const char*>(data), size}));
    const InBookDir inBookDir;
    Game game;
    game.start(input);
    return 0;
}
