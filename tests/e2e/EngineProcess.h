#pragma once

// Drives the built engine as a child process over pipes, in a working directory of
// the test's choosing. Every read has a timeout, so a silent engine fails the test
// instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnek::e2e {

class EngineProcess {
  public:
    EngineProcess(const std::filesystem::path& engine, const std::filesystem::path& workDir) {
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid < 0) throw std::runtime_error("fork");
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            if (chdir(workDir.c_str()) != 0) _exit(126);
            execl(engine.c_str(), engine.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        toEngine = in[1];
        fromEngine = out[0];
        errorsFromEngine = err[0];
        // A test that stops writing early must not die of SIGPIPE.
        signal(SIGPIPE, SIG_IGN);
    }

    ~EngineProcess() {
        closeInput();
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fromEngine >= 0) close(fromEngine);
        if (errorsFromEngine >= 0) close(errorsFromEngine);
    }

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void send(const std::string& line) { sendRaw(line + "\n"); }

    void sendRaw(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(toEngine, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error("engine closed its input");
            done += static_cast<std::size_t>(n);
        }
    }

    void closeInput() {
        if (toEngine >= 0) close(toEngine);
        toEngine = -1;
    }

    // The next line of standard output without its line end, or none when the
    // engine closed its output or the timeout passed first.
    std::optional<std::string> readLine(
        std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto end = outBuffer.find('\n');
            if (end != std::string::npos) {
                std::string line = outBuffer.substr(0, end);
                outBuffer.erase(0, end + 1);
                return line;
            }
            if (outClosed) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromEngine, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fromEngine, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                outClosed = true;
                continue;
            }
            outBuffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Waits for the process to end; its exit status, or none when it did not end in
    // time or ended by a signal.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid) {
                reaped = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                return std::nullopt;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            usleep(5000);
        }
    }

    // Everything the engine wrote to standard error; call after it has ended.
    std::string errors() {
        std::string text;
        char chunk[4096];
        for (;;) {
            pollfd p{errorsFromEngine, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            const ssize_t n = read(errorsFromEngine, chunk, sizeof chunk);
            if (n <= 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }

    // What is left of standard output once the engine has ended.
    std::string remainingOutput() {
        std::string text;
        while (auto line = readLine(std::chrono::seconds(5))) text += *line + "\n";
        text += outBuffer;
        outBuffer.clear();
        return text;
    }

    pid_t id() const { return pid; }

  private:
    pid_t pid = -1;
    bool reaped = false;
    int toEngine = -1;
    int fromEngine = -1;
    int errorsFromEngine = -1;
    std::string outBuffer;
    bool outClosed = false;
};

}  // namespace varnek::e2e
