#pragma once

// Shared by the controller tests and the end-to-end tests: positions from a
// diagram, a scratch working directory, and the game run over a script of input
// lines with its output caught.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "controller/Game.h"
#include "util/IValues.h"

namespace varnek::testing_harness {

// Square of a name such as "e4".
constexpr int sq(std::string_view name) {
    return 12 * (10 - (name[1] - '0')) + (name[0] - 'a') + 2;
}

// The squares of a FEN piece placement ("rnbqkbnr/pppppppp/8/..."), rank 8 first.
inline Position fromPlacement(std::string_view placement) {
    Position p{};
    for (int rank = 1; rank <= 8; ++rank)
        for (int file = 0; file < 8; ++file) p[12 * (10 - rank) + file + 2] = EMPTY;
    constexpr std::string_view letters = "PpNnBbRrQqKk";
    int rank = 8;
    int file = 0;
    for (const char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            p[12 * (10 - rank) + file + 2] = static_cast<int>(letters.find(c)) + 1;
            ++file;
        }
    }
    return p;
}

// A fresh directory, removed with the object; while it lives it is the working
// directory too, unless told otherwise.
class ScratchDir {
  public:
    explicit ScratchDir(bool enter = true) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "varnek-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        dir = pattern;
        if (enter) {
            previous = std::filesystem::current_path();
            std::filesystem::current_path(dir);
        }
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!previous.empty()) std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(dir, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }

  private:
    std::filesystem::path dir;
    std::filesystem::path previous;
};

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct ScriptRun {
    std::vector<std::string> out;  // every line written on standard output
    std::string err;               // everything written on standard error
};

// Runs the game's command loop over the script; the script's end ends the loop.
inline ScriptRun runScript(Game& game, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    game.start(in);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {splitLines(out.str()), err.str()};
}

// Lines beginning with the prefix.
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines,
                                                  std::string_view prefix) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.starts_with(prefix)) found.push_back(line);
    return found;
}

}  // namespace varnek::testing_harness
