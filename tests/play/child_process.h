#pragma once
// A purro process started in the background, with what it prints read as it goes, for tests of
// how the process behaves while it runs (signals, a second instance).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Child {
    pid_t pid = -1;
    int out = -1;  // stdout and stderr together
    std::string text;

    // Reads what is there without waiting long.
    void Drain(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        char buf[4096];
        while (std::chrono::steady_clock::now() < end) {
            ssize_t n = read(out, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The exit status, or -1 when it is still running after `wait`.
    int WaitExit(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            Drain(std::chrono::milliseconds(20));
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                Drain(std::chrono::milliseconds(50));
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > end) return -1;
        }
    }
    // Waits until the process has its handler for `sig` in place (its caught-signal mask in
    // /proc), so that a signal sent "during start-up" is not sent before the program has begun.
    bool WaitForHandler(int sig, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) != 0) continue;
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                if (mask & (1ULL << (sig - 1))) return true;
            }
            Drain(std::chrono::milliseconds(5));
        }
        return false;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
};

// Starts purro with `args`; `env` entries are NAME=VALUE, or NAME alone to unset it.
inline void Start(Child& c, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    c.pid = fork();
    ASSERT_GE(c.pid, 0);
    if (c.pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        for (const auto& e : env) {
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        // As a script's background job starts: interrupts ignored until the program says otherwise.
        signal(SIGINT, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(PURRO_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(PURRO_BINARY, argv.data());
        _exit(127);
    }
    close(fds[1]);
    c.out = fds[0];
    fcntl(c.out, F_SETFL, O_NONBLOCK);
}

}  // namespace testing_support
