#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "controller/Game.h"

namespace varnek {

// The entry point: the banner, then one game that runs until "quit", the end of the
// input or an error. Always ends with exit status 0.
class Varnek {
  public:
    static constexpr const char* versionInfo =
        "     Varnek 0.649\n"
        "     This is an experimental beta version of a chess program\n"
        "     Any comment is welcome: varnek.engine@example.org\n"
        "     Thank you for try it, enjoy!\n"
        "     Have a good game";

    static int main(int argc, char** argv);
};

int Varnek::main(int argc, char** argv) {
    // xboard sends SIGINT before its commands unless the feature line asks it not to;
    // the engine answers only what it reads.
    std::signal(SIGINT, SIG_IGN);
    std::cout << versionInfo << '\n' << std::flush;
    try {
        std::optional<std::string> option;
        if (argc > 1) option = argv[1];
        Game game(option);
        game.start();
    } catch (const std::exception& error) {
        Game::printErrorChain(std::cerr, error);
    } catch (...) {
        std::cerr << "Varnek: an unknown error ended the program" << std::endl;
    }
    return 0;
}

}  // namespace varnek

int main(int argc, char** argv) { return varnek::Varnek::main(argc, argv); }
