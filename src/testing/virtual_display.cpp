#include "testing/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <vector>

namespace crendox {

namespace {

// The descriptor the server writes its display number to once it is ready.
constexpr int kReadyFd = 3;
// Generous: a loaded machine may take long to start a server.
constexpr int kStartTimeoutMs = 60'000;

// In the child: its output goes nowhere, the ready pipe becomes kReadyFd, and it becomes `args`.
[[noreturn]] void become(const std::vector<char*>& args, int ready) {
    const int nowhere = open("/dev/null", O_RDWR);  // NOLINT(cppcoreguidelines-pro-type-vararg)
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        dup2(nowhere, stream);
    }
    dup2(ready, kReadyFd);
    execv(args[0], args.data());
    _exit(127);
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& xvfb, const std::string& screen) {
    std::array<int, 2> ready{};
    if (access(xvfb.c_str(), X_OK) != 0 || pipe2(ready.data(), O_CLOEXEC) != 0) {
        return;
    }
    std::array<std::string, 8> words{
        xvfb, "-displayfd", std::to_string(kReadyFd), "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> args;
    args.reserve(words.size() + 1);
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        become(args, ready[1]);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char digit = 0;
    while (pid_ > 0 && poll(&wait, 1, kStartTimeoutMs) == 1 && read(ready[0], &digit, 1) == 1 &&
           digit != '\n') {
        number.push_back(digit);
    }
    close(ready[0]);
    if (!number.empty()) {
        name_ = ":" + number;
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace crendox
